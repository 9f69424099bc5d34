/*
 * Exercises ScriptLoader against registration .ini files and real scripts in the shared Python
 * test host. A loader reads a registration file and a script folder into a packet table keyed by
 * Cmd and SubCmd, a list of script entries, and classes found by name. InitPython then runs a
 * start class and clears the reload and error state. The tests check the table, the warnings,
 * sorting after a complete read, replacement on a second read, renaming of stray scripts beside
 * the executable, and the two process-wide loaders. Values that scripts record are read back
 * through Get in PyGameData.py.
 */
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "tests/PythonHost/HostTestSupport.h"
#include "tests/support/TempDir.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The script folder passed to the loader ends with a slash, so expected script paths are built by
// plain concatenation.
std::string Registration(const std::string& name) { return TestDataDir() + "/scripts/" + name; }
std::string ScriptFolder() { return TestScriptRoot() + "/"; }

// Calls Get in PyGameData.py with the name and turns the result into a long. A null result or a
// non-int gives -1, so a missing counter never equals a real count. The returned reference is
// released here.
long GameData(const char* name) {
    PyObject* value = TestHost()->CallFunctionAndRelease(TestScript("PyGameData.py"), "Get",
                                                         Py_BuildValue("(s)", name));
    long number = value && PyLong_Check(value) ? PyLong_AsLong(value) : -1;
    Py_XDECREF(value);
    return number;
}

// Reads the file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A loader that has read the client fixture, which ends early at a Cmd of 255.
struct LoadedClientFixture {
    TempDir exe;
    ScriptLogCapture log;
    // Kind 1 is the client loader, as the last test confirms.
    ScriptLoader loader{1};
    bool result;
    LoadedClientFixture() {
        // The Python host is created before the loader imports any script.
        TestHost();
        result = loader.LoadScriptConfig(exe.Path(), Registration("Script.ini"), ScriptFolder());
    }
};
} // namespace

