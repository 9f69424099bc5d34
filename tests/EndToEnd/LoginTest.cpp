// A player's road through the running server: the GameServer's login with the saved data, the
// answer with the pool index, the script events, client packets to their script, the kicks, the
// logouts and the save of every player when the server goes down.
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

namespace {
using namespace e2e;

class PlayerRoad : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server)); }

    bool SendLogin(const std::string& payload) {
        TestEnvelope login;
        login.Kind = kKindLogin;
        login.Payload = payload;
        return m_Server.GameServer().Send(login);
    }
    int LogIn(uint32_t index, uint32_t session, const std::string& body) {
        return e2e::LogIn(m_Server, index, session, body);
    }
    bool SendToPlayer(int pool, uint32_t session, uint8_t kind, const std::string& payload) {
        return e2e::SendToPlayer(m_Server, pool, session, kind, payload);
    }

    // Ann at (10, 12) and Ben beside her at (12, 12), logged in one after the other by the scripts that
    // show every player (use with ASSERT_NO_FATAL_FAILURE); their pool indexes come back.
    void LogInAnnThenBen(int& ann, int& ben) {
        m_Server.Write("Script/harness_switches.txt", "initok sight");
        ann = LogIn(1, 0x11, SavedBody(1101, "Ann"));
        ben = LogIn(2, 0x22, SavedBody(1102, "Ben", std::string(), 12));
        ASSERT_GE(ann, 0) << m_Server.Log();
        ASSERT_GE(ben, 0) << m_Server.Log();
        ASSERT_TRUE(SendToPlayer(ann, 0x11, kKindBalance, Bytes({5})));
        ASSERT_TRUE(m_Server.WaitForText("PlayerLogin " + std::to_string(ann) + " "))
            << m_Server.OutputAndLog();
        ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindBalance, Bytes({5})));
    }

    // The refusals the GameServer got so far: {1, reason} on the disconnect road.
    std::vector<int> Refusals() {
        std::vector<int> reasons;
        for (const TestEnvelope& e : ReceivedOfKind(m_Server.GameServer(), kKindDisconnect))
            if (e.Payload.size() == 2 && e.Payload[0] == 1)
                reasons.push_back(static_cast<uint8_t>(e.Payload[1]));
        return reasons;
    }

    ServerHarness m_Server;
};

// The same road on a developer machine: refused grid additions and failed removals are logged.
class PlayerGrid : public PlayerRoad {
protected:
    void SetUp() override {
        m_Server.Write(kDebugMarkerFileName, "");
        PlayerRoad::SetUp();
    }
    // Logout without save: the player is freed at once.
    void LogOutNoSave(int pool, uint32_t session) {
        const size_t before = CountText(m_Server.Log(), "SendToBalanceServerPlayerLogoutNoSaveOKAndClear");
        ASSERT_TRUE(SendToPlayer(pool, session, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
        ASSERT_TRUE(m_Server.WaitForCount("SendToBalanceServerPlayerLogoutNoSaveOKAndClear", before + 1))
            << m_Server.Log();
    }
};
} // namespace

TEST_F(PlayerRoad, LoginAnswersThePoolIndexAndEventsAndClientPacketsReachTheScripts) {
    const int pool = LogIn(7, 0x1234, SavedBody(501, "Alice"));
    ASSERT_GE(pool, 0) << m_Server.Log();
    EXPECT_TRUE(m_Server.WaitForText("玩家登录 index = " + std::to_string(pool) + ", id = 501, accID = acc501"))
        << m_Server.Log();

    // The GameServer's start of the initialisation queues "PlayerLogin" with the pool index.
    ASSERT_TRUE(SendToPlayer(pool, 0x1234, kKindBalance, Bytes({5})));
    ASSERT_TRUE(m_Server.WaitForText("PlayerLogin " + std::to_string(pool) + " ")) << m_Server.OutputAndLog();

    // A registered client packet reaches its function with the pool index, the tick and its record.
    ASSERT_TRUE(SendToPlayer(pool, 0x1234, kKindClient, Bytes({1, 7, 3, 0xE9, 0x03})));
    ASSERT_TRUE(m_Server.WaitForText("ClientPacket " + std::to_string(pool) + " ")) << m_Server.OutputAndLog();
    const std::string out = m_Server.Output();
    const size_t at = out.find("ClientPacket " + std::to_string(pool) + " ");
    const std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find(" 1001"), std::string::npos) << line;
    // The frame's tick: the millisecond clock, passed on bit for bit (negative past 2^31).
    EXPECT_NE(std::stoll(line.substr(line.find(' ', 13) + 1)), 0) << line;

