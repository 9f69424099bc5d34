// The real-time backup of 2,000 players (their save blobs, the record with its CRC, compression
// and the file put in place on disk) against zlib compressing the same record bytes alone: once with
// played characters (items with user data, skills, quests, dictionary values, pets), once with
// players whose lists are all empty. And a burst of 2,000 departures in one frame (each player's data
// recorded beside the backup, then the frame's one write and flush) against the same work done once:
// the same players' data built, compressed at the journal's level, one write and one fdatasync; the
// burst's first and last 100 departures are timed apart, so a cost that grows with what is pending
// shows.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/GameWorld/Player/RoleMission.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "Platform/ServerLog.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/GameWorld/Player/ItemKit.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>

namespace {
constexpr int kPlayers = 2000;
// A played character's belongings.
constexpr int kItems = 60;
constexpr int kSkills = 24;
constexpr int kQuests = 12;
constexpr int kDictValues = 10;
constexpr int kFirstSkill = 4001;

class NullSink final : public ILogSink {
public:
    void WriteLine(LogLevel, const std::string&) override {}
};

// The test game data with a skill book of its own added, loaded once for the process.
void LoadGameData() {
    static TempDir root;
    static bool loaded = [] {
        namespace fs = std::filesystem;
        const fs::path data = fs::path(root.Path()) / "gamedata";
        fs::copy(fs::path(TestDataDir()) / "gamedata", data, fs::copy_options::recursive);
        std::ofstream skills(data / "GameData" / "Skill.txt", std::ios::app);
        for (int i = 0; i < kSkills; ++i) {
            skills << "Skill" << i << "\t\t" << kFirstSkill + i << '\t' << 400 + i;
            for (int column = 0; column < 49; ++column)
                skills << "\t0";
            skills << '\n';
        }
        skills.close();
        setenv("MAPSERVER_ROOT", root.Path().c_str(), 1);
        return LoadZoneSharedTables() &&
               GameData_GetMapFileLoader()->LoadMapList((data / "Map" / "MapID.txt").c_str(), 0);
    }();
    if (loaded)
        SetActorGameData(GameData_GetGameDataPtr());
}

std::string Le(uint32_t value, int width) {
    std::string out;
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Two pets with three skills each, as the login hands them to the pet list.
std::string PetLists(uint32_t owner, std::mt19937& random) {
    std::string pets = Le(2, 4);
    for (uint32_t index = 0; index < 2; ++index) {
        std::string record(107, '\0');
        for (size_t i = 36; i < record.size(); i += 3)
            record[i] = static_cast<char>(random() % 120);
        record.replace(0, 12, Le(owner * 10 + index + 1, 4) + Le(owner, 4) + Le(5001 + index * 2, 4));
        record.replace(12, 4, index == 0 ? "Fang" : "Wisp");
        record[102] = static_cast<char>(index);
        pets += record;
    }
    std::string skills = Le(6, 4);
    for (uint32_t i = 0; i < 6; ++i)
        skills += Le(owner * 10 + i / 3 + 1, 4) + Le(owner, 4) + Le(101 + 100 * (i % 3), 2) +
                  Le(static_cast<uint32_t>(random() % 30000), 4) + Le(0, 4);
    return pets + skills;
}

// A world of 2,000 logged-in players whose saved records are filled as a played character's are:
// names, counters and positions set, many fields still zero. Played characters also carry what a
// character gathers (through the item pool, the skill book, the quest log, the dictionary and the
// pet list); the others carry empty lists.
class World {
public:
    explicit World(bool played) : Played(played) {
        SetLogSink(&m_Sink);
        char folder[] = "/tmp/backup-bench-XXXXXX";
        m_Folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
        if (played)
            LoadGameData();
        FakeWorldBindings::Get().ExeDir = m_Folder + "/";
        m_Items.Settings = {
            {"PackTypeCnt", 4}, {"PackCnt00", 10}, {"PackCnt01", 40}, {"PackCnt02", 40}, {"PackCnt03", 10}};
        m_Manager = std::make_unique<GameWorldManager>();
        m_Items.Pool = m_Manager->GetItemFactory();
        GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
        GetGameLogic(m_Manager)->InitGameControlers(m_Folder + "/MapA_1");
        m_Manager->CreateGameWorlds(1);
        std::mt19937 random(7);
        PlayerManager* players = m_Manager->GetPlayerManager();
        for (int i = 1; i <= kPlayers; ++i) {
            Player* player = players->AddPlayer(static_cast<uint32_t>(i));
            std::string record(tagDBPlayer::LENGTH, '\0');
            for (size_t at = 100; at < record.size(); at += 4)
                if (random() % 3 == 0)
                    record[at] = static_cast<char>(random() % 200);
            player->GetDBPlayer()->ReadData(record.data(), tagDBPlayer::LENGTH);
            player->SetID(100000 + i);
            player->SetPlayerName("Player" + std::to_string(i));
            player->SetAccID("account" + std::to_string(i));
            player->SetCopyMapID(0);
            if (played)
                Gather(*player, random);
            players->RegistPlayer(player);
        }
    }
    ~World() {
        GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
        m_Manager.reset();
        SetActorGameData(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        SetLogSink(nullptr);
    }
    DataSaveControler* Saver() {
        return GetGameLogic(m_Manager)->GetGameControlerManager()->GetDataSaveControler();
    }
    // The record the backup compresses.
    std::string Record() {
        RealTimeBackupRecord::Builder builder;
        PlayerManager* players = m_Manager->GetPlayerManager();
        for (int i = 0; i < players->OnlineCount(); ++i)
            builder.Add(players->OnlineAt(i)->GetPackSaveData(0, 81));
        return builder.Finish();
    }

    const bool Played;
    std::optional<double> FirstBackupMs;

private:
    void Gather(Player& player, std::mt19937& random) {
        RoleItemManager* items = player.GetItemManager();
        for (int i = 0; i < kItems; ++i) {
            SingleItem* item = m_Items.Pool->CreateItem(5001 + i % 3);
            if (item == nullptr)
                break;
            item->SetCount(1 + static_cast<int>(random() % 20));
            for (int key = 0; key < 1 + i % 4; ++key)
                item->SetUserAttr(key + 1, static_cast<int>(random() % 5000));
            const int pack = 1 + i % 2;
            items->GetPack(pack)->GetAt(i / 2)->AssignItem(item, false);
        }
        SkillManager* skills = player.GetSkillManager();
        for (int i = 0; i < kSkills; ++i) {
            tagRoleSkill skill;
            skill.SkillID = static_cast<uint16_t>(kFirstSkill + i);
            skill.RemainTime = static_cast<uint32_t>(random() % 60000);
            skill.Proficiency = static_cast<uint32_t>(random() % 1000);
            skills->LoadSaveData(skill);
        }
        for (int i = 0; i < kQuests; ++i) {
            RoleMission* quest = player.AddMission(1000 + i * 7);
            if (quest == nullptr)
                continue;
            quest->SetState(1 + i % 3);
            quest->SetProperty("kills", static_cast<int>(random() % 50), false);
            quest->SetProperty("step", i % 5, false);
        }
        for (int i = 0; i < kDictValues; ++i)
            player.NomalDictAddProperty("daily" + std::to_string(i), static_cast<int>(random() % 100), i % 3);
        const std::string pets = PetLists(static_cast<uint32_t>(player.GetID()), random);
        player.GetManagers().Pets.LoadSaveData(pets.data(), static_cast<int>(pets.size()));
    }

    NullSink m_Sink;
    KitItemEnv m_Items;
    std::string m_Folder;
    std::unique_ptr<GameWorldManager> m_Manager;
};

// One world at a time: the benchmarks of one kind run one after the other.
World& TheWorld(bool played) {
    static std::unique_ptr<World> world;
    if (!world || world->Played != played) {
        world.reset();
        world = std::make_unique<World>(played);
    }
    return *world;
}

// The time is that of the backups after the first, as a running server makes them; the first of a
// world (first_backup_ms) also grows the buffers and touches the fresh pages the later ones reuse.
void Backup(benchmark::State& s, bool played) {
    World& world = TheWorld(played);
    const auto start = std::chrono::steady_clock::now();
    if (!world.Saver()->RealTimeBackupLogic())
        s.SkipWithError("backup not written");
    if (!world.FirstBackupMs)
        world.FirstBackupMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.counters["first_backup_ms"] = *world.FirstBackupMs;
    for (auto _ : s)
        if (!world.Saver()->RealTimeBackupLogic())
            s.SkipWithError("backup not written");
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(world.Record().size()));
}

void ZlibAlone(benchmark::State& s, bool played) {
    const std::string record = TheWorld(played).Record();
    std::string out(compressBound(static_cast<uLong>(record.size())), '\0');
    for (auto _ : s) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(record.data()),
                  static_cast<uLong>(record.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    s.counters["record_bytes"] = static_cast<double>(record.size());
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(record.size()));
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_DepartureBurst_2000Players(benchmark::State& s) {
    World& world = TheWorld(true);
    DataSaveControler* saver = world.Saver();
    std::vector<int> ids;
    PlayerManager* players = GetGameWorldUniverse()->GetCurGameWorldManager()->GetPlayerManager();
    for (int i = 0; i < players->OnlineCount(); ++i)
        ids.push_back(players->OnlineAt(i)->GetID());
    // A backup first, so the departures' journal orders itself after one, as on a running server.
    if (!saver->RealTimeBackupLogic())
        s.SkipWithError("backup not written");
    double first = 0;
    double last = 0;
    for (auto _ : s) {
        const auto start = std::chrono::steady_clock::now();
        auto lastStart = start;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i == 100)
                first += MsSince(start);
            if (i == ids.size() - 100)
                lastStart = std::chrono::steady_clock::now();
            saver->OnPlayerLeaving(ids[i]);
        }
        last += MsSince(lastStart);
        saver->FlushJournal();
        // The next burst starts as this one did: the backup that follows empties the journal.
        s.PauseTiming();
        if (!saver->RealTimeBackupLogic())
            s.SkipWithError("backup not written");
        s.ResumeTiming();
    }
    s.counters["first_100_ms"] = first / static_cast<double>(s.iterations());
    s.counters["last_100_ms"] = last / static_cast<double>(s.iterations());
}

// The floor: the journal's own work for those players done once, with nothing recorded per player:
// the same data built, compressed at its level (zlib's fastest), one write and one fdatasync.
void BM_BuildCompressWriteOnce_2000Players(benchmark::State& s) {
    World& world = TheWorld(true);
    PlayerManager* players = GetGameWorldUniverse()->GetCurGameWorldManager()->GetPlayerManager();
    const std::string path = FakeWorldBindings::Get().ExeDir + "once.bin";
    std::string all;
    std::string out;
    for (auto _ : s) {
        all.clear();
        for (int i = 0; i < players->OnlineCount(); ++i)
            all += players->OnlineAt(i)->GetPackSaveData(0, 81);
        out.resize(compressBound(static_cast<uLong>(all.size())));
        uLongf size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(all.data()),
                  static_cast<uLong>(all.size()), Z_BEST_SPEED);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, out.data(), size) != static_cast<ssize_t>(size) || ::fdatasync(fd) != 0)
            s.SkipWithError("not written");
        if (fd >= 0)
            ::close(fd);
    }
    std::remove(path.c_str());
    (void)world;
}

void BM_RealTimeBackup_2000Players(benchmark::State& s) {
    Backup(s, true);
}
void BM_ZlibCompressSameBytes(benchmark::State& s) {
    ZlibAlone(s, true);
}
void BM_RealTimeBackup_2000EmptyPlayers(benchmark::State& s) {
    Backup(s, false);
}
void BM_ZlibCompressSameBytes_Empty(benchmark::State& s) {
    ZlibAlone(s, false);
}
BENCHMARK(BM_RealTimeBackup_2000Players)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepartureBurst_2000Players)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCompressWriteOnce_2000Players)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealTimeBackup_2000EmptyPlayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressSameBytes_Empty)->Unit(benchmark::kMillisecond);
} // namespace