TEST(ScriptLoader, TheRegistrationTableAnswersForEveryPacket) {
    LoadedClientFixture f;
    // The fixture stops at Cmd 255, so the load reports failure while keeping everything
    // registered before that point.
    EXPECT_FALSE(f.result) << "a Cmd of 255 ends the load";
    const std::string handlers = ScriptFolder() + "PacketHandlers.py";
    const struct {
        int Cmd, SubCmd;
        const char* Func; // nullptr: not registered
        std::string Script;
    } cases[] = {
        {1, 1, "OnLogin", handlers},
        {1, 2, "OnLogout", handlers},
        {2, 1, "OnTalk", handlers}, // registered twice: the first section keeps it
        {0, 5, "OnOdd", handlers},  // a Cmd that is not a number reads as 0
        {4, 4, "OnLogin", handlers}, // a second packet of one function
        {3, 3, "OnTalk", handlers}, // before the failing registration in its own section
        {255, 1, nullptr, ""},
        {9, 9, nullptr, ""}, // after the failing registration
        {1, 3, nullptr, ""},
        {254, 254, nullptr, ""},
        {255, 255, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Cases are written as int so that 254 and 255 read plainly; they are narrowed to the
        // uint8_t the loader takes.
        const uint8_t cmd = static_cast<uint8_t>(c.Cmd), subCmd = static_cast<uint8_t>(c.SubCmd);
        EXPECT_EQ(f.loader.IsPacketRegistered(cmd, subCmd), c.Func != nullptr) << c.Cmd << "," << c.SubCmd;
        const tagPyMemIni* entry = f.loader.GetPacketEntry(cmd, subCmd);
        if (!c.Func) {
            // An unregistered packet may have no entry at all or an entry whose IsRegistered is
            // false; both count as absent.
            EXPECT_TRUE(!entry || !entry->IsRegistered);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->FuncName, c.Func) << c.Cmd << "," << c.SubCmd;
        EXPECT_EQ(entry->ScriptName, c.Script);
    }
    // Writer and releaser are carried from the registration section into the packet entry.
    const tagPyMemIni* login = f.loader.GetPacketEntry(1, 1);
    EXPECT_EQ(login->Writer, "Tester");
    EXPECT_EQ(login->Releaser, "Lead");
}

TEST(ScriptLoader, DuplicatesAndTheLimitAreReported) {
    LoadedClientFixture f;
    EXPECT_TRUE(f.log.Has(LogLevel::Warning, "封包:2 1, 注册重复!"));
    EXPECT_TRUE(f.log.Has(LogLevel::Warning, "封包:255 1, 注册错误, 超出最大上限(256)"));
    // Only the one duplicate, packet 2,1, is reported, and the over-limit Cmd 255 gets its own
    // warning.
    EXPECT_EQ(f.log.Count("注册重复"), 1);
    // CountScript counts the script-side log, where the second registration of the PlayerLogin
    // class is reported once.
    EXPECT_EQ(f.log.CountScript("0:PlayerLogin MultiReg!"), 1);
    // The Windows path of a script was found without regard to case.
    EXPECT_EQ(f.log.Count("sub/Inner.py: the names differ in case"), 1);
}

TEST(ScriptLoader, EntriesAndClassesReferOnlyToHeldEntries) {
    LoadedClientFixture f;
    // Unsorted (the load ended early), in registration order; a second registration of a script's
    // function is not listed twice.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Login", "OnLogin"},        {"Login", "OnLogout"},       {"Talk", "OnTalk"},  {"Talk", "OnOdd"},
        {"PlayerLogin", "OnPlayerLogin"}, {"PlayerLoginAgain", "OnPlayerLoginAgain"}, {"Inner", "Where"},
    };
    // Seven entries: each script and function pair is held once, so the two packets of OnLogin
    // share the first entry, whose RegisterPackCount is 2.
    ASSERT_EQ(f.loader.GetScriptCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < f.loader.GetScriptCount(); ++i) {
        EXPECT_EQ(f.loader.GetScriptAt(i)->Name, expected[i].first) << i;
        EXPECT_EQ(f.loader.GetScriptAt(i)->FuncName, expected[i].second) << i;
    }
    // Indexes out of range on either side give nullptr.
    EXPECT_EQ(f.loader.GetScriptAt(-1), nullptr);
    EXPECT_EQ(f.loader.GetScriptAt(f.loader.GetScriptCount()), nullptr);

    const tagIniScript* login = f.loader.GetScriptAt(0);
    EXPECT_EQ(login->Writer, "Tester");
    EXPECT_EQ(login->RegisterPackCount, 2);
    EXPECT_EQ(login->RegType, 0);
    EXPECT_EQ(login->ClassName, "");
    // Lookup by full script path and function name returns the same held entry pointer that
    // GetScriptAt gives.
    EXPECT_EQ(f.loader.FindScriptEntry(ScriptFolder() + "PacketHandlers.py", "OnLogin"), login);

    tagIniScript* playerLogin = f.loader.FindClassScript("PlayerLogin");
    ASSERT_NE(playerLogin, nullptr);
    EXPECT_EQ(playerLogin->FuncName, "OnPlayerLogin") << "the first class keeps the name";
    // RegType is 1 for a class registration, as against 0 for the plain function entry above.
    EXPECT_EQ(playerLogin->RegType, 1);
    tagIniScript* where = f.loader.FindClassScript("Where");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->ScriptName, ScriptFolder() + "sub/Inner.py");

    // A class name that is not held returns nullptr and logs a warning that names it.
    EXPECT_EQ(f.loader.FindClassScript("Later"), nullptr);
    EXPECT_TRUE(f.log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = Later"));
}

// ServerScript.ini is read to its end, so the load returns true and the entries are sorted by
// script path; Events.py therefore comes before PacketHandlers.py.
TEST(ScriptLoader, AFileReadToTheEndIsSortedByScript) {
    TestHost();
    TempDir exe;
    LogCapture log;
    ScriptLoader loader(2);
    ASSERT_TRUE(loader.LoadScriptConfig(exe.Path(), Registration("ServerScript.ini"), ScriptFolder()));
    EXPECT_TRUE(loader.IsPacketRegistered(5, 7));
    ASSERT_EQ(loader.GetScriptCount(), 2);
    EXPECT_EQ(loader.GetScriptAt(0)->ScriptName, ScriptFolder() + "Events.py");
    EXPECT_EQ(loader.GetScriptAt(1)->ScriptName, ScriptFolder() + "PacketHandlers.py");

    // Reading another file replaces every registration.
    ASSERT_TRUE(loader.LoadScriptConfig(exe.Path(), exe.Path() + "/Missing.ini", ScriptFolder()));
    // A missing file still returns true but leaves every table empty, so nothing from the first
    // read remains.
    EXPECT_EQ(loader.GetScriptCount(), 0);
    EXPECT_FALSE(loader.IsPacketRegistered(5, 7));
    EXPECT_EQ(loader.FindClassScript("InitPython"), nullptr);
}