    // A packet of another session is dropped without a kick.
    ASSERT_TRUE(SendToPlayer(pool, 0x9999, kKindClient, Bytes({0xEE, 0xEE})));
    ASSERT_TRUE(m_Server.WaitForText("curPack.SessionID() != curPlayer->GetSessionID()")) << m_Server.Log();
    EXPECT_TRUE(Refusals().empty());

    // A client packet nobody knows kicks its sender with 12.
    ASSERT_TRUE(SendToPlayer(pool, 0x1234, kKindClient, Bytes({0xEE, 0xEE, 1, 2})));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !Refusals().empty(); })) << m_Server.Log();
    EXPECT_EQ(Refusals(), std::vector<int>{12});
    EXPECT_EQ(ReceivedOfKind(m_Server.GameServer(), kKindDisconnect).back().PlayerIndex, 7);
    EXPECT_NE(m_Server.Log().find("Pack Error Kick ip = 10.0.0.7"), std::string::npos) << m_Server.Log();
    // The warehouse password of the saved record shows nowhere.
    EXPECT_EQ(m_Server.OutputAndLog().find("hunter2pw"), std::string::npos);
}

TEST_F(PlayerRoad, LogoutsWithAndWithoutSave) {
    const int a = LogIn(1, 0x11, SavedBody(601, "Bob"));
    const int b = LogIn(2, 0x22, SavedBody(602, "Carol"));
    ASSERT_GE(a, 0) << m_Server.Log();
    ASSERT_GE(b, 0) << m_Server.Log();
    ASSERT_NE(a, b);

    // With save the scripts are told; the player stays until they let it go.
    ASSERT_TRUE(SendToPlayer(a, 0x11, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(m_Server.WaitForText("PlayerDisconnect " + std::to_string(a) + " ")) << m_Server.OutputAndLog();
    EXPECT_NE(m_Server.Log().find("保存此玩家的信息"), std::string::npos);

    // Without save the balance side gets {11} with send flag 1 and the player is freed at once.
    ASSERT_TRUE(SendToPlayer(b, 0x22, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(m_Server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(m_Server.GameServer(), kKindBalance))
            if (e.Payload == Bytes({11}))
                return true;
        return false;
    })) << m_Server.Log();
    for (const TestEnvelope& e : ReceivedOfKind(m_Server.GameServer(), kKindBalance))
        if (e.Payload == Bytes({11})) {
            EXPECT_EQ(e.SendFlag, 1);
            EXPECT_EQ(e.SessionID, 0x22u);
            EXPECT_EQ(e.PlayerIndex, 2);
        }
    EXPECT_NE(m_Server.Log().find("602 SendToBalanceServerPlayerLogoutNoSaveOKAndClear"), std::string::npos);
    // The freed slot takes the next login.
    EXPECT_EQ(LogIn(3, 0x33, SavedBody(603, "Dave")), b) << m_Server.Log();
}

TEST_F(PlayerRoad, BrokenSavedDataIsRefusedWithItsReasonAndNobodyIsCreated) {
    struct Case {
        const char* Name;
        std::string Payload;
        int Reason;
    };
    const std::string body = SavedBody(701, "Eve");
    std::string lying = body;
    lying.replace(kRecordLength, 4, Bytes({0xFF, 0xFF, 0, 0})); // 65535 items in a list of none
    const Case cases[] = {
        {"flag byte set", LoginPayload(11, 0x51, body, Account(701), 1), 99},
        {"CRC mismatch", LoginPayload(12, 0x52, body, Account(701), 0, false), 99},
        {"count past the end", LoginPayload(13, 0x53, lying, Account(701)), 99},
        {"record cut short", LoginPayload(14, 0x54, body.substr(0, 500), Account(701)), 99},
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(SendLogin(c.Payload)) << c.Name;
        ++expected;
        ASSERT_TRUE(m_Server.WaitUntil([&] { return Refusals().size() >= expected; })) << c.Name << m_Server.Log();
        EXPECT_EQ(Refusals().back(), c.Reason) << c.Name;
    }
    EXPECT_TRUE(ReceivedOfKind(m_Server.GameServer(), kKindLogin).empty()) << "no login was answered";
    // The refused CRC data went to a dump file for the operators.
    const std::string dumps = m_Server.Folder() + "/UserLogs";
    ASSERT_TRUE(fs::is_directory(dumps));
    EXPECT_EQ(std::distance(fs::directory_iterator(dumps), fs::directory_iterator()), 2);
    // The server goes on: a good login is answered.
    EXPECT_GE(LogIn(15, 0x55, body), 0) << m_Server.Log();
}

namespace {
// Frank and Grace log in; the save files of what the server did with them are read back as blobs of
// the logout's form. Use with ASSERT_NO_FATAL_FAILURE.
struct FrankAndGrace {
    const std::string Bodies[2] = {SavedBody(801, "Frank"), SavedBody(802, "Grace")};
    const char* Names[2] = {"801_Frank.mdat", "802_Grace.mdat"};

    void LogIn(ServerHarness& server) const {
        ASSERT_GE(e2e::LogIn(server, 21, 0x81, Bodies[0]), 0) << server.Log();
        ASSERT_GE(e2e::LogIn(server, 22, 0x82, Bodies[1]), 0) << server.Log();
    }
    void ExpectSaveFiles(ServerHarness& server) const {
        const std::string folder = server.Folder() + "/save/" + server.Process() + "_Save/";
        for (int i = 0; i < 2; ++i) {
            std::string blob;
            ASSERT_TRUE(ReadWholeFile(folder + Names[i], blob)) << Names[i] << "\n" << server.Log();
            ASSERT_GT(blob.size(), 8u);
            EXPECT_EQ(blob.substr(0, 3), Bytes({80, 2, 0})) << Names[i];
            const std::string body = blob.substr(8);
            const uint32_t crc = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
            EXPECT_EQ(U32(blob, 3), crc) << Names[i];
            EXPECT_EQ(blob[7], 0);
            // The player stood where it was saved: what came in goes out byte for byte.
            EXPECT_EQ(body, Bodies[i]) << Names[i];
        }
        EXPECT_NE(server.Log().find("Saving Players OK!"), std::string::npos) << server.Log();
    }
};
} // namespace

TEST_F(PlayerRoad, ASignalSavesEveryPlayerOnlineAsAReadableBlob) {
    const FrankAndGrace players;
    ASSERT_NO_FATAL_FAILURE(players.LogIn(m_Server));
    m_Server.Signal(SIGTERM);
    ASSERT_EQ(m_Server.WaitExit(), 0) << m_Server.OutputAndLog();
    ASSERT_NO_FATAL_FAILURE(players.ExpectSaveFiles(m_Server));
}

// Stop clears the world: the players online are saved to the same files first, and the log says so
// before the world goes.
TEST_F(PlayerRoad, StopSavesEveryPlayerOnlineBeforeTheWorldIsCleared) {
    const FrankAndGrace players;
    ASSERT_NO_FATAL_FAILURE(players.LogIn(m_Server));
    ASSERT_TRUE(m_Server.Control("stop"));
    ASSERT_TRUE(m_Server.WaitForText("Server Stop OK!")) << m_Server.Log();
    ASSERT_NO_FATAL_FAILURE(players.ExpectSaveFiles(m_Server));
    const std::string log = m_Server.Log();
    const size_t said = log.find("Stop with 2 players online: saving them before the world is cleared");
    const size_t saved =
        log.find("Start Saving Player Data To save/" + m_Server.Process() + "_Save, count = 2");
    ASSERT_NE(said, std::string::npos) << log;
    ASSERT_NE(saved, std::string::npos) << log;
    EXPECT_LT(said, saved);
    EXPECT_LT(log.find("Saving Players OK!"), log.find("Clear GameWorld..."));
}

// Players stand on their copy's grid from their login; Stop takes them off before the copies go, so
// after Start the pooled players are placed on the new grid and leave it again without a refusal.
TEST_F(PlayerGrid, AfterStopAndStartLoginsStandOnTheNewGridWithNothingLeftOfTheOld) {
    const std::string ann = SavedBody(901, "Ann");
    ASSERT_GE(LogIn(1, 0x11, ann), 0) << m_Server.Log();
    ASSERT_GE(LogIn(2, 0x22, SavedBody(902, "Ben")), 0) << m_Server.Log();

    const size_t firstInits = CountText(m_Server.Output(), "InitGameWorld ");
    ASSERT_TRUE(m_Server.Control("stop"));
    ASSERT_TRUE(m_Server.WaitForText("Server Stop OK!")) << m_Server.Log();
    ASSERT_TRUE(m_Server.Control("start"));
    ASSERT_TRUE(m_Server.WaitForCount("Starting Threads...OK", 2)) << m_Server.Log();
    ASSERT_TRUE(m_Server.GameServer().WaitForConnection(Ms(20000)));
    // The new copies' first frame: the scripts declare the server ready again.
    ASSERT_TRUE(
        m_Server.WaitUntil([&] { return CountText(m_Server.Output(), "InitGameWorld ") > firstInits; }))
        << m_Server.OutputAndLog();

    const int again = LogIn(3, 0x33, ann);
    ASSERT_GE(again, 0) << m_Server.Log();
    const int cid = LogIn(4, 0x44, SavedBody(903, "Cid"));
    ASSERT_GE(cid, 0) << m_Server.Log();
    LogOutNoSave(again, 0x33);
    LogOutNoSave(cid, 0x44);
    // The freed slots take the next logins, on the same tile.
    EXPECT_GE(LogIn(5, 0x55, SavedBody(904, "Dee")), 0) << m_Server.Log();

    const std::string log = m_Server.Log();
    EXPECT_EQ(log.find("CGameMapObj::AddObj"), std::string::npos) << log;
    EXPECT_EQ(log.find("CGameMapObj::DeleteObj delete failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("duplicate"), std::string::npos) << log;
}

namespace {
// A client's move (5/1) from one tile to another.
std::string MoveBytes(uint16_t fromX, uint16_t fromY, uint16_t toX, uint16_t toY) {
    std::string move = Bytes({5, 1});
    for (uint16_t v : {fromX, fromY, toX, toY})
        move.append(reinterpret_cast<const char*>(&v), sizeof(v));
    return move + std::string(4, '\0');
}

// The client records of that command the GameServer was given for the player with that index.
std::vector<std::string> ClientRecords(TestGameServer& server, uint16_t index, uint8_t cmd, uint8_t subCmd) {
    std::vector<std::string> found;
    for (const TestEnvelope& e : ReceivedOfKind(server, kKindClient))
        if (e.PlayerIndex == index && e.Payload.size() >= 2 && static_cast<uint8_t>(e.Payload[0]) == cmd &&
            static_cast<uint8_t>(e.Payload[1]) == subCmd)
            found.push_back(e.Payload);
    return found;
}

// How many appearance records (4/52) of that player, standing at x, the client was shown.
size_t Shown(TestGameServer& server, uint16_t index, uint32_t id, uint16_t x) {
    size_t count = 0;
    for (const std::string& r : ClientRecords(server, index, 4, 52)) {
        uint16_t posX = 0;
        std::memcpy(&posX, r.data() + 40, sizeof(posX));
        count += r.size() >= 162 && U32(r, 2) == id && posX == x;
    }
    return count;
}

// How many player disappearance records (4/5) naming that player the client was given.
size_t Hidden(TestGameServer& server, uint16_t index, uint32_t id) {
    size_t count = 0;
    for (const std::string& r : ClientRecords(server, index, 4, 5))
        for (size_t i = 0; i < static_cast<uint8_t>(r[2]) && 3 + 4 * i + 4 <= r.size(); ++i)
            count += U32(r, 3 + 4 * i) == id;
    return count;
}
} // namespace

// The login scripts show a player (visible, sight refreshed) and a client's move puts its player where
// it asks: the players stand on the real copy's grid, so each client is shown the other, a move out of
// sight hides the mover, a move back shows it where it stands, and a logout hides it again.
TEST_F(PlayerRoad, PlayersNextToEachOtherAreShownToEachOtherAndMovesAndLogoutsFollow) {
    TestGameServer& gs = m_Server.GameServer();
    int ann = -1;
    int ben = -1;
    ASSERT_NO_FATAL_FAILURE(LogInAnnThenBen(ann, ben));
    ASSERT_TRUE(
        m_Server.WaitUntil([&] { return Shown(gs, 1, 1102, 12) == 1 && Shown(gs, 2, 1101, 10) == 1; }))
        << m_Server.OutputAndLog();
    const std::string appear = ClientRecords(gs, 1, 4, 52).front();
    EXPECT_STREQ(appear.c_str() + 6, "Ben");
    EXPECT_EQ(static_cast<uint8_t>(appear[39]), 0) << "saved with no HP";

    // Out of sight: 28 tiles east is past the zones a sight of 16 scans.
    ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindClient, MoveBytes(12, 12, 35, 12)));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Hidden(gs, 1, 1102) == 1 && Hidden(gs, 2, 1101) == 1; }))
        << m_Server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindClient, MoveBytes(35, 12, 13, 12)));
    ASSERT_TRUE(
        m_Server.WaitUntil([&] { return Shown(gs, 1, 1102, 13) == 1 && Shown(gs, 2, 1101, 10) == 2; }))
        << m_Server.OutputAndLog();

    // A logout takes Ben off the grid; Ann's next sight refresh hides him.
    ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Hidden(gs, 1, 1102) == 2; })) << m_Server.OutputAndLog();

    for (const TestEnvelope& e : ReceivedOfKind(gs, kKindClient))
        EXPECT_GE(e.Payload.size(), 2u) << "an empty record went to the client of " << e.PlayerIndex;
    EXPECT_TRUE(Refusals().empty());
}

