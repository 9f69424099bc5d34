#include "GameLogic/ClientDispatch/ClientPacketPump.h"

#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/ClientDispatch/ServerPacketParse.h"

void DispatchClientPacket(ServerPacketParse& parse, ClientPacketGuard& guard, int32_t playerIndex,
                          uint32_t tick, const char* data, int length) {
    // The tick travels bit for bit, also once the millisecond timer has passed 2^31.
    if (!parse.OnRecvPacket(playerIndex, static_cast<int32_t>(tick), data, length))
        guard.OnError(playerIndex, data, length);
}
