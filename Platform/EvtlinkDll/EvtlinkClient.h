#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// The event-shell link: a TCP client that says hello with its group and server ids, sends a
// heartbeat every interval and reconnects on the next beat after the link was lost.
//
// Frames: u32 little-endian count N of the bytes that follow, a kind byte, then the body:
//   1 hello      u32 group id, u32 server id
//   2 heartbeat  (empty)
//   3 event      u32 event id, u32 data length, data
//   4 event ex   u16 text length, text, u8 value, u32 data length, data, i32, i32
class EvtlinkClient {
public:
    enum Kind : uint8_t { kHello = 1, kHeartbeat = 2, kEvent = 3, kEventEx = 4 };

    ~EvtlinkClient();
    bool Init(const std::string& logDir, const std::string& ip, int port, int groupId, int serverId,
              int heartInterval);
    void Deinit();
    bool SendEvent(uint32_t eventId, const char* data, uint32_t length);
    bool SendEventEx(const std::string& text, uint8_t value, const char* data, uint32_t length, int32_t r1,
                     int32_t r2);

private:
    int OpenSocket() const; // connected blocking socket, or -1
    bool AdoptSocketLocked(int socket);
    void CloseLocked();
    bool SendFrameLocked(const std::string& frame);
    void HeartbeatLoop();
    void Note(const std::string& text);

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_Heartbeat;
    bool m_Stopping = false;
    int m_Socket = -1;
    std::string m_LogDir;
    std::string m_Ip;
    int m_Port = 0;
    uint32_t m_GroupId = 0;
    uint32_t m_ServerId = 0;
    int m_HeartInterval = 60000;
};
