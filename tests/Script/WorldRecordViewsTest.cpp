// The world record views and the notice parameter list, driven by the script cases in
// tests/data/ScriptModules/world_record_cases.py.
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptCases.h"
#include "tests/support/ScriptModuleCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The interpreter's leak suppressions come with ScriptModuleTest.cpp, in the same program.
extern "C" PyObject* PyInit__WorldRecordsProbe();

namespace {
// The fields follow the arguments of SendPacket in the same order.
struct SentPacket {
    uint8_t RouteB = 0;
    uint8_t RouteA = 0;
    uint32_t SessionID = 0;
    uint16_t PlayerIndex = 0;
    uint8_t Kind = 0;
    std::string Data;
};

// The network library as far as the DataServer sends go: every routed packet is kept.
class SendLog final : public IPlayerNetLink, public IMapServerNetProxy {
public:
    // Registers itself as the player net link for as long as it lives; the destructor unregisters
    // it so nothing is left pointing at a destroyed object.
    SendLog() { SetPlayerNetLink(this); }
    ~SendLog() override { SetPlayerNetLink(nullptr); }

    // One object implements both interfaces, so the proxy is the object itself.
    IMapServerNetProxy* GetNetProxy() override { return this; }
    IMMORPGPacketQueue* NewPacketQueue() override { return nullptr; }
    void FreePacketQueue(IMMORPGPacketQueue*) override {}
    CNetTraffic* GetNetTraffic() override { return nullptr; }

    // Only this send is recorded; every other member below is an inert stub that returns null,
    // zero or false.
    void SendPacket(uint8_t routeB, uint8_t routeA, uint32_t sessionID, uint16_t playerIndex, uint8_t kind,
                    const char* data, int length) override {
        // The data is copied by its length, so embedded zero bytes are kept.
        Sent.push_back(
            {routeB, routeA, sessionID, playerIndex, kind, std::string(data, static_cast<size_t>(length))});
    }
    MMORPG::MMORPGPacket* NewPacket() override { return nullptr; }
    void FreePacket(MMORPG::MMORPGPacket*) override {}
    bool SendPlayerPacket(MMORPG::MMORPGPacket*) override { return true; }
    void SendPlayerPackets(MMORPG::MMORPGPacket* const*, int) override {}
    bool SendPlayerPacketAt(MMORPG::MMORPGPacket*, uint64_t* end) override {
        // Writes 1 to end only when a pointer is given.
        if (end != nullptr)
            *end = 1;
        return true;
    }
    NetSendFate GetSendFate(uint64_t) override { return NetSendFate::Written; }
    void HoldWrites(bool) override {}
    void SendServerPacket(const char*, int) override {}
    MMORPG::MMORPGPacket* PopRecvPacket() override { return nullptr; }
    int GetServerPacketsPerSec() override { return 0; }
    int GetClientPacketsPerSec() override { return 0; }
    bool PopSystemPacket(MMORPG::MMORPGPacket*) override { return false; }
    void ReturnPacket(MMORPG::MMORPGPacket*) override {}
    bool HasSystemPacket() override { return false; }
    void ForwardPlayerPacket(MMORPG::MMORPGPacket*) override {}
    int GetRecvPacketCount() override { return 0; }
    bool PopRelayPacket(MMORPG::MMORPGPacket*) override { return false; }
    int HasRelayPacket() override { return 0; }
    int GetPacketCount() override { return 0; }
    int GetPacketPeak() override { return 0; }

    std::vector<SentPacket> Sent;
};

// Copies the value's four bytes in host byte order.
std::string U32(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// The 44 bytes of one counter as the DataServer reads them.
std::string InfoBytes(uint32_t index, uint32_t id, const std::string& msg, uint32_t value, double time) {
    // The message is padded with zeros to 20 bytes, so it must be at most 20 bytes long; with the
    // two ids and the value this gives 4 + 4 + 20 + 4 = 32 bytes.
    std::string bytes = U32(index) + U32(id) + msg + std::string(20 - msg.size(), '\0') + U32(value);
    // The time's 8 raw bytes, then 4 zero bytes, bring the total to 44.
    bytes.append(reinterpret_cast<const char*>(&time), 8);
    return bytes + std::string(4, '\0');
}

class WorldRecordViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Cases = SetUpScriptModuleCases(PyInit__WorldRecordsProbe, "_WorldRecordsProbe", "world_record_cases");
        ASSERT_NE(s_Cases, nullptr);
    }
    static void TearDownTestSuite() {
        Py_CLEAR(s_Cases);
        PyGC_Collect();
    }

    void SetUp() override {
        // Clears the fake bindings' counters so each test starts from zero, then installs a fresh
        // manager as the current one so the scripts reach it.
        FakeWorldBindings::Get().Reset();
        m_Manager = std::make_unique<GameWorldManager>();
        GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
        // The count is taken only after the new manager exists, so views it creates itself are
        // part of the baseline.
        m_ViewsBefore = ScriptViewBase::GetLiveCount();
    }
    void TearDown() override {
        // Collection runs while the manager is still current; the manager is then unhooked before
        // it is destroyed, so the universe never points at a freed manager.
        PyGC_Collect();
        GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
        m_Manager.reset();
        // Every view the scripts held is gone with their proxies and the records.
        EXPECT_EQ(ScriptViewBase::GetLiveCount(), m_ViewsBefore);
    }

