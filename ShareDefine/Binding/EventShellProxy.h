#pragma once
#include "Platform/SharedLibrary.h"

#include <cstdint>
#include <string>

// The optional event-shell client, loaded by Init at Start and released at Stop.
class CEventShellProxy {
public:
    static CEventShellProxy* GetInstance();
    ~CEventShellProxy();

    // Loads the library, binds it and connects; true when ready.
    bool Init(const std::string& logDir, const std::string& ip, int port, int groupId, int serverId,
              int heartInterval);
    void ReleaseDLL();
    bool IsUseable() const { return m_Useable; }
    // The library's results while ready, 0 otherwise.
    int SendEvent(uint32_t eventId, const char* data, uint32_t length);
    int SendEventEx(const char* eventText, uint8_t value, const char* data, uint32_t length, int reserved1,
                    int reserved2);

private:
    CEventShellProxy() = default;
    bool Bind();

    SharedLibrary m_Library;
    void* m_Init = nullptr;
    void* m_Deinit = nullptr;
    void* m_SendEvent = nullptr;
    void* m_SendEventEx = nullptr;
    bool m_Useable = false;
};
