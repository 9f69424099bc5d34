// The system queue's envelopes as the frame's drain hands them to CGameLogic: logins with the saved
// blob, arrivals by change of map, the registration answer, change-of-map asks, the server version,
// the game data blocks, server packets for a player and whatever else reaches a player, on a world
// of three copies of map 101 (data map 201) with the fixture game data. The drain hands each envelope
// it pops, unchanged, to ProcessSpecialPacket; the target calls that without the rest of the frame.
// The input:
//   byte 0   the map's instance type (low 4 bits), automatic size (bit 4), start-up not complete
//            (bit 5)
//   then     envelopes of [kind] [flags] [length, 2 bytes] [payload]; the kind as the network
//            library sets it (4 login, 6 server packet for a player, 7 ignored, any other a system
//            packet whose first byte is its type); flags: bit 0 sets the CRC-32 a login's saved data
//            or an arrival's data must carry, bit 1 takes the session of the player at the
//            envelope's index, bits 2-3 the index (0, 1, 77, none).
// After every envelope each index of the registry must name a player in use; after every input the
// world is put back as it was: every player slot returned, every copy free, nothing queued for the
// scripts.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Crc32.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/GameLoop/FakeLoopLibraries.h"
#include "tests/GameLoop/LoginWorldKit.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/fuzz/FuzzRecord.h"
#include "tests/support/PythonLeakSuppressions.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRealMapID = 101;
constexpr int kDataMapID = 201;
constexpr int kCopies = 3;
constexpr uint32_t kSession = 0x5001;
constexpr uint16_t kIndexes[] = {0, 1, 77, MMORPG::NoPlayerIndex};
constexpr size_t kSavedHead = 5;
constexpr int kEnvelopesPerInput = 8;

uint32_t Crc(const char* data, size_t size) {
    return Crc32Update(0, data, static_cast<uint32_t>(size));
}

// The data root and the executable's folder: removed at exit, while the world lives as long as the
// process.
TempDir& RootFolder() {
    static TempDir folder;
    return folder;
}
TempDir& ExeFolder() {
    static TempDir folder;
    return folder;
}

// A world manager of one map with three copies, started, on the fake libraries; built once.
struct World {
    World() {
        setenv("MAPSERVER_ROOT", RootFolder().Path().c_str(), 1);
        if (!LoadZoneSharedTables() || !GameData_GetMapFileLoader()->LoadMapList(
                                           PathAppend(TestDataDir(), "gamedata/Map/MapID.txt").c_str(), 0))
            std::abort();
        SetActorGameData(GameData_GetGameDataPtr());
        SetClockOverride(100000);
        FakeWorldBindings& bindings = FakeWorldBindings::Get();
        bindings.Reset();
        bindings.ExeDir = ExeFolder().Path() + "/";
        bindings.Maps = {{kRealMapID, kDataMapID, kCopies, "Here", "here"}, {102, 202, 1, "There", "there"}};
        Manager = std::make_unique<GameWorldManager>();
        GetGameWorldUniverse()->SetCurGameWorldManager(Manager.get());
        GetGameLogic(Manager)->SetLibraries(&Libs);
        GetGameLogic(Manager)->InitGameControlers(ExeFolder().Path() + "/backup");
        Manager->SetMapID(kRealMapID);
        SetMap(0);
        Manager->CreateGameWorlds(kCopies);
        Manager->SetInitOK(true);
        SetExeDir(ExeFolder().Path() + "/");
        Env = std::make_unique<ManagerObjEnv>(Manager.get());
        Items = std::make_unique<KitItemEnv>();
        Items->Pool = Manager->GetItemFactory();
        Host = std::make_unique<TestLoginHost>(Manager.get());
        // The logger library, bound at its first use, puts its sink in front: bound now, and the
        // quiet sink goes back in front of it.
        GetLog();
        fuzz::InstallNullSink();
    }

    void SetMap(uint8_t setting) {
        FakeWorldBindings::Get().MapInfos[kRealMapID] = WorldMapInfo{setting % 16 % 12, (setting >> 4) & 1};
        Manager->SetInitOK((setting & 0x20) == 0);
    }

    // Every index names a player in use under its own keys; a freed slot named anywhere would hand
    // the next player of that slot to whoever looks up the old one.
    void CheckRegistry() {
        PlayerManager* players = Manager->GetPlayerManager();
        for (int i = 0; i < players->OnlineCount(); ++i) {
            Player* player = players->OnlineAt(i);
            FUZZ_CHECK(player != nullptr && players->IsInUse(player) && !player->IsEmpty());
            FUZZ_CHECK(players->FindPlayerByID(player->GetID()) == player);
        }
        // A slot taken and not registered would never be found to be returned.
        for (int i = 0; i < players->GetPlayerCount(); ++i) {
            Player* player = players->GetPlayerByIndex(i);
            if (players->IsInUse(player))
                FUZZ_CHECK(!player->IsEmpty() && players->FindPlayerByID(player->GetID()) == player);
        }
        for (int c = 0; c < kCopies; ++c) {
            MapCopyPlayerManager* copy = Manager->GetGameWorldByIndex(c)->GetMapCopyPlayerManager();
            for (int i = 0; i < copy->GetPlayerCount(); ++i) {
                Player* player = copy->GetPlayerByIndex(i);
                FUZZ_CHECK(player != nullptr && players->IsInUse(player));
                FUZZ_CHECK(player->GetCopyMapID() == c);
            }
        }
    }

