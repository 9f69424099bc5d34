// Instances and the family war through the real server: the GameServer pairs families with the
// first copies, an arrival finds its family's copy, a login back into an instance is taken only
// while the instance lists the player, and the scripts' billboard, GameServer notices and war
// result go out byte for byte.
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/EndToEnd/FamilyWarKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace e2e;

// The client's family-war request (15/11) that names a case of HarnessInstance.py.
std::string CaseBytes(uint32_t number, const std::string& text) {
    std::string name = text;
    name.resize(33, '\0');
    return Bytes({15, 11}) + Le(number, 4) + name;
}

// Sends the case as the player's client and waits for the script's line "fb <case> <number> ...";
// answers the rest of that line.
std::string RunCase(ServerHarness& server, int pool, uint32_t session, uint32_t number, const std::string& text) {
    const std::string word = text.substr(0, text.find(' '));
    const std::string head = "fb " + word + " " + std::to_string(number) + " ";
    EXPECT_TRUE(SendToPlayer(server, pool, session, kKindClient, CaseBytes(number, text)));
    std::string rest;
    EXPECT_TRUE(server.WaitUntil([&] {
        const std::string output = server.Output();
        const size_t at = output.find(head);
        if (at == std::string::npos)
            return false;
        const size_t end = output.find('\n', at);
        if (end == std::string::npos)
            return false;
        rest = output.substr(at + head.size(), end - at - head.size());
        return true;
    })) << head << "\n" << server.OutputAndLog();
    return rest;
}

// Logs the player out without save and waits until its pool entry is free.
void LogOutNoSave(ServerHarness& server, int pool, uint32_t session, uint32_t id) {
    const size_t before = server.Count("SendToBalanceServerPlayerLogoutNoSaveOKAndClear");
    ASSERT_TRUE(SendToPlayer(server, pool, session, kKindDisconnect, Bytes({3}) + Le(id, 4) + Bytes({0})));
    ASSERT_TRUE(server.WaitForCount("SendToBalanceServerPlayerLogoutNoSaveOKAndClear", before + 1)) << server.Log();
}

std::string Row(uint32_t id, const std::string& name, uint8_t country, uint32_t point) {
    return Le(id, 4) + Bytes({static_cast<int>(name.size())}) + name + Bytes({country}) + Le(point, 4);
}
} // namespace

// The set-up pairs copies 0 and 1; a set-up naming more pairings than there are copies is logged and
// changes nothing; a player of the second pairing's opposing family arrives in copy 1, and its
// scripts read the pairings through the world view.
TEST(InstanceScripts, AFamilyWarArrivalLandsInItsFamilysCopy) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(MakeFamilyWarMap(server));
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));

    ASSERT_TRUE(SendServerPacket(server, PairingsPacket({Pairing(100, 3, "Wolves", 200, 4, "Bears"),
                                                         Pairing(300, 5, "Owls", 400, 6, "Foxes")})));
    ASSERT_TRUE(SendServerPacket(server, PairingsPacket({Pairing(1, 1, "A", 2, 1, "B"), Pairing(3, 1, "C", 4, 1, "D"),
                                                         Pairing(5, 1, "E", 6, 1, "F"), Pairing(7, 1, "G", 8, 1, "H")})));
    ASSERT_TRUE(server.WaitForText("GameControlerManager::OnMInitFamilyWarFB FBCnt = 4 > GameWorldCount = 3"))
        << server.Log();

    const std::string body = InstanceBody(811, "Owen", 400, 0);
    tagMGPlayerRemap remap = RemapRecord(0x81, 8, body, 2002);
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    ASSERT_TRUE(server.WaitForText("ChangeMapInit ")) << server.OutputAndLog();
    const std::string log = server.Log();
    const size_t added = log.find("FB Add Player playerIndex = ");
    ASSERT_NE(added, std::string::npos) << log;
    const int pool = std::stoi(log.substr(added + std::strlen("FB Add Player playerIndex = ")));
    EXPECT_NE(log.find("FB Add Player playerIndex = " + std::to_string(pool) + ", GameWorldIndex = 1,"), std::string::npos)
        << log;

    // Its own copy's pairing, copy 0's names as the first set-up left them, no pairing on copy 2,
    // and only the paired copies stepped every frame.
    EXPECT_EQ(RunCase(server, pool, 0x81, 1, "pairs"), "1 300 Owls 400 Foxes 5 6 | Wolves Bears | 0 1 1 0");
}

