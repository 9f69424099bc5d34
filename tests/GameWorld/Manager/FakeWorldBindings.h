#pragma once
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// What the world's library bindings were asked, and what they answer, in the world tests.
struct FakeWorldBindings {
    std::string ExeDir;
    std::map<int, WorldMapInfo> MapInfos;
    std::vector<WorldMapRecord> Maps;
    std::vector<std::string> InitScripts;
    std::vector<std::string> SysScripts;
    int ReloadRequests = 0;
    int SettingApplies = 0;
    int ExitCode = -1000;
    int SendQueueCount = 0;
    int RecvQueueCount = 0;
    // Tile codes of the current map by (x, y); other tiles answer 0.
    std::map<std::pair<int, int>, int> Collision;

    int CollisionCode(int x, int y) const {
        auto it = Collision.find({x, y});
        return it == Collision.end() ? 0 : it->second;
    }

    static FakeWorldBindings& Get();
    void Reset() { *this = FakeWorldBindings(); }
};
