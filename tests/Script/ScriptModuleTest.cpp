/*
 * Loads the script modules into the embedded interpreter and checks their registration order,
 * conversions, the guard on unbound or stale views, and the world views. The suite installs the
 * shared-data hook, which records which _IPY_ modules existed when it ran, and then sets up the
 * cases module. Each test calls Python case functions and compares their results with the captured
 * log lines and the guard's last call name. After each test, TearDown collects garbage and
 * compares the live view and anchor counts with those taken in SetUp, so a case that leaks either
 * fails. The world tests install a three-copy world manager while they run.
 */
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptCases.h"
#include "tests/support/ScriptModuleCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern "C" PyObject* PyInit__ScriptProbe();

// The views' own lifetime is checked by their live count instead (the fixture's TearDown).
#include "tests/support/PythonLeakSuppressions.h"

namespace {
// Which script modules existed when the shared-data library's hook ran.
std::vector<std::string> g_ModulesAtHook;
bool g_HookRan = false;

// Keeps only names that begin with "_IPY_". Python dicts keep insertion order, so the list follows
// import order, which the order test relies on.
std::vector<std::string> ScriptModulesInSys() {
    std::vector<std::string> names;
    PyObject* key;
    PyObject* value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(PyImport_GetModuleDict(), &pos, &key, &value)) {
        std::string name = PyObjectToText(key);
        if (name.rfind("_IPY_", 0) == 0)
            names.push_back(name);
    }
    return names;
}

class ScriptModules : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Installed before the cases are set up, so the registration they trigger runs it. The
        // first test checks that the hook saw no _IPY_ module yet.
        SetGameDataRegPyInterface([] {
            g_HookRan = true;
            g_ModulesAtHook = ScriptModulesInSys();
        });
        s_Cases = SetUpScriptModuleCases(PyInit__ScriptProbe, "_ScriptProbe", "binding_cases");
        ASSERT_NE(s_Cases, nullptr);
    }
    static void TearDownTestSuite() {
        // Py_CLEAR also nulls the pointer. The collection then frees any cycles the cases left.
        Py_CLEAR(s_Cases);
        PyGC_Collect();
    }

    // Calls a case function; a new reference, or null with the failure in *failure.
    static PyObject* Call(const char* function, std::string* failure) {
        PyObject* result = PyObject_CallMethod(s_Cases, function, nullptr);
        // The error text is read while the error is still pending.
        if (!result)
            *failure = PendingPyErrorText();
        return result;
    }

    // Once a case's script objects are gone, so is every view and anchor they held: none leaked.
    void SetUp() override {
        m_ViewsBefore = ScriptViewBase::GetLiveCount();
        m_AnchorsBefore = ScriptTarget::GetLiveCount();
    }
    void TearDown() override {
        // Collecting first frees views held only in reference cycles, so they are not counted as
        // leaks.
        PyGC_Collect();
        EXPECT_EQ(ScriptViewBase::GetLiveCount(), m_ViewsBefore);
        EXPECT_EQ(ScriptTarget::GetLiveCount(), m_AnchorsBefore);
    }

    static PyObject* s_Cases;
    int m_ViewsBefore = 0;
    int m_AnchorsBefore = 0;
};
PyObject* ScriptModules::s_Cases = nullptr;

TEST_F(ScriptModules, HookFirstThenTheModulesInTheirFixedOrder) {
    EXPECT_TRUE(g_HookRan);
    EXPECT_TRUE(g_ModulesAtHook.empty());
    const std::vector<std::string> expected = {
        "_IPY_ClientToServer", "_IPY_Family",     "_IPY_GameDefine",
        "_IPY_GameFB",         "_IPY_GameObj",    "_IPY_GameServerToMapServer",
        "_IPY_GameWorld1",     "_IPY_Mail",       "_IPY_PlayerDefine",
        "_IPY_PlayerMail",     "_IPY_RoleItem",   "_IPY_Script",
        "_IPY_ServerDefine",   "_IPY_SingleItem", "_IPY_Skill",
        "_IPY_PetExpiation",   "_IPY_Dienstgrad", "_IPY_Team",
        "_IPY_XMLLoader",      "_IPY_GameMap",    "_IPY_Account"};
    EXPECT_EQ(ScriptModulesInSys(), expected);
    // Every proxy module imports.
    for (const std::string& name : expected) {
        // Drops the leading underscore, so "_IPY_Team" imports the proxy module "IPY_Team".
        PyObject* proxy = PyImport_ImportModule(name.c_str() + 1);
        EXPECT_NE(proxy, nullptr) << name << ": " << PendingPyErrorText();
        Py_XDECREF(proxy);
    }
}

