/*
 * Shared helpers for the actor tests: a one-time load of the fixture tables under a private data
 * root, installed as the actors' game data, and a decoder from spaced hex text to bytes for
 * expected packets.
 */
#include "tests/GameWorld/Actor/ActorKit.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

void UseFixtureGameData() {
    static TempDir root;
    // The lambda runs only on the first call. Later calls reuse its result, so a failed load fails
    // every later caller too.
    static bool loaded = [] {
        // The library keeps its machine-wide state under the data root: a folder of this test's own.
        setenv("MAPSERVER_ROOT", root.Path().c_str(), 1);
        if (!LoadZoneSharedTables())
            return false;
        std::string list = PathAppend(TestDataDir(), "gamedata/Map/MapID.txt");
        return GameData_GetMapFileLoader()->LoadMapList(list.c_str(), 0);
    }();
    ASSERT_TRUE(loaded);
    SetActorGameData(GameData_GetGameDataPtr());
}

std::string Bytes(const std::string& hex) {
    std::string compact;
    for (char c : hex)
        if (c != ' ')
            compact += c;
    std::string out;
    // Reads two hex digits per byte after dropping spaces; an odd last digit is ignored.
    for (size_t i = 0; i + 1 < compact.size(); i += 2)
        out += static_cast<char>(std::strtol(compact.substr(i, 2).c_str(), nullptr, 16));
    return out;
}