// With copy 0 paired and entered by its family, players of unpaired families take the free copies 1
// and 2; once the war of copy 0 is over and its player gone, the next unpaired arrival gets copy 0:
// no copy was handed out twice and none fell out of the free queue, and no error line was written.
TEST(InstanceScripts, UnpairedFamilyWarArrivalsTakeTheFreeCopies) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(MakeFamilyWarMap(server));
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    ASSERT_TRUE(SendServerPacket(server, PairingsPacket({Pairing(100, 3, "Wolves", 200, 4, "Bears")})));

    const auto [wolf, wolfCopy] = ArriveByRemap(server, 821, 100, 0x81, 8);
    ASSERT_EQ(wolfCopy, 0) << server.Log();
    EXPECT_EQ(ArriveByRemap(server, 822, 300, 0x82, 9).second, 1) << server.Log();
    EXPECT_EQ(ArriveByRemap(server, 823, 500, 0x83, 10).second, 2) << server.Log();

    ASSERT_TRUE(server.WaitForText("ChangeMapInit " + std::to_string(wolf) + " ")) << server.OutputAndLog();
    EXPECT_EQ(RunCase(server, wolf, 0x81, 4, "unpair"), "0 0");
    ASSERT_NO_FATAL_FAILURE(LogOutNoSave(server, wolf, 0x81, 821));
    EXPECT_EQ(ArriveByRemap(server, 824, 700, 0x84, 11).second, 0) << server.Log();

    EXPECT_EQ(server.Count("No fb left"), 0u) << server.Log();
    EXPECT_EQ(server.Count("GetEmptyMap gameWorld"), 0u) << server.Log();
}

// A player who logs out inside an open instance copy comes back into it while the instance lists it;
// once the instance no longer lists it, its login sends it back to the map it came from.
TEST(InstanceScripts, ALoginReturnsToTheCopyOnlyWhileTheInstanceListsThePlayer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(MakeFamilyWarMap(server));
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    ASSERT_TRUE(SendServerPacket(server, PairingsPacket({Pairing(100, 3, "Wolves", 200, 4, "Bears"),
                                                         Pairing(300, 5, "Owls", 400, 6, "Foxes")})));
    const std::string body = InstanceBody(811, "Owen", 400, 1);

    // Nobody is listed yet: the login is sent back at once.
    const auto sentBack = [&] {
        std::vector<TestEnvelope> found;
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindBalance))
            if (!e.Payload.empty() && static_cast<uint8_t>(e.Payload[0]) == 19)
                found.push_back(e);
        return found;
    };
    TestEnvelope first;
    first.SessionID = 0x81;
    first.Kind = kKindLogin;
    first.Payload = LoginPayload(8, 0x81, body, Account(811));
    ASSERT_TRUE(server.GameServer().Send(first));
    ASSERT_TRUE(server.WaitUntil([&] { return sentBack().size() == 1; })) << server.Log();

    // An arrival by remap puts the player into its family's copy, whose scripts open it and list it.
    tagMGPlayerRemap remap = RemapRecord(0x82, 8, body, 2002);
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    ASSERT_TRUE(server.WaitForText("ChangeMapInit ")) << server.OutputAndLog();
    const std::string arrived = server.Output().substr(server.Output().find("ChangeMapInit ") + 14);
    const int pool = std::stoi(arrived);
    EXPECT_EQ(RunCase(server, pool, 0x82, 2, "open"), "811 1 True");
    ASSERT_NO_FATAL_FAILURE(LogOutNoSave(server, pool, 0x82, 811));

    // Listed in the open copy it left: the login takes it back into copy 1.
    const std::string back = "FB Add Player playerIndex = ";
    const size_t addsBefore = server.Count(back);
    const int again = LogIn(server, 8, 0x83, body);
    ASSERT_GE(again, 0) << server.Log();
    ASSERT_TRUE(server.WaitForCount(back, addsBefore + 1)) << server.Log();
    EXPECT_NE(server.Log().find(back + std::to_string(again) + ", GameWorldIndex = 1,"), std::string::npos) << server.Log();
    EXPECT_EQ(sentBack().size(), 1u);

    // The scripts drop it from the list: the next login goes back to map 2002 at (5, 6).
    EXPECT_EQ(RunCase(server, again, 0x83, 3, "close"), "811 False");
    ASSERT_NO_FATAL_FAILURE(LogOutNoSave(server, again, 0x83, 811));
    const size_t answersBefore = ReceivedOfKind(server.GameServer(), kKindLogin).size();
    TestEnvelope last;
    last.SessionID = 0x84;
    last.Kind = kKindLogin;
    last.Payload = LoginPayload(8, 0x84, body, Account(811));
    ASSERT_TRUE(server.GameServer().Send(last));
    ASSERT_TRUE(server.WaitUntil([&] { return sentBack().size() == 2; })) << server.Log();
    EXPECT_TRUE(server.WaitForText("副本已经没有了, 把这个玩家打回以前的位置 playerID = 811, fromMapID = 2002"));
    EXPECT_EQ(ReceivedOfKind(server.GameServer(), kKindLogin).size(), answersBefore) << "no login answer";

    const TestEnvelope goBack = sentBack().back();
    EXPECT_EQ(goBack.SessionID, 0x84u);
    EXPECT_EQ(goBack.PlayerIndex, 8);
    tagMGPlayerChangeMapLogin record;
    ASSERT_NE(record.ReadData(goBack.Payload.data(), static_cast<int>(goBack.Payload.size())), 0);
    EXPECT_EQ(record.MapID, 2002u);
    const std::string buff(record.Buff.begin(), record.Buff.end());
    ASSERT_EQ(buff.size(), body.size() + 5);
    EXPECT_EQ(U32(buff, 0), Crc32Update(0, buff.data() + 5, static_cast<uint32_t>(buff.size() - 5)));
    tagDBPlayer patched;
    ASSERT_NE(patched.ReadFrom(buff.data() + 5, static_cast<int>(buff.size() - 5)), 0);
    EXPECT_EQ(patched.MapID, 2002u);
    EXPECT_EQ(patched.CopyMapID, 0u);
    EXPECT_EQ(patched.PosX, 5);
    EXPECT_EQ(patched.PosY, 6);
}

