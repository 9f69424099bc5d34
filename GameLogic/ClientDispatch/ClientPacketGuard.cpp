/*
 * Logs client packets that fail to read, kicks their senders, and answers the script loader's
 * questions about whether a player index still holds a live player or the one an event was meant
 * for. Each handler looks the index up through the player access object, treating an empty slot
 * like no player. Bind gives the handlers to the loader and to the packet table with this
 * captured, so the guard must outlive both.
 */
#include "GameLogic/ClientDispatch/ClientPacketGuard.h"

#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "ShareDefine/ClientRecords/ClientPacketDump.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

std::string PacketDumpLimit::Dump(const char* data, int length, bool isServerPacket) {
    // Example: a 3000-byte packet shows its first 1024 bytes then " ... (3000 bytes)"; a 200-byte
    // packet is shown whole with no suffix.
    const int shown = length > kBytes ? kBytes : length;
    std::string dump = isServerPacket ? ServerPacketDump(data, shown) : ClientPacketDump(data, shown);
    if (shown < length)
        dump += FormatText(" ... (%d bytes)", length);
    return dump;
}

void ClientPacketGuard::OnPlayerPackError(int32_t playerIndex, const char* data, int length,
                                          bool isServerPacket) {
    ClientPlayerInfo info;
    // A missing player and an empty slot are logged apart, and neither is kicked, since nobody
    // holds that index.
    if (!m_Players.FindPlayer(playerIndex, info)) {
        LogError("LoginControler::OnPlayerPackError, curPlayer = NULL, playerIndex = %d", playerIndex);
        return;
    }
    if (info.IsEmpty) {
        LogError("LoginControler::OnPlayerPackError, curPlayer = Empty, playerIndex = %d", playerIndex);
        return;
    }
    const std::string dump = PacketDumpLimit::Dump(data, length, isServerPacket);
    LogNotice("LoginControler::OnPlayerPackError,playerIndex = %d, playerId = %d, MapServerKick pack = %s",
              playerIndex, info.PlayerID, dump.c_str());
    m_Players.KickPlayer(playerIndex, kKickPackReadError);
}

bool ClientPacketGuard::FilterScriptAsk(int32_t playerIndex) {
    ClientPlayerInfo info;
    if (!m_Players.FindPlayer(playerIndex, info))
        return true;
    // An index the pool does not know lets the ask run; only a known player who is empty or
    // offline stops it.
    return !info.IsEmpty && !info.IsOffline;
}

// The player an event was queued for may have left and its pool entry gone to another player.
bool ClientPacketGuard::FilterPlayerEvent(int32_t playerIndex, int32_t playerID) {
    ClientPlayerInfo info;
    // An unknown or empty index lets the event through; only a different player ID at that index
    // filters it out.
    if (!m_Players.FindPlayer(playerIndex, info) || info.IsEmpty)
        return true;
    return info.PlayerID == playerID;
}

int32_t ClientPacketGuard::OwnerOf(int32_t playerIndex) {
    ClientPlayerInfo info;
    if (!m_Players.FindPlayer(playerIndex, info) || info.IsEmpty)
        return 0;
    return info.PlayerID;
}

void ClientPacketGuard::OnError(int32_t playerIndex, const char* data, int length, bool isServerPacket) {
    // The dump is logged before the lookup, so a bad packet from an index with no player is still
    // recorded even though nobody is kicked.
    LogWarning("GameControlerManager::OnError, PlayerIndex = %d, data = %s", playerIndex,
               PacketDumpLimit::Dump(data, length, isServerPacket).c_str());
    ClientPlayerInfo info;
    if (!m_Players.FindPlayer(playerIndex, info) || info.IsEmpty)
        return;
    LogWarning("%s|%s ip = %s", info.AccID.c_str(), "Pack Error Kick", info.IP.c_str());
    m_Players.KickPlayer(playerIndex, kKickPackError);
}

void ClientPacketGuard::Bind(ScriptLoader& loader) {
    // The kind is read once here and fixed in the lambda, so a later change to the loader's kind
    // does not change how its dumps are made.
    const bool isServer = loader.GetKind() == 2;
    loader.OnPackError = [this, isServer](int32_t index, const char* data, int length) {
        OnPlayerPackError(index, data, length, isServer);
    };
    loader.OnAskFilter = [this](int32_t index) { return FilterScriptAsk(index); };
    loader.OnEventFilter = [this](int32_t index, int32_t playerID) { return FilterPlayerEvent(index, playerID); };
    loader.OnAskOwner = [this](int32_t index) { return OwnerOf(index); };
}

void ClientPacketGuard::Bind(ServerPacketParse& parse) {
    // The table stores a plain function and an owner pointer, so the lambda captures nothing and
    // casts the owner back to this guard; isServerPacket keeps its default of false.
    parse.OnPackReadError.Bind(
        [](void* owner, int index, const char* data, int length) {
            static_cast<ClientPacketGuard*>(owner)->OnError(index, data, length);
        },
        this);
}
