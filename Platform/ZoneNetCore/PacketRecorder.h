#pragma once
#include "Platform/Interfaces/INetCore.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Records the routing of packets of chosen kinds in both directions (never their bytes, which may
// hold secrets); the console shows the rows.
class PacketRecorder {
public:
    static constexpr size_t MaxRows = 1000;

    void AddRecorder(const std::string& name, int type, bool enabled);
    void SetEnableAll(bool enabled);
    void Record(bool outgoing, const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, uint32_t length);
    // False while no recorder is enabled (Record would do nothing).
    bool IsRecording() const { return m_EnabledCount.load(std::memory_order_relaxed) != 0; }
    NetRows Rows();

private:
    struct Recorder {
        std::string Name;
        int Type;
        bool Enabled;
    };
    std::mutex m_Mutex;
    std::vector<Recorder> m_Recorders;
    std::atomic<int> m_EnabledCount{0};
    std::deque<std::vector<std::string>> m_Rows;
};
