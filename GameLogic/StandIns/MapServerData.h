#pragma once
#include <string>

// Interim status block for the map manager: remembers who it is for and what it last reported,
// writes nothing anywhere. Replaced by the shared-memory status block (issue 18).
class MapServerData {
public:
    MapServerData(const std::string& serverName, int mapID) : m_ServerName(serverName), m_MapID(mapID) {}
    const std::string& GetServerName() const { return m_ServerName; }
    int GetMapID() const { return m_MapID; }
    // The start option the map manager writes; the interim block has no shared memory behind it.
    int GetStartOption() const { return 0; }
    void SetWindowHandle(const void* handle) { m_Window = handle; }
    void UpdateManagerStatus(int state) { m_LastState = state; }
    int GetLastState() const { return m_LastState; }
    void SetErrorText(const std::string& text) { m_ErrorText = text; }
    void SetErrorTime(const std::string& text) { m_ErrorTime = text; }
    const std::string& GetErrorText() const { return m_ErrorText; }

private:
    std::string m_ServerName;
    int m_MapID;
    const void* m_Window = nullptr;
    int m_LastState = -1;
    std::string m_ErrorText;
    std::string m_ErrorTime;
};