// Two players in each other's sight on short sight ticks: the time the player controller's sight
// passes take adds up in the map's "PlayerSightRefresh" record, which the scripts read.
TEST(PlayerSight, TheSightPassesTimeAddsUpInTheMapsRecord) {
    ServerHarness server;
    server.SetSetting("labPlayerNPCSyn", "0");
    server.SetSetting("labPlayerSyn", "0");
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "sighttime"));
    const int ann = e2e::LogIn(server, 1, 0x11, SavedBody(1101, "Ann"));
    const int ben = e2e::LogIn(server, 2, 0x22, SavedBody(1102, "Ben", std::string(), 12));
    ASSERT_GE(ann, 0) << server.Log();
    ASSERT_GE(ben, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, ann, 0x11)) << server.OutputAndLog();
    ASSERT_TRUE(Welcome(server, ben, 0x22)) << server.OutputAndLog();
    // A world second's script prints the record; a minute of passes every frame takes well over a
    // millisecond.
    const auto timed = [&] {
        std::istringstream lines(server.Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("sight time ", 0) == 0 && std::stoll(line.substr(11)) > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(server.WaitUntil(timed, Ms(60000))) << server.OutputAndLog();
}

// Client packets that reach the server in bursts (many frames to one read of the network library)
// each reach the move script once, in the order the client sent them.
TEST_F(PlayerRoad, ABurstOfMovesReachesTheScriptOnceEachAndInOrder) {
    TestGameServer& gs = m_Server.GameServer();
    int ann = -1;
    int ben = -1;
    ASSERT_NO_FATAL_FAILURE(LogInAnnThenBen(ann, ben));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Shown(gs, 1, 1102, 12) == 1; })) << m_Server.OutputAndLog();

    constexpr int kMoves = 300;
    std::vector<uint16_t> sent;
    uint16_t at = 12;
    for (int i = 0; i < kMoves; ++i) {
        const uint16_t to = static_cast<uint16_t>(13 + i % 3);
        ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindClient, MoveBytes(at, 12, to, 12)));
        sent.push_back(to);
        at = to;
    }
    // Out of sight last: once Ann is told, every move before it has run.
    ASSERT_TRUE(SendToPlayer(ben, 0x22, kKindClient, MoveBytes(at, 12, 35, 12)));
    sent.push_back(35);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Hidden(gs, 1, 1102) == 1; })) << m_Server.OutputAndLog();

    std::vector<uint16_t> seen;
    const std::string prefix = "PlayerMove " + std::to_string(ben) + " ";
    const std::string out = m_Server.Output();
    for (size_t pos = out.find(prefix); pos != std::string::npos; pos = out.find(prefix, pos + 1))
        seen.push_back(static_cast<uint16_t>(std::stoi(out.substr(pos + prefix.size()))));
    EXPECT_EQ(seen, sent);
    EXPECT_TRUE(Refusals().empty());
}

