// The Python system-data module of the script folder in the running server: bound at start-up,
// initialised at start-up completion when no data came by packet, released when the process ends.
// The recording test modules write their calls to standard error, which the harness keeps.
#include "Platform/FileSystem.h"
#include "tests/Harness/ServerHarness.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr const char* kModule = "Script/_IpyGameData.pyd";

std::string ModulePath(const ServerHarness& server) { return server.Folder() + "/" + kModule; }

void LayModule(const ServerHarness& server, const std::string& builtFile) {
    fs::copy_file(PathAppend(GetExecutableFolder(), builtFile), ModulePath(server),
                  fs::copy_options::overwrite_existing);
}

// Whether the running server has the file mapped, that is, loaded.
bool HasLoaded(const ServerHarness& server, const std::string& path) {
    std::string maps;
    ReadWholeFile("/proc/" + std::to_string(server.Pid()) + "/maps", maps);
    return maps.find(path) != std::string::npos;
}

// Lines the recording module wrote for calls of that export.
size_t Calls(const ServerHarness& server, const std::string& exportName) {
    const std::string line = "\n" + exportName + (exportName == "PyData_AddFromPack" ? " " : "\n");
    return CountText("\n" + server.Output(), line);
}

// Another map server of the machine has received the cluster's system data and Python data: the
// shared-data library's states read loaded, while this server got no data by packet.
std::string MarkClusterDataLoaded(const ServerHarness& server) {
    return RunChild("MAPSERVER_ROOT='" + server.Folder() + "' '" +
                    PathAppend(GetExecutableFolder(), "shareddata_peer") + "' 2 2 2>&1")
        .Output;
}

const char* const kExportErrors[] = {"Get PyData_Init fucntion address fail!",
                                     "Get PyData_AddFromPack fucntion address fail!",
                                     "Get PyData_Release fucntion address fail!"};

struct ModuleCase {
    const char* Name;
    const char* Library; // built file laid at the module's path, "" for none
    std::vector<std::string> Errors;
    size_t Inits;    // "PyData_Init" lines once start-up completed
    size_t Releases; // "PyData_Release" lines once the process closed
};

void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.Name; }

const ModuleCase kModuleCases[] = {
    {"EveryExport", "libPyDataTestFull.so", {}, 1, 1},
    {"WithoutAddFromPack", "libPyDataTestNoAddFromPack.so", {kExportErrors[1]}, 1, 1},
    {"NoModule", "", {}, 0, 0},
};

class PyDataModule : public ::testing::TestWithParam<ModuleCase> {};
} // namespace

TEST_P(PyDataModule, BoundAtStartUpInitialisedOnceAtStartUpCompletionReleasedAtTheEnd) {
    const ModuleCase& c = GetParam();
    ServerHarness server;
    if (*c.Library)
        LayModule(server, c.Library);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();

    const std::string notice = ModulePath(server) + " not exist. Pysysdb will be not open.";
    EXPECT_EQ(server.Count(notice), *c.Library ? 0u : 1u) << server.Log();
    EXPECT_EQ(HasLoaded(server, ModulePath(server)), *c.Library != '\0');
    for (const char* error : kExportErrors) {
        const bool expected = std::find(c.Errors.begin(), c.Errors.end(), error) != c.Errors.end();
        EXPECT_EQ(server.Count(error), expected ? 1u : 0u) << error << "\n" << server.Log();
    }
    EXPECT_EQ(server.Count("Load DLL"), 0u) << server.Log();

    // Before start-up completes nothing asks the module for its data.
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    for (const char* name : {"PyData_Init", "PyData_AddFromPack", "PyData_Release"})
        EXPECT_EQ(Calls(server, name), 0u) << name << "\n" << server.Output();
    // The registration asked for the data: both states read loading until the peer loads them. The
    // states are set just before the line, so the peer reads them only once the line stands.
    ASSERT_TRUE(server.WaitForText("Requesting data, id = ")) << server.Log();
    EXPECT_EQ(MarkClusterDataLoaded(server), "table=1 py=1\n");
    ASSERT_TRUE(server.WaitForText("MAP SERVER START OK!")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return Calls(server, "PyData_Init") >= c.Inits; })) << server.Output();
    // Start-up completes once: a few world seconds later the module was still asked only once.
    const size_t seconds = server.Count("GameWorldProcess");
    ASSERT_TRUE(server.WaitForCount("GameWorldProcess", seconds + 3)) << server.Output();
    EXPECT_EQ(Calls(server, "PyData_Init"), c.Inits) << server.Output();
    EXPECT_EQ(server.Count("MAP SERVER START OK!"), 1u) << server.Log();

    ASSERT_TRUE(server.Control("close"));
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
    EXPECT_EQ(Calls(server, "PyData_Release"), c.Releases) << server.Output();
    EXPECT_EQ(Calls(server, "PyData_AddFromPack"), 0u) << server.Output();
}

INSTANTIATE_TEST_SUITE_P(Cases, PyDataModule, ::testing::ValuesIn(kModuleCases),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return info.param.Name; });

TEST(PyData, AModuleThatDoesNotLoadEndsTheStartUpWith255) {
    ServerHarness server;
    server.Write(kModule, "not a library");
    ASSERT_TRUE(server.Launch());
    EXPECT_EQ(server.WaitExit(), 255) << server.OutputAndLog();
    const std::string log = server.Log();
    EXPECT_NE(log.find("\tERROR\tLoad DLL " + ModulePath(server) + " fail!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Map Init MapID"), std::string::npos) << log; // start-up ended there
}

// The GameServer's Python system data goes to the module, and start-up then needs no Init of it.
TEST(PyDataPacket, TheSystemDataPacketFeedsTheModuleInsteadOfItsInit) {
    ServerHarness server;
    LayModule(server, "libPyDataTestFull.so");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("Requesting data, id = 1001")) << server.Log();
    // Shared data, then Python data: type, five skipped bytes, the data.
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x60\0\0\0\0\0data", 10)));
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10)));
    ASSERT_TRUE(server.WaitForText("MAP SERVER START OK!")) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitUntil([&] { return Calls(server, "PyData_AddFromPack") == 1; })) << server.Output();
    EXPECT_EQ(Calls(server, "PyData_Init"), 0u) << server.Output();
    // A second Python data packet finds the data loaded and is refused.
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0late", 10)));
    EXPECT_TRUE(server.WaitForText("GetPyShareDataInitState() != sdlLoading")) << server.Log();
    EXPECT_EQ(Calls(server, "PyData_AddFromPack"), 1u) << server.Output();
}
