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

int MMORPGPacket::ReadData(const char* data, int length) {
    if (length < 0) {
        LogError("MMORPGPacket::ReadData(char *lpData, int Len), Len = %d", length);
        return length;
    }
    if (length == 0) {
        m_Data.clear();
        return 0;
    }
    const size_t n = static_cast<size_t>(length);
    // Clear and append copy into the room the payload has; only bytes of the payload itself need the
    // road that allows for overlap.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(m_Data.data());
    if (offset <= m_Data.capacity()) {
        m_Data.assign(data, n);
        return length;
    }
    m_Data.clear();
    m_Data.append(data, n);
    return length;
}

void MMORPGPacket::MoveContentTo(MMORPGPacket& target) {
    target.m_Head = m_Head;
    target.m_SendFlag = m_SendFlag;
    target.m_Data.swap(m_Data);
    m_Data.clear();
}

} // namespace MMORPG
