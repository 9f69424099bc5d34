#pragma once
#include "GameLogic/Control/ControlMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Who is at the other end of a control connection, as the kernel reports it.
struct ControlPeer {
    uint32_t Uid = 0;
    int32_t Pid = 0;
};

// Only a process of the server's own user may start, stop or close it; a refusal is logged.
bool IsControlPeerAllowed(const ControlPeer& peer, uint32_t ownUid);

// "<data root>/run/<process name>.sock"; empty for a process name that is no plain file name.
std::string ControlSocketPath(const std::string& dataRoot, const std::string& processName);

// The map manager's control channel: a Unix-domain socket of mode 0600. A thread of its own
// accepts connections, checks the peer and hands each decoded message to the handler, which
// must pass it on to the thread that acts on it.
class ControlChannel {
public:
    using Handler = std::function<void(const ControlMessage&)>;

    explicit ControlChannel(Handler handler);
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Replaces a stale socket file of the same name; false after its log line.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_Listen >= 0; }
    const std::string& GetPath() const { return m_Path; }

private:
    void Run();

    Handler m_Handler;
    std::string m_Path;
    int m_Listen = -1;
    int m_Wake[2] = {-1, -1};
    std::thread m_Thread;
};
