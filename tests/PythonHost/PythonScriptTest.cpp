/*
 * Tests the script host end to end: its isolated start and search path, calls by file and function
 * name, error logging with tracebacks, import and reload rules, running source text, the message
 * log and its size limit, native modules, script-extension lookup and the timer hook's reference
 * handling. All tests share one host and one message log per process, so checks look only at
 * messages added since a recorded size or at the last message. CallLong turns a call's result into
 * a long and gives -999999 for a failed call or a non-int result.
 */
#include "GameLogic/PythonHost/PyRunFunc.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/HostTestSupport.h"
#include "tests/support/TempDir.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>

namespace {
// The text of a message log line after its "[label][#n time] : " head.
std::string MessageText(const std::string& line) {
    // Keeps what follows the first "] : "; a line without that head is returned whole, so the
    // comparison then fails with the full line visible.
    size_t head = line.find("] : ");
    return head == std::string::npos ? line : line.substr(head + 4);
}

int LineOf(const std::string& path, const std::string& text) {
    std::ifstream file(path);
    std::string line;
    // Numbers start at 1 to match the traceback's line numbers; -1 when the text is not found.
    for (int number = 1; std::getline(file, line); ++number)
        if (line.find(text) != std::string::npos)
            return number;
    return -1;
}

long CallLong(const std::string& file, const std::string& function, PyObject* args) {
    PyObject* result = TestHost()->CallFunctionAndRelease(file, function, args);
    // The result is released whatever its type; a None result and a failed call both map to the
    // sentinel.
    long value = result && PyLong_Check(result) ? PyLong_AsLong(result) : -999999;
    Py_XDECREF(result);
    return value;
}

// Message lines added since the log held `start` lines (the log is shared by the whole binary).
TextList MessagesSince(size_t start) {
    const TextList& all = TestHost()->GetMessages();
    // start is clamped to the log's size, because the log can be cleared whole, and a count taken
    // earlier may then exceed its length.
    return TextList(all.begin() + static_cast<long>(std::min(start, all.size())), all.end());
}
} // namespace

TEST(PythonHost, StartsIsolatedWithTheScriptFoldersOnThePath) {
    CPythonScriptEx* host = TestHost();
    ASSERT_TRUE(host->IsReady());
    const std::string root = TestScriptRoot();
    // Each probe is stored as a global of __main__ and read back below with MainLong.
    ASSERT_TRUE(host->RunString("import sys\n"
                                "nobytecode = int(sys.flags.dont_write_bytecode)\n"
                                "nousersite = int(sys.flags.no_user_site)\n"
                                "root = sys.path.index('" + root + "')\n"
                                "dup = sys.path.index('" + root + "/Dup')\n"
                                "sub = sys.path.index('" + root + "/sub')\n"
                                "caches = sum('__pycache__' in p for p in sys.path)\n"));
    EXPECT_EQ(MainLong("nobytecode"), 1);
    EXPECT_EQ(MainLong("nousersite"), 1);
    struct sigaction interrupt {};
    // A null new action only reads the current SIGINT handler; it must still be the default after
    // the interpreter started.
    ASSERT_EQ(sigaction(SIGINT, nullptr, &interrupt), 0);
    EXPECT_TRUE(interrupt.sa_handler == SIG_DFL) << "the interpreter must leave the server's signals alone";
    EXPECT_EQ(MainLong("caches"), 0);
    // The sub-folders follow the root, sorted by name.
    EXPECT_EQ(MainLong("dup"), MainLong("root") + 1);
    EXPECT_EQ(MainLong("sub"), MainLong("dup") + 1);
    EXPECT_FALSE(host->GetInitialSearchPath().empty());

    // A later path change leaves the root that the first start fixed.
    host->SetScriptPath("/elsewhere");
    EXPECT_EQ(host->GetScriptRoot(), root);
}

TEST(PythonHost, CallsAFunctionByFileAndNameAndResolvesTheExtension) {
    TestHost();
    // Without an extension the ".py" file is found.
    EXPECT_EQ(CallLong(TestScript("PacketHandlers"), "Add", Py_BuildValue("(ii)", 2, 3)), 5);
    EXPECT_EQ(CallLong(TestScript("PacketHandlers.py"), "Add", Py_BuildValue("(ii)", 40, 2)), 42);
    // A module in a sub-folder imports by its bare name.
    PyObject* where = TestHost()->CallFunction(TestScript("sub/Inner.py"), "Where", nullptr);
    EXPECT_EQ(PyObjectToText(where), "inner");
    Py_XDECREF(where);
}