namespace {
// A developer machine (the debug marker) where every login writes the backup: the refused logins
// leave their dumps, and a restart restores the backup with its hex lines.
class RefusedLoginDumps : public ::testing::Test {
protected:
    void SetUp() override {
        m_Server.Write(kDebugMarkerFileName, "");
        m_Server.SetSetting("chkSaveOnLogin", "1");
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server));
    }
    size_t Refused() {
        return StartingWith(m_Server, kKindDisconnect, Bytes({1, 99})).size();
    }
    std::vector<std::string> Dumps() const {
        std::vector<std::string> names;
        if (fs::is_directory(m_Server.Folder() + "/UserLogs"))
            for (const auto& entry : fs::directory_iterator(m_Server.Folder() + "/UserLogs"))
                names.push_back(entry.path().string());
        return names;
    }

    ServerHarness m_Server{"harness", "Dumps" + std::to_string(getpid()) + "_1"};
};
} // namespace

// Eve's saved data carries her warehouse password: the dump of her refused data hides it and keeps
// every other byte, at most 100 dumps are kept, and the backup's hex lines hide it too.
TEST_F(RefusedLoginDumps, TheWarehousePasswordStaysOutOfDumpsAndHexLinesAndTheDumpsAreBounded) {
    const std::string body = SavedBody(701, "Eve");
    const size_t password = body.find("hunter2pw");
    ASSERT_NE(password, std::string::npos);
    const struct {
        const char* Name;
        std::string Payload;
    } cases[] = {
        {"flag byte set", LoginPayload(11, 0x51, body, Account(701), 1)},
        {"CRC mismatch", LoginPayload(12, 0x52, body, Account(701), 0, false)},
    };
    std::vector<std::string> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestEnvelope login;
        login.Kind = kKindLogin;
        login.Payload = c.Payload;
        ASSERT_TRUE(m_Server.GameServer().Send(login));
        ASSERT_TRUE(m_Server.WaitUntil([&] { return Refused() == seen.size() + 1; })) << m_Server.Log();
        std::vector<std::string> now = Dumps();
        ASSERT_EQ(now.size(), seen.size() + 1);
        std::string path;
        for (const std::string& name : now)
            if (std::find(seen.begin(), seen.end(), name) == seen.end())
                path = name;
        seen = now;
        std::string dumped;
        ASSERT_TRUE(ReadWholeFile(path, dumped));
        tagMapServerPlayerLogin sent;
        ASSERT_GT(sent.ReadData(c.Payload.data(), static_cast<int>(c.Payload.size())), 0);
        // The password's 15 bytes are masked, everything else is the data as it came.
        std::string expected = sent.Data;
        expected.replace(5 + password, 15, std::string(15, '*'));
        EXPECT_EQ(dumped, expected);
        EXPECT_EQ(dumped.find("hunter2pw"), std::string::npos);
        EXPECT_TRUE(m_Server.WaitForText("Dump to file:")) << m_Server.Log();
        EXPECT_NE(m_Server.Log().find("/UserLogs/" + fs::path(path).filename().string()), std::string::npos);
    }

    // A flood of refused logins: the 101st finds 100 dumps and is not written, said once.
    const std::string flagged = cases[0].Payload;
    for (int i = 0; i < 99; ++i) {
        TestEnvelope login;
        login.Kind = kKindLogin;
        login.Payload = flagged;
        ASSERT_TRUE(m_Server.GameServer().Send(login));
    }
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Refused() == 101; }, Ms(60000))) << m_Server.Log();
    EXPECT_EQ(Dumps().size(), 100u);
    EXPECT_TRUE(m_Server.WaitForText("not dumped")) << m_Server.Log();
    EXPECT_EQ(m_Server.Count("UserLogs holds 100 files, "), 1u);
    EXPECT_EQ(m_Server.Count("no more dumps are written (at most 100 files, 67108864 bytes)"), 1u);
    EXPECT_EQ(m_Server.Count("not dumped"), 1u);

    // Eve online is in the backup; after a hard kill the restore shows its record and its resend in
    // hex, the password masked.
    ASSERT_GE(e2e::LogIn(m_Server, 1, 0x11, body), 0) << m_Server.Log();
    ASSERT_TRUE(m_Server.WaitForText("RealTimeBackup OK!")) << m_Server.Log();
    m_Server.Kill();
    fs::remove(m_Server.ControlSocket());
    ASSERT_TRUE(m_Server.Launch());
    ASSERT_TRUE(m_Server.WaitForStartedUp()) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.Control("start"));
    ASSERT_TRUE(m_Server.WaitForText("sendPack.GetBuffer()=")) << m_Server.Log();
    const std::string log = m_Server.Log();
    std::string masked;
    for (int i = 0; i < 15; ++i)
        masked += "** ";
    for (const char* head : {"sendPack.SaveStream.StreamData.GetBuffer()=", "sendPack.GetBuffer()="}) {
        const size_t at = log.find(head);
        ASSERT_NE(at, std::string::npos) << head;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(masked), std::string::npos) << line;
    }
    EXPECT_EQ(m_Server.OutputAndLog().find("hunter2pw"), std::string::npos);
    EXPECT_EQ(log.find("68 75 6E 74 65 72 32 70 77"), std::string::npos);
}