// Loading moves .py and .pyc files out of the executable's own folder. Each file is renamed to a
// .pybak or .pycbak name, and an existing backup of that name is deleted first. The extension
// match ignores case, and other files and subfolders stay untouched.
TEST(ScriptLoader, StrayScriptsBesideTheExecutableAreMovedAside) {
    TestHost();
    TempDir exe;
    exe.Write("Game.py", "new");
    exe.Write("Game.pybak", "old");
    exe.Write("Cache.PYC", "bytes");
    exe.Write("notes.txt", "keep");
    exe.Write("lib/Deep.py", "keep");
    ScriptLogCapture log;
    ScriptLoader loader(1);
    loader.LoadScriptConfig(exe.Path(), Registration("ServerScript.ini"), ScriptFolder());

    const std::string e = exe.Path();
    EXPECT_FALSE(std::filesystem::exists(e + "/Game.py"));
    EXPECT_EQ(ReadFile(e + "/Game.pybak"), "new");
    EXPECT_EQ(ReadFile(e + "/Cache.pycbak"), "bytes");
    EXPECT_EQ(ReadFile(e + "/notes.txt"), "keep");
    EXPECT_EQ(ReadFile(e + "/lib/Deep.py"), "keep") << "only the executable's own folder";
    EXPECT_TRUE(log.Has(LogLevel::Notice, "FILE " + e + "/Game.py RENAME TO : " + e + "/Game.pybak"));
    EXPECT_TRUE(log.Has(LogLevel::Notice, "DELETE FILE " + e + "/Game.pybak"));
    EXPECT_TRUE(log.Has(LogLevel::Notice, "FILE " + e + "/Cache.PYC RENAME TO : " + e + "/Cache.pycbak"));
}

TEST(ScriptLoader, InitPythonRunsVrConfigWithoutAnInitPythonClass) {
    LoadedClientFixture f;
    // Both flags are set on the first entry to show that InitPython resets per-entry error state.
    f.loader.GetScriptAt(0)->IsError = true;
    f.loader.GetScriptAt(0)->IsDropLogged = true;
    const long before = GameData("InitPythonCalls");
    TextList reloads = {"ReloadEvent", "ReloadItem"};
    // RequestReload stores the list and marks a reload as pending, and InitPython then consumes
    // it.
    EXPECT_TRUE(f.loader.RequestReload(&reloads));
    EXPECT_TRUE(f.loader.IsReloadPending());
    EXPECT_EQ(f.loader.GetReloadList(), reloads);

    // Without an InitPython class, the lookup warns and the loader falls back to the InitPython
    // function of VrConfig.py, which raises the call counter by one.
    EXPECT_TRUE(f.loader.InitPython());
    EXPECT_FALSE(f.loader.IsReloadPending());
    EXPECT_FALSE(f.loader.GetScriptAt(0)->IsError);
    EXPECT_FALSE(f.loader.GetScriptAt(0)->IsDropLogged);
    EXPECT_EQ(GameData("InitPythonCalls"), before + 1);
    EXPECT_TRUE(f.log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = InitPython"));
    EXPECT_TRUE(f.log.Has(LogLevel::Notice, "InitPython file:" + ScriptFolder() + "VrConfig.py"));
    EXPECT_TRUE(f.log.Has(LogLevel::Notice, "InitPython func:InitPython"));

    // A null list is accepted and leaves the reload list empty.
    EXPECT_TRUE(f.loader.RequestReload(nullptr));
    EXPECT_TRUE(f.loader.GetReloadList().empty());
}

// With a start class registered, InitPython runs its StartUp function in Events.py instead of
// falling back to VrConfig.py.
TEST(ScriptLoader, InitPythonRunsTheRegisteredStartClass) {
    TestHost();
    TempDir exe;
    ScriptLogCapture log;
    ScriptLoader loader(2);
    ASSERT_TRUE(loader.LoadScriptConfig(exe.Path(), Registration("ServerScript.ini"), ScriptFolder()));
    const long before = GameData("StartUpCalls");
    EXPECT_TRUE(loader.InitPython());
    EXPECT_EQ(GameData("StartUpCalls"), before + 1);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "InitPython file:" + ScriptFolder() + "Events.py"));
    EXPECT_TRUE(log.Has(LogLevel::Notice, "InitPython func:StartUp"));
    // A script that failed to import during the reload was reported and the rest went on.
    EXPECT_GE(log.CountScript("SyntaxError"), 1);
}

// Each getter returns a loader of its own kind; the client getter gives the same pointer when
// called twice, and the two loaders differ.
TEST(ScriptLoader, TheProcessHasOneClientAndOneServerLoader) {
    ScriptLoader* client = GetClientScriptLoader();
    ScriptLoader* server = GetServerScriptLoader();
    EXPECT_EQ(client->GetKind(), 1);
    EXPECT_EQ(server->GetKind(), 2);
    EXPECT_EQ(GetClientScriptLoader(), client);
    EXPECT_NE(client, server);
}