// A call by name remembers its file and function, not the function object: a script that rebinds
// the function is followed. Pairs past those remembered are resolved afresh on every call.
TEST(PythonHost, CallsByNameFollowRebindingAndManyPairsStayRight) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("CallSites.py");
    // Defines 5000 functions F0 to F4999, each returning its own index; the outer lambda binds i
    // separately for each one.
    WriteText(path, "def Value():\n    return 1\n"
                    "def Rebind():\n    global Value\n    Value = lambda: 7\n"
                    "for i in range(5000):\n    globals()['F%d' % i] = (lambda i: lambda: i)(i)\n");
    ASSERT_TRUE(host->LoadFromFile(path));
    EXPECT_EQ(CallLong(path, "Value", nullptr), 1);
    EXPECT_EQ(CallLong(path, "Rebind", nullptr), -999999); // answers None
    EXPECT_EQ(CallLong(path, "Value", nullptr), 7);

    const size_t messages = host->GetMessages().size();
    // Round 0 calls every function and round 1 every second one, so each pair is called again
    // after thousands of others and must still reach the right function.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; i += round + 1) {
            char name[16];
            std::snprintf(name, sizeof(name), "F%d", i);
            ASSERT_EQ(CallLong(path, name, nullptr), i) << "round " << round;
        }
    // No new message means no call failed or was reported during the rounds.
    EXPECT_TRUE(MessagesSince(messages).empty());
}

TEST(PythonHost, ARaisingScriptLogsTheErrorWithItsTracebackAndTheNextCallWorks) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("PacketHandlers.py");
    // Loaded first so that the failure below comes from the call, not from an import.
    host->LoadFromFile(path);
    ScriptLogCapture log;
    TextList errorLines;
    // Each logged error line is passed to OnErrorLine; it is cleared right after the call so later
    // tests do not write into this test's local list.
    host->OnErrorLine = [&](const std::string& line) { errorLines.push_back(line); };

    EXPECT_EQ(host->CallFunction(path, "Fail", nullptr), nullptr);
    host->OnErrorLine = nullptr;
    EXPECT_FALSE(PyErr_Occurred());
    // The expected text gives the error type and message, then one traceback entry per frame from
    // the outer function inward, each with the file and the line that LineOf finds.
    const std::string expected = "Error Message:\r\nZeroDivisionError:division by zero\r\nTraceback:\r\n"
                                 "Fail: " + path + "(# " + std::to_string(LineOf(path, "return Divide(1, 0)")) + ")\r\n"
                                 "Divide: " + path + "(# " + std::to_string(LineOf(path, "return a / b")) + ")\r\n";
    ASSERT_EQ(errorLines.size(), 1u);
    // The log line is labelled with the script's path.
    EXPECT_EQ(errorLines[0].rfind("[" + path + "][#", 0), 0u) << errorLines[0];
    EXPECT_EQ(MessageText(errorLines[0]), expected);
    EXPECT_EQ(host->GetMessages().back(), errorLines[0]);
    // The script channel receives the same text on channel 0, without the log line's head.
    EXPECT_EQ(log.ScriptLines(), std::vector<std::string>{"0:" + expected});

    // The host recovers: the next call into the same file works.
    EXPECT_EQ(CallLong(path, "Add", Py_BuildValue("(ii)", 1, 1)), 2);
}

TEST(PythonHost, AMissingFunctionListsTheModulesNames) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("PacketHandlers.py");
    host->LoadFromFile(path);
    // A name that is absent and a name bound to something not callable are reported the same way.
    for (const char* name : {"NoSuchFunction", "NotCallable"}) {
        size_t start = host->GetMessages().size();
        EXPECT_EQ(host->CallFunction(path, name, nullptr), nullptr);
        TextList added = MessagesSince(start);
        ASSERT_GE(added.size(), 2u);
        EXPECT_EQ(MessageText(added[0]), std::string("Function : ") + name + " Run Fail : NoError Or Unknown");
        PyObject* module = PyImport_ImportModule("PacketHandlers");
        ASSERT_NE(module, nullptr);
        // After the headline comes one line per name in the module's dictionary, so the count is
        // one more than the dictionary's size; the first listed name is __name__.
        EXPECT_EQ(added.size(), 1u + static_cast<size_t>(PyDict_Size(PyModule_GetDict(module))));
        Py_DECREF(module);
        EXPECT_EQ(MessageText(added[1]), "__name__");
    }
}

