#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include "Platform/ServerLog.h"

#include <cstring>

namespace MMORPG {

MMORPGPacket::MMORPGPacket() {
    std::memset(&m_Head, 0, sizeof(m_Head));
    m_Dispatcher = AcquirePackageDispatcher();
    Reset();
    m_Alive = 1;
}

MMORPGPacket::~MMORPGPacket() {
    ReleasePackageDispatcher(m_Dispatcher);
}

// m_PoolState belongs to the pool and survives a reset. The fields on the second cache line are
// never written after construction, so a reset leaves that line alone: only read, it would still cost
// a miss per envelope.
void MMORPGPacket::Reset() {
    m_Data.clear();
    m_SendFlag = 0;
}

int MMORPGPacket::ReadData(const char* data, int length) {
    if (length < 0) {
        LogError("MMORPGPacket::ReadData(char *lpData, int Len), Len = %d", length);
        return length;
    }
    if (length == 0) {
        m_Data.clear();
        return 0;
    }
    m_Data.assign(data, static_cast<size_t>(length));
    return length;
}

void MMORPGPacket::MoveContentTo(MMORPGPacket& target) {
    target.m_Head = m_Head;
    target.m_SendFlag = m_SendFlag;
    target.m_Data.swap(m_Data);
    m_Data.clear();
}

} // namespace MMORPG
