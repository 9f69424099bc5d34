// A bad system packet (an error line, the logger's hook behind it) against a good one of the same
// size (a notice line and the ask kept for the scripts), both through the real logger into a file.
// A flood of one fault must cost about what its refusal costs, not a call stack per packet.
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/Interfaces/ILogger.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
constexpr size_t kPacketSize = 32;

class World {
public:
    World() {
        char folder[] = "/tmp/system-packet-bench-XXXXXX";
        m_Folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
        FakeWorldBindings::Get().ExeDir = m_Folder + "/";
        ILogger* log = GetLog();
        log->SetLogDir(m_Folder.c_str(), "");
        log->SetLogFile("MapA_1.txt");
        // The hook as the server binds it.
        log->SetErrorHook([](void*, const char* text) { LoginControler::OnLogError(text); }, nullptr);
        m_Manager = std::make_unique<GameWorldManager>();
        GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
        GetGameLogic(m_Manager)->InitGameControlers(m_Folder + "/MapA_1");
    }
    ~World() {
        GetLog()->SetErrorHook(nullptr, nullptr);
        GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
        m_Manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    GameWorldManager* Manager() { return m_Manager.get(); }

private:
    std::string m_Folder;
    std::unique_ptr<GameWorldManager> m_Manager;
};

// A change-of-map ask from the balance side: 31 bytes of fields and a one-byte message.
std::string GoodPayload() {
    std::string p(kPacketSize, '\0');
    p[0] = 7;
    p[29] = 1; // message length
    p[31] = 'm';
    return p;
}

// A crash-data update the map server has no use for: refused with an error line.
std::string BadPayload() {
    std::string p(kPacketSize, '\x01');
    p[0] = 81;
    return p;
}

void Run(benchmark::State& state, const std::string& payload) {
    World world;
    MMORPG::MMORPGPacket_Stack packet;
    packet.SetPlayerIndex(MMORPG::NoPlayerIndex);
    packet.ReadData(payload.data(), static_cast<int>(payload.size()));
    CGameLogic* logic = GetGameLogic(world.Manager());
    int sinceClear = 0;
    for (auto _ : state) {
        logic->ProcessSpecialPacket(packet);
        // The scripts take the asks in the server; here they are let go now and then.
        if (++sinceClear == 4096) {
            world.Manager()->ClearBMChangeMapAsk();
            sinceClear = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void GoodSystemPacket(benchmark::State& state) { Run(state, GoodPayload()); }
void BadSystemPacket(benchmark::State& state) { Run(state, BadPayload()); }
} // namespace

BENCHMARK(GoodSystemPacket);
BENCHMARK(BadSystemPacket);