TEST(PythonHost, AFailedImportAnswersCanNotFindFileUntilTheFileLoads) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("BadSyntax.py");
    size_t start = host->GetMessages().size();
    // The first call attempts the import; the syntax error is logged, followed by "Can Not Find
    // File!".
    EXPECT_EQ(host->CallFunction(path, "Broken", nullptr), nullptr);
    TextList added = MessagesSince(start);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(added[0].find("Error Message:\r\nSyntaxError:"), std::string::npos) << added[0];
    EXPECT_EQ(MessageText(added[1]), "Can Not Find File!");

    // A call never imports again, even once the file is mended.
    WriteText(path, "def Broken():\n    return 11\n");
    start = host->GetMessages().size();
    EXPECT_EQ(host->CallFunction(path, "Broken", nullptr), nullptr);
    added = MessagesSince(start);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(MessageText(added[0]), "Can Not Find File!");

    // Only an explicit load imports the mended file; after that the call succeeds.
    EXPECT_TRUE(host->LoadFromFile(path));
    EXPECT_EQ(CallLong(path, "Broken", nullptr), 11);

    // A file that does not exist at all: logged, and the server goes on.
    EXPECT_EQ(host->CallFunction(TestScript("Nowhere.py"), "Anything", nullptr), nullptr);
    EXPECT_EQ(MessageText(host->GetMessages().back()), "Can Not Find File!");
    EXPECT_EQ(CallLong(TestScript("PacketHandlers.py"), "Add", Py_BuildValue("(ii)", 3, 4)), 7);
}

TEST(PythonHost, AFileThatAppearsLaterIsFoundByItsBareName) {
    CPythonScriptEx* host = TestHost();
    const std::string bare = TestScript("Late");
    EXPECT_EQ(host->CallFunction(bare, "Value", nullptr), nullptr);
    // The failed call is logged under the bare name; the file written after it is found by the
    // next call, with or without its extension.
    EXPECT_EQ(host->GetMessages().back().rfind("[" + bare + "][#", 0), 0u);
    WriteText(bare + ".py", "def Value():\n    return 3\n");
    EXPECT_EQ(CallLong(bare, "Value", nullptr), 3);
    EXPECT_EQ(CallLong(bare + ".py", "Value", nullptr), 3);
}

TEST(PythonHost, LoadingAgainReloadsAChangedFile) {
    CPythonScriptEx* host = TestHost();
    ScriptLogCapture log;
    const std::string path = TestScript("Reloadable.py");
    WriteText(path, "def Value():\n    return 1\n");
    ASSERT_TRUE(host->LoadFromFile(path));
    EXPECT_EQ(CallLong(path, "Value", nullptr), 1);

    WriteText(path, "def Value():\n    return 2\n"); // same size, same second
    EXPECT_EQ(CallLong(path, "Value", nullptr), 1) << "a call never reloads";
    // Only an explicit load replaces the module, even when the size and timestamp look unchanged.
    ASSERT_TRUE(host->LoadFromFile(path));
    EXPECT_EQ(host->GetMessageCount(), 0);
    EXPECT_EQ(CallLong(path, "Value", nullptr), 2);

    // A reload that fails keeps the module that was loaded.
    WriteText(path, "def Value(:\n");
    EXPECT_FALSE(host->LoadFromFile(path));
    EXPECT_EQ(MessageText(host->GetMessages().back()).rfind("Reload file : " + path + " fail. Error Message:", 0), 0u);
    EXPECT_EQ(CallLong(path, "Value", nullptr), 2);

    // The game data module keeps its state: it is never reloaded.
    const std::string data = TestScript("PyGameData.py");
    // The marker is set on the imported module; it can still be read after both loads only if
    // neither replaced the module.
    ASSERT_TRUE(host->RunString("import PyGameData\nPyGameData.Marker = 5\n"));
    ASSERT_TRUE(host->LoadFromFile(data));
    ASSERT_TRUE(host->LoadFromFile(data));
    // Loading the game data module logs a notice instead of reloading it.
    EXPECT_TRUE(log.Has(LogLevel::Notice, data + " no reload !!!"));
    EXPECT_EQ(CallLong(data, "Get", Py_BuildValue("(s)", "Marker")), 5);
}

TEST(PythonHost, AFileNamedLikeItsFolderWarnsAndStillLoads) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("Dup/Dup.py");
    size_t start = host->GetMessages().size();
    EXPECT_TRUE(host->LoadFromFile(path));
    TextList added = MessagesSince(start);
    // The warning is the only message; the load itself succeeds and the function runs.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(MessageText(added[0]),
              "文件 " + path + " 读取有可能失败, 请检查python脚本名称是否和目录名相同(如果相同, 则执行不了)!");
    PyObject* name = host->CallFunction(path, "Name", nullptr);
    EXPECT_EQ(PyObjectToText(name), "dup");
    Py_XDECREF(name);
}

