/*
 * Keeps named recorders, each watching one packet type, and for every enabled recorder whose type
 * matches a packet's head appends one row of that packet's routing fields, keeping at most MaxRows
 * rows with the oldest dropped first. AddRecorder and SetEnableAll keep m_EnabledCount in step
 * with the list under the mutex, so Record can skip the lock entirely while nothing is enabled.
 * Rows copies the stored rows under the lock, after a header row.
 */
#include "Platform/ZoneNetCore/PacketRecorder.h"

#include "Platform/Clock.h"

#include <algorithm>

// A recorder of the same name is replaced, not added twice.
void PacketRecorder::AddRecorder(const std::string& name, int type, bool enabled) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = std::find_if(m_Recorders.begin(), m_Recorders.end(),
                           [&](const Recorder& r) { return r.Name == name; });
    if (it == m_Recorders.end())
        m_Recorders.push_back({name, type, enabled});
    else
        *it = {name, type, enabled};
    // Recounted from scratch, so a replaced recorder whose Enabled flag changed is counted right.
    m_EnabledCount = static_cast<int>(
        std::count_if(m_Recorders.begin(), m_Recorders.end(), [](const Recorder& r) { return r.Enabled; }));
}

void PacketRecorder::SetEnableAll(bool enabled) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Recorder& r : m_Recorders)
        r.Enabled = enabled;
    m_EnabledCount = enabled ? static_cast<int>(m_Recorders.size()) : 0;
}

void PacketRecorder::Record(bool outgoing, const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag,
                            uint32_t length) {
    // Read without the mutex, so while no recorder is enabled a packet costs one load and no lock.
    if (m_EnabledCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Two enabled recorders on the same type each add a row, so one packet can give several rows.
    for (const Recorder& r : m_Recorders) {
        if (!r.Enabled || r.Type != head.Type)
            continue;
        // Dropping the oldest row first keeps the deque at MaxRows or fewer.
        if (m_Rows.size() >= MaxRows)
            m_Rows.pop_front();
        m_Rows.push_back({std::to_string(timeGetTime()), r.Name, outgoing ? "Send" : "Recv",
                          std::to_string(head.SessionID), std::to_string(head.PlayerIndex),
                          std::to_string(head.Type), std::to_string(head.RouteA), std::to_string(head.RouteB),
                          std::to_string(sendFlag), std::to_string(length)});
    }
}

NetRows PacketRecorder::Rows() {
    // The header names follow the order of the fields that Record pushes.
    NetRows rows{{"Tick", "Recorder", "Dir", "SessionID", "PlayerIndex", "Type", "RouteA", "RouteB",
                  "SendFlag", "Length"}};
    std::lock_guard<std::mutex> lock(m_Mutex);
    rows.insert(rows.end(), m_Rows.begin(), m_Rows.end());
    return rows;
}