    // Runs a case function; its result (a new reference), or null after a test failure.
    static PyObject* Run(const char* function) {
        PyObject* result = PyObject_CallMethod(s_Cases, function, nullptr);
        // EXPECT rather than ASSERT, because this function returns a value; callers check for
        // null.
        EXPECT_NE(result, nullptr) << function << "\n" << PendingPyErrorText();
        return result;
    }

    static PyObject* s_Cases;
    std::unique_ptr<GameWorldManager> m_Manager;
    int m_ViewsBefore = 0;
};
PyObject* WorldRecordViews::s_Cases = nullptr;

TEST_F(WorldRecordViews, NotifyListOperationsAndTheirBytes) {
    LogCapture log;
    // Py_XDECREF tolerates a null result from a failed case.
    Py_XDECREF(Run("notify_list"));
    // A value class: it records no call and checks nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(WorldRecordViews, MapServerInfoRecordsByTheirKeys) {
    Py_XDECREF(Run("map_server_info"));
    // The case is expected to leave exactly five records in the manager.
    EXPECT_EQ(m_Manager->GetDBMapServerInfoManager()->GetCount(), 5);
}

// A record's view kept by a script holds its own reference: once its world manager is gone it fails
// its check instead of reaching freed memory.
TEST_F(WorldRecordViews, AKeptMapServerInfoOutlivesItsRecordAsAStaleView) {
    Py_XDECREF(Run("keep_map_server_info"));
    // Assigning a new manager destroys the old one, and with it the record behind the kept view;
    // the new manager is then made current.
    m_Manager = std::make_unique<GameWorldManager>();
    GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
    LogCapture log;
    PyObject* got = Run("kept_map_server_info");
    ASSERT_NE(got, nullptr);
    // The kept view fails with a RuntimeError whose arguments are (0,), as reported by the case's
    // outcome tuple.
    EXPECT_EQ(PyObjectToText(got), "('RuntimeError', (0,))");
    Py_DECREF(got);
    EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Instance)"));
}

TEST_F(WorldRecordViews, MapServerInfoGoesToTheDataServerInKeyOrder) {
    SendLog net;
    Py_XDECREF(Run("map_server_info_saves"));
    // The first record is expected twice, then the second; the second's message fills all 20
    // bytes, so it gets no padding.
    const std::string first = InfoBytes(4, 1, "a", 0, 0);
    const std::string second = InfoBytes(0, 2, std::string(20, 'b'), 300, -2);
    const std::string expected[] = {first, first, second};
    ASSERT_EQ(net.Sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const SentPacket& sent = net.Sent[i];
        // Every send uses route bytes 0, session 0, player index 0xFFFF and kind 2.
        EXPECT_EQ(sent.RouteB, 0);
        EXPECT_EQ(sent.RouteA, 0);
        EXPECT_EQ(sent.SessionID, 0u);
        EXPECT_EQ(sent.PlayerIndex, 0xFFFF);
        EXPECT_EQ(sent.Kind, 2);
        // The typed text carrier: type 38, a 16-bit length of 44, the record byte for byte.
        EXPECT_EQ(sent.Data, std::string("\x26\x2c\x00", 3) + expected[i]);
    }
}

TEST_F(WorldRecordViews, ChangeMapAsksAndTheirViewsGoneStaleWhenCleared) {
    LogCapture log;
    // The case returns how many of its calls failed on stale views; each failure logs exactly one
    // assertion line.
    PyObject* failures = Run("change_map_asks");
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(log.Count("assert fail: (m_Instance)"), PyLong_AsLong(failures));
    // Equal line totals mean the failed assertions are the only log lines.
    EXPECT_EQ(log.Lines().size(), static_cast<size_t>(PyLong_AsLong(failures)));
    // Clearing leaves no asks in the manager.
    EXPECT_EQ(m_Manager->GetBMChangeMapAskCount(), 0);
    Py_DECREF(failures);
}

TEST_F(WorldRecordViews, PublishedMissionsAndTheirViewsGoneStaleWhenCleared) {
    LogCapture log;
    PyObject* failures = Run("mission_pubs");
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(log.Count("assert fail: (m_Instance)"), PyLong_AsLong(failures));
    EXPECT_EQ(log.Lines().size(), static_cast<size_t>(PyLong_AsLong(failures)));
    Py_DECREF(failures);
}

TEST_F(WorldRecordViews, UnboundViewsFailTheirCheck) {
    // The number of rows is not fixed here; each row is (call name, callable).
    PyObject* rows = Run("guard_rows");
    ASSERT_NE(rows, nullptr);
    for (Py_ssize_t i = 0; i < PyList_Size(rows); ++i) {
        PyObject* row = PyList_GetItem(rows, i);
        const std::string callName = PyObjectToText(PyTuple_GetItem(row, 0));
        SCOPED_TRACE(callName);
        LogCapture log;
        // Each callable must fail with the zero RuntimeError, log one assertion line and record
        // its own call name.
        PyObject* result = PyObject_CallNoArgs(PyTuple_GetItem(row, 1));
        ASSERT_EQ(result, nullptr);
        ExpectRuntimeErrorZero();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Instance)"));
        EXPECT_EQ(GetLastCallName(), callName);
    }
    Py_DECREF(rows);
}
} // namespace
