// The Python system-data module as the world manager loads it, over recording test modules. The
// module that does not load ends the process: BindingFailureTest sees that in a child process.
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/PySysGameData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr const char* kModule = "Script/_IpyGameData.pyd";

enum class Laid { Nothing, Folder, Library };

struct LoadCase {
    const char* Name;
    Laid What;
    const char* Library; // built file laid at the module's path
    bool Loaded, Init, AddFromPack, Release;
    std::vector<std::string> Errors; // every error line, in order
    bool Notice;                     // the "not exist" notice
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }

const LoadCase kLoadCases[] = {
    {"NoFile", Laid::Nothing, "", false, false, false, false, {}, true},
    {"FolderAtThePath", Laid::Folder, "", false, false, false, false, {}, true},
    {"EveryExport", Laid::Library, "libPyDataTestFull.so", true, true, true, true, {}, false},
    {"WithoutAddFromPack", Laid::Library, "libPyDataTestNoAddFromPack.so", true, true, false, true,
     {"Get PyData_AddFromPack fucntion address fail!"}, false},
    {"WithoutAnyExport", Laid::Library, "libBindingTestEmpty.so", true, false, false, false,
     {"Get PyData_Init fucntion address fail!", "Get PyData_AddFromPack fucntion address fail!",
      "Get PyData_Release fucntion address fail!"},
     false},
};

// A run folder of its own with the module's path laid as the case asks, and a calls file the
// recording modules write to.
class PyDataFolder {
public:
    PyDataFolder() { setenv("PYDATA_TEST_CALLS", CallsPath().c_str(), 1); }
    ~PyDataFolder() { unsetenv("PYDATA_TEST_CALLS"); }

    std::string ModulePath() const { return PathAppend(m_Dir.Path(), kModule); }
    std::string CallsPath() const { return PathAppend(m_Dir.Path(), "calls.txt"); }
    void Lay(Laid what, const std::string& library) const {
        fs::create_directories(fs::path(ModulePath()).parent_path());
        if (what == Laid::Folder)
            fs::create_directories(ModulePath());
        if (what == Laid::Library)
            fs::copy_file(PathAppend(GetExecutableFolder(), library), ModulePath());
    }
    std::string Calls() const {
        std::string text;
        ReadWholeFile(CallsPath(), text);
        return text;
    }

private:
    TempDir m_Dir;
};

std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
        if (line.Level == LogLevel::Error)
            out.push_back(line.Text);
    return out;
}

class PySysGameDataLoad : public ::testing::TestWithParam<LoadCase> {};
} // namespace

TEST_P(PySysGameDataLoad, BindsWhatTheModuleOffersAndSaysWhatItLacks) {
    const LoadCase& c = GetParam();
    PyDataFolder folder;
    folder.Lay(c.What, c.Library);
    LogCapture log;
    {
        CPySysGameData data(folder.ModulePath());
        EXPECT_EQ(data.IsLoaded(), c.Loaded);
        EXPECT_EQ(data.HasInit(), c.Init);
        EXPECT_EQ(data.HasAddFromPack(), c.AddFromPack);
        EXPECT_EQ(data.HasRelease(), c.Release);
        EXPECT_EQ(ErrorLines(log), c.Errors);
        const std::string notice = folder.ModulePath() + " not exist. Pysysdb will be not open.";
        EXPECT_EQ(log.Has(LogLevel::Notice, notice), c.Notice);
        EXPECT_EQ(log.Lines().size(), c.Errors.size() + (c.Notice ? 1 : 0));

        // Whatever is missing, every operation may be asked for.
        const std::byte bytes[] = {std::byte{0x07}};
        data.Init();
        data.AddFromPack(bytes);
        data.Release();
    }
    std::string expected;
    if (c.Init)
        expected += "PyData_Init\n";
    if (c.AddFromPack)
        expected += "PyData_AddFromPack 1 07\n";
    if (c.Release)
        expected += "PyData_Release\nPyData_Release\n"; // asked, then at destruction
    EXPECT_EQ(folder.Calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PySysGameDataLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.Name; });

TEST(PySysGameData, ForwardsTheDataByteForByteAndItsLength) {
    PyDataFolder folder;
    folder.Lay(Laid::Library, "libPyDataTestFull.so");
    CPySysGameData data(folder.ModulePath());
    const std::byte packet[] = {std::byte{0x61}, std::byte{0x00}, std::byte{0xFF}, std::byte{0x10}};
    data.AddFromPack(packet);
    data.AddFromPack(std::span<const std::byte>(packet, 2)); // a view into a larger buffer ends where it says
    data.AddFromPack({});
    EXPECT_EQ(folder.Calls(), "PyData_AddFromPack 4 6100FF10\n"
                              "PyData_AddFromPack 2 6100\n"
                              "PyData_AddFromPack 0 \n");
}