// The billboard: rows sorted, a row deleted after the sort is neither reached nor shown, and each
// player of the copy with a row gets the best two rows with its own place and point. The instance's
// registration, refresh and war end reach the GameServer; the war result reaches the copy's ready
// players.
TEST(InstanceScripts, BillboardNoticesAndTheWarResultGoOutByteForByte) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    // The registration answer gives this server line 7.
    ASSERT_TRUE(server.GameServer().SendServerRecord(Bytes({1, 7, 0, 0, 0})));
    ASSERT_TRUE(server.WaitForText("Map Register LineNO:7")) << server.Log();
    const int ann = LogIn(server, 4, 0x44, SavedBody(711, "Ann"));
    const int bob = LogIn(server, 5, 0x55, SavedBody(712, "Bob"));
    const int cid = LogIn(server, 6, 0x66, SavedBody(713, "Cid"));
    ASSERT_GE(ann, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_GE(cid, 0) << server.Log();

    EXPECT_EQ(RunCase(server, ann, 0x44, 1, "board 50 900 70000 2"), "3 713:2,712:3,711:4 True True RuntimeError(0,)");
    const std::string rows = Row(713, "Cid", 1, 70000) + Row(712, "Bob", 1, 900);
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {4, Bytes({3, 33, 4, 0, 50, 0, 2}) + rows},
        {5, Bytes({3, 33, 3, 0, 0x84, 0x03, 2}) + rows},
        {6, Bytes({3, 33, 2, 0, 0x70, 0x11, 2}) + rows}, // 70000 keeps its low 16 bits in the header
    };
    for (const auto& [index, bytes] : expected) {
        std::vector<std::string> got;
        ASSERT_TRUE(server.WaitUntil([&, index = index] {
            got = RecordsTo(server, index, 3, 33);
            return !got.empty();
        })) << index;
        ASSERT_EQ(got.size(), 1u) << index;
        EXPECT_EQ(HexDump(got[0].data(), got[0].size()), HexDump(bytes.data(), bytes.size())) << index;
    }

    EXPECT_EQ(RunCase(server, ann, 0x44, 2, "gs"), "sent");
    const std::vector<std::string> notices = {
        Bytes({1, 5, 0xE9, 0x03, 0, 0, 7, 0, 1, 0, 0, 0, 7, 0, 6, 0}) + "dragon",
        Bytes({1, 6, 0xE9, 0x03, 0, 0, 7, 0, 1, 0, 0, 0, 9, 0}),
        Bytes({8, 3, 5, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0}),
    };
    for (const std::string& notice : notices) {
        std::vector<TestEnvelope> got;
        ASSERT_TRUE(server.WaitUntil([&] {
            got = StartingWith(server, kKindServerPacket, notice.substr(0, 2));
            return !got.empty();
        })) << HexDump(notice.data(), notice.size());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].SessionID, 0u);
        EXPECT_EQ(got[0].PlayerIndex, 0xFFFF);
        EXPECT_EQ(HexDump(got[0].Payload.data(), got[0].Payload.size()), HexDump(notice.data(), notice.size()));
    }
    EXPECT_TRUE(server.WaitForText("Line ID = 7, When Register FB!")) << server.Log();

    // Ann attacks (asked for twice, counted once), Bob defends; every player of the copy is ready.
    EXPECT_EQ(RunCase(server, ann, 0x44, 3, "war"), "3 True 4464");
    const std::string result = Bytes({8, 34, 6}) + "Wolves" + Bytes({5}) + "Bears" + Bytes({5}) + "Bears" +
                               Bytes({0, 1, 0, 2}) +
                               Bytes({1}) + Le(711, 4) + Bytes({3}) + "Ann" + Bytes({3, 0x70, 0x11, 0, 4, 0, 0, 0, 0, 0}) +
                               Bytes({1}) + Le(712, 4) + Bytes({0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
    for (const auto& [index, count] : std::vector<std::pair<uint16_t, size_t>>{{4, 2}, {5, 1}, {6, 1}}) {
        std::vector<std::string> got;
        ASSERT_TRUE(server.WaitUntil([&, index = index, count = count] {
            got = RecordsTo(server, index, 8, 34);
            return got.size() >= count;
        })) << index;
        EXPECT_EQ(got.size(), count) << index;
        for (const std::string& r : got)
            EXPECT_EQ(HexDump(r.data(), r.size()), HexDump(result.data(), result.size())) << index;
    }
}
