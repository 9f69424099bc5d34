// A client packet from the player's queue to its script function, and the roads that kick instead.
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/ClientDispatch/ClientRoadFixture.h"
#include "tests/Records/ByteWriter.h"

#include <Python.h>

#include <cstdlib>
#include <string>

namespace {
// The record the script sees is 10, 20, 30 and 40, then -1, because 0xFFFFFFFF is read back as a
// signed value. That is 2 header bytes, 8 bytes of U16 fields and a 4-byte U32: 14 bytes in all.
const std::string kMove = ByteWriter().U8(5).U8(1).U16(10).U16(20).U16(30).U16(40).U32(0xFFFFFFFF).Bytes();

// The extra bytes trail a complete record. The tests use 0 for a record that reads and 1 for one
// that fails to read.
std::string Login(const std::string& password, int extraBytes) {
    return ByteWriter()
               .U8(1)
               .U8(1)
               .U8(0)
               .Chars("acc", 65)
               .Chars(password, 33)
               .U32(1)
               .U8(1)
               .Chars("m", 18)
               .Chars("a", 20)
               .U32(2)
               .Chars("t", 20)
               .U8(0)
               .U32(0xFFFFFFFF)
               .U8(0)
               .U16(2)
               .Text("xy")
               .Bytes() +
           std::string(static_cast<size_t>(extraBytes), '\x09');
}

using ClientPacketRoad = ClientRoad;

// The three packets take three different roads: a move, a login and a header-only packet. Each
// reaches its own script function, in queue order.
TEST_F(ClientPacketRoad, RegisteredPacketReachesItsScriptWhichReadsTheView) {
    m_Queue.push_back({7, kMove});
    m_Queue.push_back({8, Login("pw", 0)});
    m_Queue.push_back({8, std::string("\x1A\x07", 2)}); // a header-only packet
    const uint32_t tick = 0x80000005u; // past 2^31: the script sees the same bits as a signed value
    Pump(tick);
    // Pump only queues the asks. No script runs until ProcessFrame.
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerInputQueue), 3);
    EXPECT_TRUE(s_Loader->ProcessFrame(tick, 1, 0, 0));
    // The tick 0x80000005 is 2147483653, which as a signed 32-bit value is 2147483653 − 4294967296
    // = −2147483643. The login's U32 reaches the script unsigned.
    EXPECT_EQ(TakeCalls(), "[('move', 7, -2147483643, 10, 20, 30, 40, -1), "
                           "('login', 8, 'acc', 'pw', 4294967295, 'xy'), ('beginvs', 8)]");
    EXPECT_TRUE(m_Players.Kicks.empty());
    tagIniScript* entry = s_Loader->FindScriptEntry(ScriptPath(), "OnPlayerMove");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->LastRunText, "3 = PlayerInput");
    EXPECT_GE(entry->RunCount, 1);
}

// An ask remembers its registration entry; registrations read again in the meantime free that entry,
// and the ask finds the new one by its script and function instead.
TEST_F(ClientPacketRoad, AnAskQueuedBeforeTheRegistrationsAreReadAgainRunsUnderTheNewEntry) {
    // The move is queued against the old entry before the configuration is read again.
    m_Queue.push_back({7, kMove});
    Pump(5);
    const std::string data = std::getenv("MAPSERVER_TEST_DATA");
    ASSERT_TRUE(s_Loader->LoadScriptConfig("", data + "/client/Script.ini", data + "/client/Script/"));
    EXPECT_TRUE(s_Loader->ProcessFrame(5, 1, 0, 0));
    EXPECT_EQ(TakeCalls(), "[('move', 7, 5, 10, 20, 30, 40, -1)]");
    tagIniScript* entry = s_Loader->FindScriptEntry(ScriptPath(), "OnPlayerMove");
    ASSERT_NE(entry, nullptr);
    // A RunCount of exactly 1 shows the ask ran under the freshly loaded entry. The old entry had
    // already run in the earlier test on the shared loader.
    EXPECT_EQ(entry->RunCount, 1);
    EXPECT_EQ(entry->LastRunText, "1 = PlayerInput");
}