TEST_F(ScriptModules, ConversionTable) {
    for (const char* function : {"conversion_table", "containers", "undecodable_bytes_round_trip"}) {
        std::string failure;
        PyObject* result = Call(function, &failure);
        EXPECT_NE(result, nullptr) << function << "\n" << failure;
        Py_XDECREF(result);
    }
}

TEST_F(ScriptModules, FailedCheckLogsOneLineAndRaisesRuntimeErrorZero) {
    struct Expect {
        const char* Line;
        const char* CallName;
    };
    const Expect expected[] = {
        {"assert fail: (m_Instance)", "IPY_Team::GetTeamID"},
        {"assert fail: (m_BaseInstance)", "IPY_GameObj::GetPosX"},
        {"assert fail: (m_Instance)", "IPY_Player::GetLV"},
        {"assert fail: (m_Instance)", "IPY_Player::StopMove"},
        {"assert fail: (m_Instance)", "IPY_Player::ResetWorldPosReq"},
    };
    std::string failure;
    PyObject* rows = Call("guard_rows", &failure);
    ASSERT_NE(rows, nullptr) << failure;
    // Each row is a (label, callable) tuple, one per expected guard failure.
    ASSERT_EQ(PyList_Size(rows), std::size(expected));
    for (Py_ssize_t i = 0; i < PyList_Size(rows); ++i) {
        PyObject* row = PyList_GetItem(rows, i);
        SCOPED_TRACE(PyObjectToText(PyTuple_GetItem(row, 0)));
        LogCapture log;
        // The list and tuple getters return borrowed references, so only the call's result needs
        // releasing.
        PyObject* result = PyObject_CallNoArgs(PyTuple_GetItem(row, 1));
        ASSERT_EQ(result, nullptr);
        ExpectRuntimeErrorZero();

        // A failed check writes exactly one log line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, expected[i].Line));
        // The guard records the name of the method whose check failed.
        EXPECT_EQ(GetLastCallName(), expected[i].CallName);
    }
    Py_DECREF(rows);
}

TEST_F(ScriptModules, ViewOrHandleKeptPastItsObjectFailsTheCheck) {
    for (const char* function : {"view_kept_past_reuse", "handle_rows"}) {
        SCOPED_TRACE(function);
        LogCapture log;
        std::string failure;
        PyObject* result = Call(function, &failure);
        ASSERT_NE(result, nullptr) << failure;
        // Each case returns how many guard failures it provoked. Every logged line must be one of
        // them, with no other line.
        EXPECT_EQ(log.Count("assert fail: (m_Instance)"), PyLong_AsLong(result));
        EXPECT_EQ(log.Lines().size(), static_cast<size_t>(PyLong_AsLong(result)));
        Py_DECREF(result);
    }
}
} // namespace

namespace {
// A current world manager with three copies while a test runs.
class ScopedWorld {
public:
    ScopedWorld() {
        // Clears the fake bindings before the manager is installed, so no earlier test's state
        // carries over.
        FakeWorldBindings::Get().Reset();
        GetGameWorldUniverse()->SetCurGameWorldManager(&m_Manager);
        m_Manager.CreateGameWorlds(3);
    }
    // Runs before m_Manager is destroyed, so the universe never keeps a pointer to a destroyed
    // manager.
    ~ScopedWorld() { GetGameWorldUniverse()->SetCurGameWorldManager(nullptr); }

private:
    GameWorldManager m_Manager;
};

// Calls a function of view_cases with one text argument, or none; answers a new reference or null
// with the failure.
PyObject* CallViewCase(const char* function, const char* argument, std::string* failure) {
    // After the first import the module comes from sys.modules.
    PyObject* cases = PyImport_ImportModule("view_cases");
    PyObject* result = nullptr;
    if (cases) {
        // The "s" format passes the argument as a Python str.
        result = argument ? PyObject_CallMethod(cases, function, "s", argument)
                          : PyObject_CallMethod(cases, function, nullptr);
        Py_DECREF(cases);
    }
    if (!result)
        *failure = PendingPyErrorText();
    return result;
}
} // namespace

