// The server-record views as the server scripts see them: every record of the server packet table
// has its view and its module function, and a view reads the record the parser read last.
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "tests/support/ScriptCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

// The interpreter's leak suppressions come with ScriptModuleTest.cpp, in the same program.

namespace {
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string Le(uint32_t value, int width) {
    std::string out;
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Fixed(const std::string& text, size_t size) { return (text + std::string(size, '\0')).substr(0, size); }

class ServerRecordViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        ASSERT_TRUE(engine->IsReady());
        if (!PyDict_GetItemString(PyImport_GetModuleDict(), "_IPY_GameWorld1"))
            RegPythonInterface(engine);
        const char* data = std::getenv("MAPSERVER_TEST_DATA");
        ASSERT_NE(data, nullptr);
        s_Cases = ImportScriptCases((std::string(data) + "/ScriptModules").c_str(), "server_record_cases");
        ASSERT_NE(s_Cases, nullptr);
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    // The repr of what the expression answers, or the Python error.
    static std::string Read(const std::string& expression) {
        PyObject* result = PyObject_CallMethod(s_Cases, "read", "s", expression.c_str());
        if (!result)
            return "error: " + PendingPyErrorText();
        const std::string text = PyObjectToText(result);
        Py_DECREF(result);
        return text;
    }

    static PyObject* s_Cases;
};
PyObject* ServerRecordViews::s_Cases = nullptr;
} // namespace

TEST_F(ServerRecordViews, EveryRecordHasItsViewAndItsFunction) {
    PyObject* shape = PyObject_CallMethod(s_Cases, "shape", nullptr);
    ASSERT_NE(shape, nullptr) << PendingPyErrorText();
    // 43 packets and the three records nested in their lists; one getter per field.
    EXPECT_EQ(PyObjectToText(shape), "(46, 131, 46)");
    Py_DECREF(shape);
}

TEST_F(ServerRecordViews, TheViewsReadTheLastRecordParsed) {
    const std::string warFB = Le(31, 4) + Bytes({4}) + Fixed("Oak", 33) + Le(32, 4) + Bytes({5}) + Fixed(std::string(40, 'V'), 33);
    const std::string warFB2 = Le(41, 4) + Bytes({6}) + Fixed("Elm", 33) + Le(42, 4) + Bytes({7}) + Fixed("Ash", 33);
    const struct {
        std::string Packet;
        std::string Expression;
        std::string Expected;
    } cases[] = {
        // Fixed texts keep at most their size less one; 32-bit integers are signed.
        {Bytes({1, 1}) + std::string(30, 'D'), "r.IPY_MOnDay().GetTime()", "'" + std::string(29, 'D') + "'"},
        {Bytes({1, 7}) + Le(static_cast<uint32_t>(-5), 4), "r.IPY_MExpRateChange().GetExpRate()", "-5"},
        {Bytes({2, 1}) + Le(7, 4) + Le(8, 4) + Bytes({2, 30}), "(r.IPY_MTeamRefresh().GetTeamID(), r.IPY_MTeamRefresh().GetTeamLV())", "(8, 30)"},
        // Integer lists: an element by index, 0 outside the list.
        {Bytes({1, 8}) + Le(9, 4) + Bytes({1, 0, 2}) + Le(1001, 4) + Le(1002, 4),
         "[r.IPY_MActiveEvent().GetMapList(i) for i in (1, 2, -1)]", "[1002, 0, 0]"},
        // Counted texts: the broadcast message and the appendix up to their first zero byte, blocks whole.
        {Bytes({1, 19}) + Le(5, 2) + "hi" + Bytes({0}) + "yo", "r.IPY_MBroadcastMsg().GetMsg()", "'hi'"},
        {Bytes({1, 22}) + Le(4, 4) + "a" + Bytes({0}) + "b" + Bytes({0}), "r.IPY_MGeneralPack().GetData()", "b'a\\x00b\\x00'"},
        {Bytes({1, 23}) + Bytes({3}) + "Kay", "r.IPY_MUpdatePlayerName().GetNewName()", "b'Kay'"},
        {Bytes({4, 5}) + Le(1, 4) + Le(2, 4) + Le(3, 4) + Bytes({4}) + "ok" + Bytes({0, 'x'}),
         "r.IPY_PlayerCoinToGold().GetAppendix()", "'ok'"},
        // Lists of records: the element is copied into its record's one view.
        {Bytes({5, 2}) + Le(2, 2) + Le(11, 4) + Bytes({3}) + Le(12, 4) + Bytes({9}),
         "(r.IPY_GMFamilyTechInfo().GetTechInfoList(1).GetTechID(), r.IPY_GMTechInfo().GetTechLV())", "(12, 9)"},
        {Bytes({6, 1}) + Le(5, 4) + Le(1, 2) + Le(6, 4) + Le(70, 4) + Le(8, 4),
         "[(f.GetPlayerID(), f.GetFriendValue(), f.GetFriendLV()) for f in [r.IPY_MFriendInfo().GetFriend(0)]]",
         "[(6, 70, 8)]"},
        {Bytes({8, 2}) + Bytes({2}) + warFB + warFB2,
         "[(f.GetFamilyID(), f.GetFamilyName(), f.GetVSFamilyLV(), len(f.GetVSFamilyName())) for f in "
         "[r.IPY_MInitFamilyWarFB().GetFamilyFB(0)]]",
         "[(31, 'Oak', 5, 32)]"},
        {Bytes({8, 2}) + Bytes({2}) + warFB + warFB2,
         "(r.IPY_MInitFamilyWarFB().GetFamilyFB(1).GetVSFamilyName(), r.IPY_MInitFamilyWarFB().GetFamilyFB(2).GetFamilyID())",
         "('Ash', 0)"},
        {Bytes({9, 2}) + Bytes({3, 1}) + "a" + Bytes({2}) + "pw",
         "(r.IPY_GMMergeQueryNewAccountResult().GetResult(), r.IPY_GMMergeQueryNewAccountResult().GetAccount())",
         "(3, b'a')"},
    };
    ServerPythonPacketParse parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expression);
        ASSERT_EQ(parser.OnRecvPacket(0, c.Packet.data(), static_cast<int>(c.Packet.size())), 1);
        EXPECT_EQ(Read(c.Expression), c.Expected);
    }
    // Each module function answers its one record, a different one per type; the next packet of a
    // type replaces what its view reads.
    EXPECT_EQ(Read("(int(r.GettagMOnHour()) == int(r.GettagMOnHour()), int(r.GettagMOnHour()) != int(r.GettagMOnDay()))"),
              "(True, True)");
    const std::string later = Bytes({2, 1}) + Le(7, 4) + Le(99, 4) + Bytes({1, 2});
    ASSERT_EQ(parser.OnRecvPacket(0, later.data(), static_cast<int>(later.size())), 1);
    EXPECT_EQ(Read("r.IPY_MTeamRefresh().GetTeamID()"), "99");
}
