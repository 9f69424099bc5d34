// The real-time backup of 2,000 players (their save blobs, the record with its CRC, compression
// and the file put in place on disk) against zlib compressing the same record bytes alone.
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/ServerLog.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {
constexpr int kPlayers = 2000;

class NullSink final : public ILogSink {
public:
    void WriteLine(LogLevel, const std::string&) override {}
};

// A world of 2,000 logged-in players whose saved records are filled as a played character's are:
// names, counters and positions set, many fields still zero. Items come with the item pool.
class World {
public:
    World() {
        SetLogSink(&m_Sink);
        char folder[] = "/tmp/backup-bench-XXXXXX";
        m_Folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
        FakeWorldBindings::Get().ExeDir = m_Folder + "/";
        m_Manager = std::make_unique<GameWorldManager>();
        GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
        m_Manager->GetGameLogic()->InitGameControlers(m_Folder + "/MapA_1");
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
            players->RegistPlayer(player);
        }
    }
    ~World() {
        GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
        m_Manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        SetLogSink(nullptr);
    }
    DataSaveControler* Saver() {
        return m_Manager->GetGameLogic()->GetGameControlerManager()->GetDataSaveControler();
    }
    // The record the backup compresses.
    std::string Record() {
        RealTimeBackupRecord::Builder builder;
        PlayerManager* players = m_Manager->GetPlayerManager();
        for (int i = 0; i < players->OnlineCount(); ++i)
            builder.Add(players->OnlineAt(i)->GetPackSaveData(0, 81));
        return builder.Finish();
    }

private:
    NullSink m_Sink;
    std::string m_Folder;
    std::unique_ptr<GameWorldManager> m_Manager;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_RealTimeBackup_2000Players(benchmark::State& s) {
    World& world = TheWorld();
    for (auto _ : s)
        if (!world.Saver()->RealTimeBackupLogic())
            s.SkipWithError("backup not written");
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(world.Record().size()));
}

void BM_ZlibCompressSameBytes(benchmark::State& s) {
    const std::string record = TheWorld().Record();
    std::string out(compressBound(static_cast<uLong>(record.size())), '\0');
    for (auto _ : s) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(record.data()),
                  static_cast<uLong>(record.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(record.size()));
}
BENCHMARK(BM_RealTimeBackup_2000Players)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressSameBytes)->Unit(benchmark::kMillisecond);
} // namespace
