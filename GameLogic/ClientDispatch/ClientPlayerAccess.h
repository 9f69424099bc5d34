#pragma once
#include <cstdint>
#include <string>

// What the client packet road needs of the player pool: whether an index names a player, the
// player's state and names for the log lines, and the kick. The player core implements it.
struct ClientPlayerInfo {
    bool IsEmpty = false;
    bool IsOffline = false;
    int32_t PlayerID = 0;
    std::string AccID;
    std::string IP;
};

class IClientPlayerAccess {
public:
    virtual ~IClientPlayerAccess() = default;
    // False when no player object sits at that pool index.
    virtual bool FindPlayer(int32_t playerIndex, ClientPlayerInfo& info) = 0;
    virtual void KickPlayer(int32_t playerIndex, uint8_t reason) = 0;
};

// Kick reasons of the packet road.
constexpr uint8_t kKickPackError = 12;     // too short, unknown, or a native record that does not read
constexpr uint8_t kKickPackReadError = 14; // a queued packet that the script side cannot read