    // Everything a run changed goes back: the players to the pool, the copies to the free list.
    void Reset() {
        PlayerManager* players = Manager->GetPlayerManager();
        for (int i = 0; i < players->GetPlayerCount(); ++i)
            if (players->IsInUse(players->GetPlayerByIndex(i)))
                players->DeletePlayerByIndex(i);
        FUZZ_CHECK(players->GetPlayersInUse() == 0);
        FUZZ_CHECK(players->OnlineCount() == 0);
        if (Manager->GetFreeGameWorldCount() != kCopies)
            for (int i = 0; i < kCopies; ++i)
                Manager->OnCloseFB(i);
        for (int i = 0; i < kCopies; ++i) {
            GameWorld* copy = Manager->GetGameWorldByIndex(i);
            FUZZ_CHECK(copy->GetMapCopyPlayerManager()->GetPlayerCount() == 0);
            copy->SetPropertyID(0);
            copy->SetOpenState(0);
        }
        FUZZ_CHECK(Manager->GetFreeGameWorldCount() == kCopies);
        Manager->ClearBMChangeMapAsk();
        for (ScriptLoader* loader : {GetClientScriptLoader(), GetServerScriptLoader()})
            for (int q = 0; q < ScriptLoader::QueueCount; ++q)
                FUZZ_CHECK(loader->QueueSize(static_cast<ScriptLoader::QueueIndex>(q)) == 0);
        Libs.Events.clear();
        Libs.Sent.clear();
        Libs.DataServerSends.clear();
        Net.Sent.clear();
        Net.Routed.clear();
        Net.ServerPackets.clear();
        Net.Batches.clear();
    }

    FakeLoopLibraries Libs;
    FakeNet Net;
    std::unique_ptr<GameWorldManager> Manager;
    std::unique_ptr<ManagerObjEnv> Env;
    std::unique_ptr<KitItemEnv> Items;
    std::unique_ptr<TestLoginHost> Host;
};

World* g_World = nullptr;

// The saved data of a login carries the CRC-32 of its body in front; an arrival carries it beside.
std::string WithCRC(uint8_t kind, const std::string& payload) {
    if (kind == 4) {
        tagMapServerPlayerLogin login;
        if (payload.empty() || login.ReadData(payload.data(), static_cast<int>(payload.size())) == 0 ||
            login.Data.size() < kSavedHead)
            return payload;
        std::string saved = login.Data;
        const uint32_t crc = Crc(saved.data() + kSavedHead, saved.size() - kSavedHead);
        for (int i = 0; i < 4; ++i)
            saved[static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
        login.SetData(saved);
        return std::string(login.GetBuffer(), static_cast<size_t>(login.GetLength()));
    }
    tagMGPlayerRemap remap;
    if (payload.empty() || static_cast<uint8_t>(payload[0]) != tagMGPlayerRemap::TYPE ||
        remap.ReadData(payload.data(), static_cast<int>(payload.size())) == 0)
        return payload;
    remap.CRC = Crc(remap.Data.data(), remap.Data.size());
    return std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()));
}

void Deliver(uint8_t kind, uint8_t flags, const std::string& bytes) {
    const std::string payload = (flags & 1) ? WithCRC(kind, bytes) : bytes;
    const uint16_t index = kIndexes[(flags >> 2) & 3];
    uint32_t session = kSession;
    if (flags & 2) {
        Player* player = g_World->Manager->GetPlayerManager()->GetPlayerByIndex(index);
        session = player != nullptr ? player->GetSessionID() : 0;
    }
    MMORPG::MMORPGPacket_Stack packet;
    packet.SetType(kind);
    packet.SetSessionID(session);
    packet.SetPlayerIndex(index);
    packet.ReadData(payload.data(), static_cast<int>(payload.size()));
    GetGameLogic(g_World->Manager)->ProcessSpecialPacket(packet);
}
} // namespace

// The login controller's closures start the interpreter, as in the server; its own blocks are its
// business (PythonLeakSuppressions.h).

// The envelope's code is in this program and in the network library it loads, as in the server: one
// definition twice, which only a difference in size would make a fault.
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InstallNullSink();
    g_World = new World();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    g_World->SetMap(data[0]);
    size_t at = 1;
    for (int n = 0; n < kEnvelopesPerInput && at + 4 <= size; ++n) {
        const uint8_t kind = data[at];
        const uint8_t flags = data[at + 1];
        size_t length = static_cast<size_t>(data[at + 2]) | static_cast<size_t>(data[at + 3]) << 8;
        at += 4;
        length = std::min(length, size - at);
        Deliver(kind, flags, std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
        g_World->CheckRegistry();
    }
    g_World->Reset();
    return 0;
}
