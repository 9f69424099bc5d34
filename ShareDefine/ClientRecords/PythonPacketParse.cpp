/*
 * Finds the catalogue entry named by a packet's first two bytes and runs its static reader,
 * keeping the player index and whether the read succeeded.
 */
#include "ShareDefine/ClientRecords/PythonPacketParse.h"

#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "Platform/ServerLog.h"

#include <string>

uint8_t PythonPacketParse::OnRecvPacket(int32_t playerIndex, const char* data, int length) {
    // Stored before any check, so even a rejected packet updates GetPlayerIndex.
    m_PlayerIndex = playerIndex;
    if (!data || length < 2)
        return 0;
    const ClientPacketEntry* entry =
        FindClientPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    // An unlisted packet, or one whose entry has no reader, is marked unhandled.
    if (!entry || !entry->ReadStatic) {
        m_IsHandled = 0;
        return 0;
    }
    return ReadPacket(*entry, data, length);
}

uint8_t PythonPacketParse::ReadPacket(const ClientPacketEntry& entry, const char* data, int length) {
    try {
        m_IsHandled = 1;
        if (!entry.ReadStatic(data, length)) {
            m_IsHandled = 0;
            OnPackReadError(m_PlayerIndex, data, length);
        }
    } catch (const Exception& e) {
        // The record is half read: the loader must take the error road, not run the script.
        m_IsHandled = 0;
        const std::string format =
            std::string("Fatal Error In ") + entry.Closure + ", Message : %s, data : %s";
        LogError(format.c_str(), e.Message.c_str(), entry.Dump(data, length).c_str());
    }
    return m_IsHandled;
}
