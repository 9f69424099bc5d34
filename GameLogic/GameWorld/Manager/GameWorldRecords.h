#pragma once
// The watcher list needs the player side complete wherever it is instantiated.
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameWorldDict.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

// World-level records the scripts read and write through the world manager.

struct tagGameWorldKingInfo {
    uint32_t CountryID = 0;
    uint32_t KingID = 0;
    std::string KingName;
    int32_t Revenue = 10000;
    int32_t GateState = 0;
    GameWorldDict CountryInfo{true};
};

struct tagActiveEvent {
    uint32_t EventID = 0;
};

struct tagDBGameWorldDropKey {
    uint32_t Key1 = 0;
    uint8_t Key2 = 0;
    bool operator<(const tagDBGameWorldDropKey& other) const {
        return Key1 != other.Key1 ? Key1 < other.Key1 : Key2 < other.Key2;
    }
};

struct tagPlayerByCountryCount {
    uint32_t CountryID = 0;
    int32_t Count = 0;
};
