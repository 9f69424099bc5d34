/*
 * Finds each incoming server packet by its two header bytes. A live packet is then routed through
 * RoutePacket; a queued packet is read into its static record. Both parsers reset their stored
 * values on every call and return the handled flag.
 */
#include "ShareDefine/Records/ServerPacketParse.h"

#include "ShareDefine/Records/PacketRoute.h"
#include "ShareDefine/Records/RecordCodec.h"

uint8_t ServerToServerPacketParse::OnRecvPacket(int playerIndex, int value, const char* data, int length) {
    // Reset before the length test, so a rejected packet answers 0 and leaves no stale flag.
    m_Handled = 0;
    m_PlayerIndex = playerIndex;
    m_Value = value;
    if (!data || length < 2)
        return 0;
    const ServerPacketEntry* entry =
        FindServerPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    if (!entry)
        return 0;
    // Set before routing: a packet that ends at the unhandled or read-error closure still counts
    // as handled.
    m_Handled = 1;
    RoutePacket(*entry, Closures, m_ScriptPoster, m_PlayerIndex, m_Value, data, length, OnReadError,
                OnUnhandled);
    return m_Handled;
}

uint8_t ServerPythonPacketParse::OnRecvPacket(int value, const char* data, int length) {
    m_Handled = 0;
    m_Value = value;
    if (!data || length < 2)
        return 0;
    const ServerPacketEntry* entry =
        FindServerPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    if (!entry)
        return 0;
    try {
        m_Handled = 1;
        if (!entry->ReadStatic(data, length)) {
            // A failed static read clears the flag before OnReadError sees the packet.
            m_Handled = 0;
            OnReadError(m_Value, data, length);
        }
    } catch (const Exception& e) {
        // A throw after the flag was set leaves it at 1.
        LogPacketFatal(*entry, e, data, length);
    }
    return m_Handled;
}

std::string ServerPacketDump(const char* data, int length) {
    if (data && length >= 2)
        if (const ServerPacketEntry* entry =
                FindServerPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1])))
            return entry->Dump(data, length);
    // A short or unlisted packet gets a plain dump with nothing hidden.
    return RecordDump(data, length, nullptr, 0);
}