TEST(PythonHost, RunsSourceTextInTheMainModule) {
    CPythonScriptEx* host = TestHost();
    // CRLF line ends are accepted in source text.
    EXPECT_TRUE(host->RunString("x = 20\r\ny = x + 1\r\n"));
    EXPECT_EQ(MainLong("y"), 21);
    // Chinese in a game text reads as characters.
    EXPECT_TRUE(host->RunString("n = len('\xC4\xE3\xBA\xC3')\n"));
    EXPECT_EQ(MainLong("n"), 2);

    // A syntax error, a raised exception and text that cannot be converted for the compiler each
    // fail, are logged under the "Custom String" label and leave no Python error set.
    for (const std::string bad : {"def (:\n", "raise ValueError('no')\n", "s = '\x80'\n"}) {
        EXPECT_FALSE(host->RunString(bad)) << bad;
        EXPECT_EQ(host->GetMessages().back().rfind("[Custom String][#", 0), 0u);
        EXPECT_NE(host->GetMessages().back().find("Error Message:"), std::string::npos);
        EXPECT_FALSE(PyErr_Occurred());
    }
    EXPECT_EQ(host->GetErrorText(), "NoError Or Unknown");
}

TEST(PythonHost, LogUIMessagesGoToTheMessageLog) {
    CPythonScriptEx* host = TestHost();
    ScriptLogCapture log;
    const std::string text = "alert \xC4\xE3\xBA\xC3";
    // "N" hands the new text's reference to the argument tuple.
    PyObject* result = host->CallFunctionAndRelease(TestScript("PacketHandlers.py"), "Alert",
                                                    Py_BuildValue("(N)", MakePyText(text)));
    std::string back;
    ASSERT_TRUE(ReadPyText(result, back));
    Py_DECREF(result);
    EXPECT_EQ(back, text);
    // The message log keeps the text in its game encoding under the "Alert" label.
    EXPECT_EQ(host->GetMessages().back().rfind("[Alert][#", 0), 0u);
    EXPECT_EQ(MessageText(host->GetMessages().back()), text);
    // The console and the log file read UTF-8.
    EXPECT_EQ(log.ScriptLines(), std::vector<std::string>{"0:alert \xE4\xBD\xA0\xE5\xA5\xBD"});
}

TEST(PythonHost, NativeModulesAreImportableByName) {
    CPythonScriptEx* host = TestHost();
    // The method is registered first and InitModule then creates the module that exposes it; on a
    // parse failure the lambda returns null with the Python error already set.
    host->AddMethod(
        "Twice",
        [](PyObject*, PyObject* args) -> PyObject* {
            long value = 0;
            if (!PyArg_ParseTuple(args, "l", &value))
                return nullptr;
            return PyLong_FromLong(value * 2);
        },
        "doubles");
    ASSERT_TRUE(host->InitModule("TestNative"));
    ASSERT_TRUE(host->RunString("import TestNative\ntwice = TestNative.Twice(21)\n"));
    EXPECT_EQ(MainLong("twice"), 42);
}

TEST(PythonHost, TheMessageLogIsClearedWholeWhenItPassesTenThousandLines) {
    CPythonScriptEx* host = TestHost();
    // Fills the log to just over ten thousand lines; the next add clears the whole log, so only
    // its own line remains.
    while (host->GetMessages().size() < 10001)
        host->AddMessage("Fill", "line", false);
    host->AddMessage("Fill", "last", false);
    ASSERT_EQ(host->GetMessages().size(), 1u);
    EXPECT_EQ(MessageText(host->GetMessages()[0]), "last");
}

TEST(PythonHost, FindScriptExtTriesPyThenPyoThenPyc) {
    TempDir dir;
    for (const char* name : {"a.py", "a.pyc", "b.pyo", "b.pyc", "c.pyc"})
        dir.Write(name, "");
    const struct {
        const char* Path;
        const char* Ext;
    } cases[] = {{"a", ".py"}, {"a.txt", ".py"}, {"b.py", ".pyo"}, {"c", ".pyc"}, {"d.py", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CPythonScript::FindScriptExt(dir.Path() + "/" + c.Path), c.Ext) << c.Path;
}

TEST(PythonHost, TheTimerHookReleasesTheArgumentTuple) {
    TestHost();
    PyObject* args = Py_BuildValue("(ii)", 5, 6);
    // An extra reference keeps the tuple alive past the call so its count can be checked; the hook
    // drops one reference, which leaves the count at before - 1.
    Py_INCREF(args);
    const Py_ssize_t before = Py_REFCNT(args);
    // Called through the hook's function-pointer type, the way a timer calls it.
    PyRunFuncFunc hook = &RunScriptFunction;
    PyObject* result = hook(TestScript("PacketHandlers.py").c_str(), "Add", args);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(PyLong_AsLong(result), 11);
    EXPECT_EQ(Py_REFCNT(args), before - 1);
    Py_DECREF(result);
    Py_DECREF(args);
}