// Every generated method of every view class checks its object first: on an unbound view each one
// logs its own call name with the guard and raises RuntimeError(0).
TEST_F(ScriptModules, EveryGeneratedMethodChecksItsObjectFirst) {
    LogCapture log;
    std::string failure;
    // The method table goes in as text, and the answer is the expected (guard expression, call
    // name) rows in call order.
    PyObject* expected = CallViewCase("unbound_rows", VIEW_METHOD_ROWS, &failure);
    ASSERT_NE(expected, nullptr) << failure;
    const auto lines = log.Lines();
    // One log line per method. More than 50 guards against an empty table passing.
    ASSERT_EQ(static_cast<Py_ssize_t>(lines.size()), PyList_Size(expected));
    EXPECT_GT(lines.size(), 50u);
    for (Py_ssize_t i = 0; i < PyList_Size(expected); ++i) {
        PyObject* row = PyList_GetItem(expected, i);
        EXPECT_EQ(lines[i].Text, "assert fail: (" + PyObjectToText(PyTuple_GetItem(row, 0)) + ")")
            << PyObjectToText(PyTuple_GetItem(row, 1));
    }
    Py_DECREF(expected);
}

TEST_F(ScriptModules, WorldViewOverTheWorldManagerAndItsCopies) {
    ScopedWorld world;
    for (const char* function : {"world_without_copy", "world_copies", "world_manager_values", "world_teams",
                                 "world_map_and_script", "world_npc_manager",
                                 "world_flyobj_and_hurt_values", "world_mail", "world_instances"}) {
        LogCapture log;
        std::string failure;
        PyObject* result = CallViewCase(function, nullptr, &failure);
        EXPECT_NE(result, nullptr) << function << "\n" << failure;
        Py_XDECREF(result);
        // Some cases also provoke known guard failures and messages, which are counted by case.
        if (std::string(function) == "world_without_copy") {
            EXPECT_EQ(log.Count("assert fail: (curGameWorld)"), 4) << function;
        }
        if (std::string(function) == "world_npc_manager") {
            EXPECT_EQ(log.Count("assert fail: (curGameWorld)"), 3) << function;
            EXPECT_EQ(log.Count("assert fail: (m_Instance)"), 1) << function;
        }
        if (std::string(function) == "world_flyobj_and_hurt_values") {
            EXPECT_EQ(log.Count("assert fail: (curGameWorld)"), 2) << function;
            EXPECT_TRUE(log.Has(LogLevel::Error, "GameFlyObjManager::AddGameFlyObj Type Error = 1"));
            EXPECT_EQ(log.Count("assert fail: (m_BaseInstance)"), 1) << function;
            EXPECT_EQ(log.Count("assert fail: (index >= 0 && index < this->GetHurtCount())"), 1) << function;
        }
        if (std::string(function) == "world_teams") {
            EXPECT_EQ(log.Count("assert fail: (player)"), 2);
            EXPECT_EQ(log.Count("assert fail: (RefreshPlayer)"), 1);
            EXPECT_EQ(log.Count("assert fail: (m_Instance)"), 3);
            EXPECT_TRUE(log.Has(LogLevel::Warning, "Team::AddMember player->GetID() == 0 failed!"));
            EXPECT_TRUE(log.Has(LogLevel::Warning, "Team::DeleteMember playerID = 5 failed!"));
            EXPECT_TRUE(log.Has(LogLevel::Notice, "delete team : 7"));
        }
        if (std::string(function) == "world_mail") {
            EXPECT_EQ(log.Count("assert fail: (curMail)"), 2);
            EXPECT_EQ(log.Count("assert fail: (m_Instance)"), 2);
        }
        if (std::string(function) == "world_instances") {
            EXPECT_EQ(log.Count("assert fail: (curGameWorld)"), 1) << function;
            EXPECT_EQ(log.Count("assert fail: (m_Instance)"), 4) << function;
        }
        if (std::string(function) == "world_copies") {
            // Valid indices run from -1 to 2, so 3 and -2 are both refused.
            EXPECT_TRUE(log.Has(LogLevel::Error, "IPY_GameWorld::SetCurGameWorldIndex index(3) <-1 || "
                                                 "index > GameWorldCount(3)"));
            EXPECT_TRUE(log.Has(LogLevel::Error, "IPY_GameWorld::SetCurGameWorldIndex index(-2) <-1 || "
                                                 "index > GameWorldCount(3)"));
        }
    }
}
