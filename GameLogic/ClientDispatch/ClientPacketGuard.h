#pragma once
#include "GameLogic/ClientDispatch/ClientPlayerAccess.h"

#include <cstdint>
#include <string>

class ScriptLoader;
class ServerPacketParse;

// The packet-error and filter handlers that the login controller and the controller manager bind:
// a packet that does not read or names nothing known is logged (secrets hidden) and its player
// kicked; an ask of a player who is gone is not run.
class ClientPacketGuard {
public:
    explicit ClientPacketGuard(IClientPlayerAccess& players) : m_Players(players) {}

    // A queued packet that failed to read for its script: kick with reason 14.
    void OnPlayerPackError(int32_t playerIndex, const char* data, int length, bool isServerPacket = false);
    // False when the player at that index is empty or logged off; true otherwise, also with no player.
    bool FilterScriptAsk(int32_t playerIndex);
    // False when another player than the one the event was queued for holds that index.
    bool FilterPlayerEvent(int32_t playerIndex, int32_t playerID);
    // The id of the player at that index, 0 when none holds it.
    int32_t OwnerOf(int32_t playerIndex);
    // A packet the handler table refused, or whose native record does not read: kick with 12.
    void OnError(int32_t playerIndex, const char* data, int length, bool isServerPacket = false);

    // The loader's packet-error and filter handlers; the table's read-error slot.
    void Bind(ScriptLoader& loader);
    void Bind(ServerPacketParse& parse);

private:
    IClientPlayerAccess& m_Players;
};

// The dump of a refused packet as the error lines show it: at most the first 1024 bytes, and then
// the packet's length, so a huge packet cannot write a huge line or stall the frame.
struct PacketDumpLimit {
    static constexpr int kBytes = 1024;
    static std::string Dump(const char* data, int length, bool isServerPacket);
};