// Each case pairs a name with a packet that the handler table refuses at dispatch time.
struct Refused {
    const char* Name;
    std::string Packet;
};
// Test names come from the case name; the default printer would dump the struct's bytes, pointers included.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.Name; }

class RefusedPacket : public ClientRoad, public ::testing::WithParamInterface<Refused> {};

// Every refused packet kicks at once with reason 12, logs its hex dump, and queues nothing for the
// script.
TEST_P(RefusedPacket, KicksWithReason12AndTheHexDump) {
    const Refused& c = GetParam();
    RoadLog log;
    m_Queue.push_back({7, c.Packet});
    Pump(50);
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 12}}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameControlerManager::OnError, PlayerIndex = 7, data = " +
                                               HexDump(c.Packet.data(), c.Packet.size())));
    // The account and address come from FakePlayers::Add(7).
    EXPECT_TRUE(log.Has(LogLevel::Warning, "acc7|Pack Error Kick ip = 10.0.0.7"));
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerInputQueue), 0);
}

// The cases run from empty and one-byte packets, which are shorter than the two-byte header, to
// unknown groups and unknown types within known groups.
INSTANTIATE_TEST_SUITE_P(
    Packets, RefusedPacket,
    ::testing::Values(Refused{"Empty", ""}, Refused{"OneByte", std::string("\x05", 1)},
                      Refused{"GroupZero", std::string("\x00\x01", 2)}, Refused{"Group28", "\x1C\x01\x02"},
                      Refused{"Group51", "\x33\x0C"}, Refused{"Group3Type253", "\x03\xFD"},
                      Refused{"Group26Type10", "\x1A\x0A"}, Refused{"Group50Type1", "\x32\x01"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.Name); });

// A huge packet would otherwise write a line three times its size and stall the frame.
TEST_F(ClientPacketRoad, ARefusedPacketShowsAtMostItsFirst1024BytesAndItsLength) {
    RoadLog log;
    // With 5000 bytes, only the first 1024 are dumped and the full length is appended.
    std::string huge(5000, '\x5A');
    huge[0] = '\x1C'; // no such group
    m_Queue.push_back({7, huge});
    Pump(50);
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 12}}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameControlerManager::OnError, PlayerIndex = 7, data = " +
                                               HexDump(huge.data(), 1024) + " ... (5000 bytes)"));
}

TEST_F(ClientPacketRoad, UnreadablePacketKicksWithReason14WithoutItsScript) {
    RoadLog log;
    // Thirteen bytes cut off the last byte of the U32, so the record cannot be read.
    const std::string shortMove = kMove.substr(0, 13);
    m_Queue.push_back({7, shortMove});
    Pump(60);
    EXPECT_TRUE(m_Players.Kicks.empty()) << "the handler table queues without reading";
    // The read happens only when the frame runs the ask. Then the kick uses reason 14 and the
    // script is never called.
    s_Loader->ProcessFrame(60, 1, 0, 0);
    EXPECT_EQ(TakeCalls(), "[]");
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 14}}));
    // 1007 is the PlayerID that Add gives index 7.
    EXPECT_TRUE(
        log.Has(LogLevel::Notice, "LoginControler::OnPlayerPackError,playerIndex = 7, playerId = 1007, "
                                  "MapServerKick pack = " +
                                      HexDump(shortMove.data(), shortMove.size())));
}

TEST_F(ClientPacketRoad, UnreadableLoginHidesThePasswordInEveryLine) {
    RoadLog log;
    // One trailing byte makes the login unreadable at script time.
    m_Queue.push_back({8, Login("Hunter2!", 1)});
    Pump(61);
    s_Loader->ProcessFrame(61, 1, 0, 0);
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{8, 14}}));
    EXPECT_EQ(log.Count("Error in tagCPlayerLogin : "), 1);
    EXPECT_EQ(log.Count("MapServerKick pack = 01 01 00 61 63 63 "), 1);
    // No captured line may hold the password's bytes as hex, neither the error line nor the kick
    // dump.
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.Text.find(HexDump("Hunter2!", 8)), std::string::npos) << line.Text;
}

