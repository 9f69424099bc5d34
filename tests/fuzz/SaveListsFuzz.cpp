// The save body as a login reads it into a player taken from the pool: the record and every list
// (items with their user data, quests, skills, buffs, the truck link, GM records, pets and their
// skills, the dictionary, titles, formations). The input is the body. A refused body leaves the
// player as the pool gave it; an accepted one writes back a body that walks, and that body reads
// into another pooled player and writes back the same (Comparable, below). Each run
// clears both slots and returns them, so every run reuses a slot the way the server does.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"
#include "tests/fuzz/FuzzRecord.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kSession = 77;
// Every list of a body with nothing in it: fourteen counts of 0.
const std::string kEmptyLists(4 * ssCount, '\0');

// The data root of the shared-data library: removed at exit, while the scene lives as long as the
// process.
TempDir& RootFolder() {
    static TempDir folder;
    return folder;
}

// The scene of the player tests on the map the fixture bodies name, with the fixture game data (the
// skills and repeat events the rich body holds) and a pool of two players.
struct Scene {
    Scene() {
        // The shared-data library keeps its machine-wide state under the data root.
        setenv("MAPSERVER_ROOT", RootFolder().Path().c_str(), 1);
        if (!LoadZoneSharedTables() || !GameData_GetMapFileLoader()->LoadMapList(
                                           PathAppend(TestDataDir(), "gamedata/Map/MapID.txt").c_str(), 0))
            std::abort();
        SetActorGameData(GameData_GetGameDataPtr());
        // Times read and written against the clock come out the same in both reads.
        SetClockOverride(5000000);
        Players.Env.RealMapID = saveblob::kRealMapID;
        Players.Env.DataMapID = saveblob::kDataMapID;
        Players.Data.MapInfos[saveblob::kRealMapID] = KitMapInfo{};
        for (int i = 0; i < 2; ++i) {
            auto* player = new Player();
            player->SetIndex(Players.Pool.Count());
            Players.Pool.AddElement(player);
        }
    }

    // A slot as the player manager hands one out for a login.
    Player* Take() {
        Player* player = Players.Pool.GetEmpty();
        FUZZ_CHECK(player != nullptr && player->IsEmpty());
        player->Clear();
        player->SetSessionID(kSession);
        return player;
    }
    void Return(Player* player) {
        player->Clear();
        Players.Pool.Free(player);
    }

    PlayerScene Players;
    std::string Account = std::string(381, '\0');
};

Scene* g_Scene = nullptr;

bool Read(Player& player, const std::string& body) {
    // A buffer of exactly the body's size, so a read past it shows.
    std::vector<char> bytes(body.begin(), body.end());
    std::vector<char> account(g_Scene->Account.begin(), g_Scene->Account.end());
    std::string refusal;
    return player.ReadInitData(kSession, bytes.empty() ? nullptr : bytes.data(),
                               static_cast<int>(bytes.size()), account.data(),
                               static_cast<int>(account.size()), false, -1, &refusal);
}

// Equal bodies; else where they first part, and in which list, for the report.
bool SameBody(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return true;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    SaveBodyFrame frame;
    std::string reason;
    const char* where = "the player record";
    if (at >= static_cast<size_t>(tagDBPlayer::LENGTH) &&
        frame.Walk(expected.data(), static_cast<int>(expected.size()), reason))
        for (int i = 0; i < ssCount; ++i)
            if (at + 4 >= static_cast<size_t>(frame.Section(static_cast<eSaveSection>(i)).Offset))
                where = SaveBodyFrame::SectionName(static_cast<eSaveSection>(i));
    std::fprintf(stderr, "bodies of %zu and %zu bytes part at offset %zu, in %s\n", actual.size(),
                 expected.size(), at, where);
    // For the one who triages it: both bodies as files.
    if (const char* dir = std::getenv("FUZZ_SAVE_LISTS_DUMP")) {
        for (const auto& [name, bytes] : {std::pair{"actual", &actual}, std::pair{"expected", &expected}}) {
            if (FILE* file = std::fopen((std::string(dir) + "/" + name).c_str(), "wb")) {
                std::fwrite(bytes->data(), 1, bytes->size(), file);
                std::fclose(file);
            }
        }
    }
    return false;
}

// The body as two logins of it must agree on it. The place fields are left out: a login sets them
// from the record it reads (the place it was saved at, then this map), so a second login of the
// written body sees another place by design. An item's user data is taken as its bytes in any
// order: a read keeps its attributes in the order of their key texts, and a key text that was not
// the key's own digits is written back as them.
std::string Comparable(std::string body) {
    const auto blank = [&](size_t at, size_t length) {
        if (body.size() >= at + length)
            std::fill_n(body.begin() + static_cast<std::ptrdiff_t>(at), length, '\0');
    };
    blank(236, 28); // MapID, DataMapID, CopyMapID, PosX, PosY, FromMapID, FromCopyMapID, FromPosX, FromPosY
    blank(677, 4);  // FromDataMapID
    SaveBodyFrame frame;
    std::string reason;
    if (!frame.Walk(body.data(), static_cast<int>(body.size()), reason))
        return body;
    size_t at = static_cast<size_t>(frame.Section(ssItems).Offset);
    for (uint32_t i = 0; i < frame.Section(ssItems).Count; ++i) {
        uint32_t userDataLength = 0;
        std::memcpy(&userDataLength, body.data() + at + SaveBodyFrame::ItemUserDataLenOffset, 4);
        const auto userData =
            body.begin() + static_cast<std::ptrdiff_t>(at + SaveBodyFrame::ItemFixedLength - 1);
        std::sort(userData, userData + userDataLength);
        at += SaveBodyFrame::ItemFixedLength + userDataLength;
    }
    return body;
}

std::string Lists(Player& player) {
    const std::string body = player.GetPackData();
    FUZZ_CHECK(body.size() >= static_cast<size_t>(tagDBPlayer::LENGTH));
    return body.substr(tagDBPlayer::LENGTH);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InstallNullSink();
    g_Scene = new Scene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Player* player = g_Scene->Take();
    // Nothing of the slot's last player is left.
    FUZZ_CHECK(Lists(*player) == kEmptyLists);
    const std::string before = player->GetPackData();

    if (!Read(*player, body)) {
        // Refused before the player changed: no record, no list.
        FUZZ_CHECK(SameBody(player->GetPackData(), before));
        FUZZ_CHECK(player->IsEmpty());
        g_Scene->Return(player);
        return 0;
    }
    const std::string written = player->GetPackData();
    SaveBodyFrame frame;
    std::string reason;
    FUZZ_CHECK(frame.Walk(written.data(), static_cast<int>(written.size()), reason));

    // What a save writes is what the next login reads.
    Player* next = g_Scene->Take();
    FUZZ_CHECK(Lists(*next) == kEmptyLists);
    FUZZ_CHECK(Read(*next, written));
    FUZZ_CHECK(SameBody(Comparable(next->GetPackData()), Comparable(written)));
    g_Scene->Return(next);
    g_Scene->Return(player);
    return 0;
}
