#pragma once
#include <cstdint>

class ClientPacketGuard;
class ServerPacketParse;

// The client-packet step of a world copy's packet pump: the handler table takes the packet, and a
// packet it does not know goes to the error road (log with the dump, kick with reason 12).
void DispatchClientPacket(ServerPacketParse& parse, ClientPacketGuard& guard, int32_t playerIndex,
                          uint32_t tick, const char* data, int length);
