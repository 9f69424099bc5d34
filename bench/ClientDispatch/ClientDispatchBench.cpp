// The client packet road, from the player queue through the handler table, the ask queue, the read
// into the static record and the script call, against a bare call loop of the same script function;
// and the native read of a record against a memcpy of its bytes. Read the ratios, not the times.
#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/ClientDispatch/ClientPacketPump.h"
#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "ShareDefine/ClientRecords/ClientGroup01.h"
#include "ShareDefine/ClientRecords/ClientGroup04_05.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Each timed iteration handles this many packets in both script benchmarks, and items processed is
// multiplied by it, so the bare call and the full road report comparable per-packet rates.
constexpr int kPacketsPerFrame = 64;

// Road writes this to BenchMove.py. OnMove takes the two arguments both benchmarks pass and
// returns an integer built from the one view object the module makes at import.
const char kScript[] = "import IPY_ClientToServer\n"
                       "view = IPY_ClientToServer.IPY_CPlayerMove()\n"
                       "def OnMove(index, tick):\n"
                       "    return view.GetDestX() + index\n";

// Stands in for the player table. FindPlayer reports success for any index without filling the
// info, and KickPlayer does nothing.
struct Everyone : IClientPlayerAccess {
    bool FindPlayer(int32_t, ClientPlayerInfo&) override { return true; }
    void KickPlayer(int32_t, uint8_t) override {}
};

// Fixture shared by every benchmark here. Members are built in declaration order, so Players must
// stay above Guard, which is constructed with a reference to it.
struct Road {
    std::string Folder;
    std::string File;
    ScriptLoader Loader{1};
    Everyone Players;
    ClientPacketGuard Guard{Players};
    ServerPacketParse Parse;
    // A borrowed reference into the module's dictionary, left null when the module is not found.
    // The script benchmarks check it and skip with an error.
    PyObject* OnMove = nullptr;

    // The files are written before anything reads them. Script.ini's one registration names
    // command 5, sub-command 1 and OnMove, which match the first two bytes of MovePacket. The
    // loader is marked loaded and bound to the guard and parser before the script file itself is
    // loaded.
    Road() {
        char pattern[] = "/tmp/mapserver-bench-XXXXXX";
        // The trailing slash lets file names be appended directly.
        Folder = std::string(mkdtemp(pattern)) + "/";
        File = Folder + "BenchMove.py";
        std::ofstream(File) << kScript;
        std::ofstream(Folder + "Script.ini") << "[Move]\nScriptName=BenchMove.py\nRegisterPackCount=1\n"
                                                "PacketCMD_1=5\nPacketSubCMD_1=1\nPacketCallFunc_1=OnMove\n";
        CPythonScriptEx* host = CPythonScriptEx::GetInstance();
        RegPythonInterface(host);
        Loader.LoadScriptConfig("", Folder + "Script.ini", Folder);
        Loader.SetLoaded(true);
        Guard.Bind(Loader);
        Parse.SetScriptLoader(&Loader);
        host->LoadFromFile(File);
        tagModuleDict* module = host->FindModuleDict(File);
        OnMove = module ? PyDict_GetItemString(module->Dict, "OnMove") : nullptr;
    }
    ~Road() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor at
        // exit.
        std::filesystem::remove_all(Folder, ec);
    }
};

// A function-local static, built on the first benchmark's call and kept until process exit, so the
// script is loaded once for all of them.
Road& TheRoad() {
    static Road road;
    return road;
}

std::string MovePacket() {
    // Fourteen bytes with no terminator, so sizeof gives the full packet length for the string.
    const char bytes[] = {5, 1, 10, 0, 20, 0, 30, 0, 40, 0, 1, 2, 3, 4};
    return std::string(bytes, sizeof(bytes));
}

// Baseline: the same script function called directly, with nothing of the dispatch road in front
// of it.
void BM_BareScriptCall(benchmark::State& state) {
    PyObject* function = TheRoad().OnMove;
    if (!function) {
        state.SkipWithError("script not loaded");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kPacketsPerFrame; ++i) {
            // Fresh integer objects on each call. Both are new references and are released after
            // the call.
            PyObject* args[2] = {PyLong_FromLong(i), PyLong_FromLong(1000)};
            PyObject* result = PyObject_Vectorcall(function, args, 2, nullptr);
            benchmark::DoNotOptimize(result);
            // XDECREF, because the result is null when the call raises.
            Py_XDECREF(result);
            Py_DECREF(args[0]);
            Py_DECREF(args[1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerFrame);
}
BENCHMARK(BM_BareScriptCall);

// Each iteration queues 64 copies of the packet, drains them front to back through
// DispatchClientPacket, then runs the loader's frame step. That step is timed along with the
// dispatches.
void BM_PlayerQueueToScriptCall(benchmark::State& state) {
    Road& road = TheRoad();
    if (!road.OnMove) {
        state.SkipWithError("script not loaded");
        return;
    }
    const std::string packet = MovePacket();
    // Reused across iterations. It is always empty when an iteration ends.
    std::deque<std::string> queue;
    for (auto _ : state) {
        for (int i = 0; i < kPacketsPerFrame; ++i)
            queue.push_back(packet);
        while (!queue.empty()) {
            DispatchClientPacket(road.Parse, road.Guard, 1, 1000, queue.front().data(),
                                 static_cast<int>(queue.front().size()));
            queue.pop_front();
        }
        road.Loader.ProcessFrame(1000, 0, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerFrame);
}
BENCHMARK(BM_PlayerQueueToScriptCall);

// Floor for BM_ReadMove: a plain copy of as many bytes as the record type occupies.
void BM_MemcpyOfAMove(benchmark::State& state) {
    const std::string packet = MovePacket();
    char target[sizeof(tagCPlayerMove)];
    for (auto _ : state) {
        // Together with ClobberMemory, this stops the compiler from dropping the copy as unused.
        benchmark::DoNotOptimize(packet.data());
        std::memcpy(target, packet.data(), sizeof(target));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfAMove);

void BM_ReadMove(benchmark::State& state) {
    const std::string packet = MovePacket();
    // One record is reused for every iteration, so only ReadData's work is timed, not
    // construction.
    tagCPlayerMove record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.ReadData(packet.data(), static_cast<int>(packet.size())));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadMove);

std::string LoginPacket() {
    // 176 zero bytes. The first two are set to 1, byte 2 stays zero, and bytes 3 to 42 are 'a'.
    std::string bytes(176, '\0');
    bytes[0] = 1;
    bytes[1] = 1;
    std::memset(&bytes[3], 'a', 40);
    return bytes;
}

void BM_MemcpyOfALogin(benchmark::State& state) {
    const std::string packet = LoginPacket();
    // Sized to match LoginPacket's 176 bytes.
    char target[176];
    for (auto _ : state) {
        benchmark::DoNotOptimize(packet.data());
        std::memcpy(target, packet.data(), sizeof(target));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfALogin);

void BM_ReadLogin(benchmark::State& state) {
    const std::string packet = LoginPacket();
    tagCPlayerLogin record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.ReadData(packet.data(), static_cast<int>(packet.size())));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadLogin);
} // namespace
