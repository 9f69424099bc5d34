#pragma once
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/Records/PacketClosure.h"

#include <cstdint>

class ScriptLoader;

// The client packet handler table: every client packet of a player passes here once. A packet of
// the catalogue goes to its bound native handler, else as a script ask to the client script loader
// when a script is registered for it, else to OnPackUnhandled; the answer says whether it was known.
class ServerPacketParse {
public:
    ServerPacketParse();
    ServerPacketParse(const ServerPacketParse&) = delete;
    ServerPacketParse& operator=(const ServerPacketParse&) = delete;

    // False for a packet shorter than 2 bytes or one that names no packet of the catalogue; the
    // caller then takes the error road that kicks the player.
    bool OnRecvPacket(int32_t playerIndex, int32_t value, const char* data, int length);

    // The loader that script asks go to (the client script loader unless set).
    void SetScriptLoader(ScriptLoader* loader) { m_ScriptLoader = loader; }

    ClientPacketClosures Closures;
    TDataClosure OnPackUnhandled;
    TDataClosure OnPackReadError;

private:
    int32_t m_PlayerIndex = 0;
    int32_t m_Value = 0;
    uint8_t m_IsHandled = 0;
    ScriptLoader* m_ScriptLoader;
};
