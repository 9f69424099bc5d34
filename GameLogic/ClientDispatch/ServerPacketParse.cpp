/*
 * Looks up a client packet by its first two bytes in the catalogue and hands the entry it finds,
 * with the closures, script loader, player index and value, to RoutePacket.
 */
#include "GameLogic/ClientDispatch/ServerPacketParse.h"

#include "ShareDefine/Records/PacketRoute.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

ServerPacketParse::ServerPacketParse() : m_ScriptLoader(GetClientScriptLoader()) {}

bool ServerPacketParse::OnRecvPacket(int32_t playerIndex, int32_t value, const char* data, int length) {
    // Reset and stored before the checks, so a rejected packet still leaves this call's player
    // index and value behind.
    m_IsHandled = 0;
    m_PlayerIndex = playerIndex;
    m_Value = value;
    if (!data || length < 2)
        return false;
    const ClientPacketEntry* entry =
        FindClientPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    if (!entry)
        return false;
    m_IsHandled = 1;
    RoutePacket(*entry, Closures, m_ScriptLoader, m_PlayerIndex, m_Value, data, length, OnPackReadError,
                OnPackUnhandled);
    return m_IsHandled != 0;
}
