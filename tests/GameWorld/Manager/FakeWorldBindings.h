#pragma once
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"

#include <map>
#include <string>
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

    static FakeWorldBindings& Get();
    void Reset() { *this = FakeWorldBindings(); }
};