TEST_F(ClientPacketRoad, UnregisteredKnownPacketIsDroppedWithoutATrace) {
    RoadLog log;
    // The packet is known to the handler table but registered to no script, so it is dropped
    // without a kick or a log line.
    m_Queue.push_back({7, std::string("\x04\x01\x01\x00\x00\x00\x00", 7)});
    Pump(70);
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerInputQueue), 0);
    s_Loader->ProcessFrame(70, 1, 0, 0);
    EXPECT_EQ(TakeCalls(), "[]");
    EXPECT_TRUE(m_Players.Kicks.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ClientPacketRoad, AskOfALoggedOffPlayerIsDroppedBeforeItsPacketIsRead) {
    // Player 9 is added as offline.
    m_Players.Add(9, true);
    // Even the unreadable short move does not kick: an offline player's asks are dropped before
    // their packets are read.
    m_Queue.push_back({9, kMove.substr(0, 13)});
    m_Queue.push_back({9, kMove});
    Pump(80);
    s_Loader->ProcessFrame(80, 1, 0, 0);
    EXPECT_EQ(TakeCalls(), "[]");
    EXPECT_TRUE(m_Players.Kicks.empty());
}

TEST_F(ClientPacketRoad, FailingScriptIsReportedAndTheNextAskRuns) {
    RoadLog log;
    // This packet runs OnFails, which fails. Player 8's move behind it must still run at tick 90.
    m_Queue.push_back({7, std::string("\x01\x03\x00", 3)});
    m_Queue.push_back({8, kMove});
    Pump(90);
    s_Loader->ProcessFrame(90, 1, 0, 0);
    EXPECT_EQ(log.CountScript("Func : " + ScriptPath() + " , OnFails Failed!"), 1);
    EXPECT_EQ(TakeCalls(), "[('move', 8, 90, 10, 20, 30, 40, -1)]");
}
} // namespace

namespace {
// PyObject_HasAttrString returns 1 when the attribute exists and 0 otherwise.
bool ModuleHas(PyObject* module, const char* name) {
    return PyObject_HasAttrString(module, name) == 1;
}

TEST_F(ClientPacketRoad, ScriptModuleOffersTheViewsAndModuleFunctions) {
    PyObject* module = PyImport_ImportModule("_IPY_ClientToServer");
    ASSERT_NE(module, nullptr);
    for (const char* name :
         {"GettagCPlayerLogin", "new_IPY_CPlayerLogin", "delete_IPY_CPlayerLogin",
          "IPY_CPlayerLogin_GetPassword", "IPY_CPlayerLogin_GetExtra", "GettagCAccessLogin",
          "IPY_CAccessLogin_GetAccessToken", "GettagGetNewGuyCountBackwardsAward",
          "IPY_GetNewGuyCountBackwardsAward_GetType", "IPY_CCheckSecurityCard_GetPosList",
          "GettagCAreaObjInfo", "IPY_CClickObjGetInfo_GetObjID", "GettagCJump", "IPY_CJump_GetEndPosY",
          "IPY_CPlayerStopMove_GetWorldTick"})
        EXPECT_TRUE(ModuleHas(module, name)) << name;
    // The module must not offer this getter.
    EXPECT_FALSE(ModuleHas(module, "IPY_CCheckSecurityCard_GetReserved"));
    // The module function hands out the static instance as an object the script does not own.
    PyObject* instance = PyObject_CallMethod(module, "GettagCPlayerMove", nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, Py_None);
    // PyObject_CallMethod returned a new reference, so it is released here.
    Py_DECREF(instance);
    Py_DECREF(module);
}
} // namespace
