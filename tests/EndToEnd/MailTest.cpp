// A player's mail through the running server: the DataServer's mail list and mail details reach the
// scripts, which read them through the views, show them to the client, send a written mail with an
// attachment as the player and the copy's system mail as no player.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"
#include "tests/Records/ByteWriter.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

constexpr uint8_t kKindGameServer = 6;
constexpr uint32_t kPlayerID = 711;
constexpr uint32_t kSession = 0x51;
constexpr uint16_t kGameServerIndex = 4;

// The one envelope of that kind opening with head, once it is there.
TestEnvelope Await(ServerHarness& server, uint8_t kind, const std::string& head) {
    std::vector<TestEnvelope> found;
    EXPECT_TRUE(server.WaitUntil([&] {
        found = StartingWith(server, kind, head);
        return !found.empty();
    })) << "kind " << int(kind) << "\n" << server.OutputAndLog();
    EXPECT_EQ(found.size(), 1u) << "kind " << int(kind);
    return found.empty() ? TestEnvelope() : found[0];
}

// The scripts' report that opens with head (a GameServer message: 1/7, a 16-bit length, the text).
std::string Report(ServerHarness& server, const std::string& head) {
    std::vector<TestEnvelope> found;
    EXPECT_TRUE(server.WaitUntil([&] {
        found = StartingWith(server, kKindGameServer, Bytes({1, 7}));
        std::erase_if(found,
                      [&](const TestEnvelope& e) { return e.Payload.compare(4, head.size(), head) != 0; });
        return !found.empty();
    })) << head << "\n" << server.OutputAndLog();
    return found.empty() ? std::string() : found[0].Payload.substr(4);
}

std::string Entry(const std::string& id, int type, const std::string& title, int existTime) {
    ByteWriter w;
    w.Chars(id, 40).U8(type).U8(1).Chars("Bob", 33).Chars(title, 21).U8(0).U8(existTime);
    return w.Bytes();
}

std::string Letter(const std::string& id, int type, const std::string& title, int days) {
    ByteWriter w;
    w.Chars(id, 40).U8(3).Text("Bob").U8(type).U8(1).U8(title.size()).Text(title).U8(days).U8(0);
    return w.Bytes();
}
} // namespace

TEST(MailThroughTheServer, TheMailboxReachesTheScriptsAndTheirMailsReachTheGameServer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "mail"));
    const int pool = LogIn(server, kGameServerIndex, kSession, SavedBody(kPlayerID, "Mira"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Bytes({5})));

    // The login's script asks for the mail list.
    EXPECT_EQ(Await(server, kKindBalance, Bytes({14})).Payload,
              ByteWriter().U8(14).U32(0).U32(kPlayerID).Bytes());

    // A list counting past its data is refused whole: nothing reaches the scripts.
    const std::string entries =
        Entry("b2", 1, "second", 2) + Entry("a1", 0, "first", 5) + Entry("g1", 3, "gm", 0);
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Bytes({9, 4, 0}) + entries));
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Bytes({9, 3, 0}) + entries));

    EXPECT_EQ(Report(server, "mail list"),
              "mail list 3 a1:first:0:5,b2:second:1:2,g1:gm:3:0 waiting 0 none 1");
    // The client's list: the GM mail is not a letter.
    const TestEnvelope letters = Await(server, kKindClient, Bytes({18, 1}));
    EXPECT_EQ(letters.Payload,
              Bytes({18, 1, 2}) + Letter("a1", 0, "first", 25) + Letter("b2", 1, "second", 28));

    // The written mail, as the player, with its attachment.
    ByteWriter mail;
    mail.U8(7).U8(2).U32(kPlayerID).U32(900).Chars("E-a1", 40).Chars("Mira", 33).Chars("hi", 21);
    mail.U16(12).Text("see attached").U8(0).U8(0).U32(250).U8(1).U8(0).U8(1);
    mail.U8(7).U8(2).Chars("E-a1", 40).U32(5001).Chars("GUID-1", 40).U16(3).U8(0).U8(0).U32(1500).U32(3000);
    mail.U8(0).U8(0).U16(0).U32(kPlayerID).Chars("smith", 33).U16(11).Fill(14, 0).U16(99).U32(4).Text("{'a'");
    const std::string fromPlayer = Bytes({7, 2}) + ByteWriter().U32(kPlayerID).Bytes();
    const TestEnvelope sent = Await(server, kKindGameServer, fromPlayer);
    EXPECT_EQ(sent.Payload, mail.Bytes());
    EXPECT_EQ(sent.PlayerIndex, kGameServerIndex);

    // The copy's system mail goes out as sent by no player.
    ByteWriter system;
    system.U8(7).U8(2).U32(0).U32(kPlayerID).Chars("SYS-1", 40).Chars("system", 33).Chars("notice", 21);
    system.U16(7).Text("welcome").U8(0).U8(1).U32(0).U8(0).U8(0).U8(0);
    const TestEnvelope fromNoOne = Await(server, kKindGameServer, Bytes({7, 2, 0, 0, 0, 0}));
    EXPECT_EQ(fromNoOne.Payload, system.Bytes());
    EXPECT_EQ(fromNoOne.SessionID, 0u);
    EXPECT_EQ(fromNoOne.PlayerIndex, 0xFFFF);
    EXPECT_EQ(Report(server, "mail sent"), "mail sent refused yes waiting 2 same 1");
    EXPECT_TRUE(server.Log().find("assert fail: (curMail)") != std::string::npos);

    // The first mail's details: its header and one attachment.
    EXPECT_EQ(Await(server, kKindBalance, Bytes({15})).Payload, ByteWriter().U8(15).Chars("a1", 40).Bytes());
    ByteWriter header;
    header.U32(5).U32(kPlayerID).Chars("a1", 40).U8(0).Chars("Bob", 33).Chars("first", 21);
    header.U32(300).U8(1).U8(5);
    header.U16(5).Text("hello").U8(0).U8(0);
    ByteWriter items;
    items.U32(1).Chars("a1", 40).U8(0).Chars("g", 40).U32(999999).U16(2).U8(0).U8(0).U32(1500).U32(3000);
    items.U8(0).U8(0).U16(0).U32(0).Chars("", 33).Fill(18, 0).U32(2).Text("ud");
    ByteWriter detail;
    detail.U8(10).U32(static_cast<uint32_t>(header.Size())).Text(header.Bytes());
    detail.U32(static_cast<uint32_t>(items.Size())).Text(items.Bytes());
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, detail.Bytes()));

    EXPECT_EQ(Report(server, "mail detail"), "mail detail a1 hello 300 1 items 999999:2:ud:2 waiting 0");
    // Shown to the client; an item type without a template shows no durability.
    ByteWriter open;
    open.U8(18).U8(2).Chars("a1", 40).U8(3).Text("Bob").U8(5).Text("first").U16(5).Text("hello").U8(0).U8(0);
    open.U32(300).U8(1).U8(1);
    open.U32(999999).U16(2).U8(0).U32(0).U32(0).U8(0).U8(0).U16(0).U32(0).U8(0).U32(2).Text("ud");
    EXPECT_EQ(Await(server, kKindClient, Bytes({18, 2})).Payload, open.Bytes());

    // Everything has been handled by now: the refused list queued nothing of its own.
    EXPECT_EQ(StartingWith(server, kKindClient, Bytes({18, 1})).size(), 1u);
    EXPECT_EQ(StartingWith(server, kKindGameServer, Bytes({7, 2})).size(), 2u);
}

// The DataServer sends the same mail's details twice: the second replaces what the first put in the
// mail, so the mail holds its one attachment, the player's take gives it once and the logout save
// holds its GUID once.
TEST(MailThroughTheServer, ARepeatedDetailReplacesTheAttachmentsSoATakeGivesTheItemOnce) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "mailtake"));
    const int pool = LogIn(server, kGameServerIndex, kSession, SavedBody(kPlayerID, "Mira"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Bytes({5})));
    Await(server, kKindBalance, Bytes({14}));
    ASSERT_TRUE(
        SendToPlayer(server, pool, kSession, kKindBalance, Bytes({9, 1, 0}) + Entry("m1", 0, "gift", 1)));
    ASSERT_TRUE(server.WaitForText("take list 1")) << server.OutputAndLog();

    ByteWriter header;
    header.U32(5).U32(kPlayerID).Chars("m1", 40).U8(0).Chars("Bob", 33).Chars("gift", 21);
    header.U32(0).U8(1).U8(1);
    header.U16(2).Text("hi").U8(0).U8(0);
    ByteWriter items;
    items.U32(1).Chars("m1", 40).U8(0).Chars("GUID-MAILED", 40).U32(3001).U16(2).U8(0).U8(0).U32(0).U32(0);
    items.U8(0).U8(0).U16(0).U32(0).Chars("", 33).Fill(18, 0).U32(0);
    ByteWriter detail;
    detail.U8(10).U32(static_cast<uint32_t>(header.Size())).Text(header.Bytes());
    detail.U32(static_cast<uint32_t>(items.Size())).Text(items.Bytes());
    for (int time = 1; time <= 2; ++time) {
        ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, detail.Bytes()));
        ASSERT_TRUE(server.WaitForCount("take detail m1", static_cast<size_t>(time)))
            << server.OutputAndLog();
    }
    EXPECT_EQ(CountText(server.Output(), "take detail m1 1\n"), 2u) << server.Output();

    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(server.WaitForText("take taken GUID-MAILED")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("take taken GUID-MAILED\n"), std::string::npos) << server.Output();
    std::string saved;
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 &&
                e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(e.Payload, 9) == kPlayerID)
                saved = e.Payload.substr(9);
        return !saved.empty();
    })) << server.OutputAndLog();
    EXPECT_EQ(CountText(saved, "GUID-MAILED"), 1u);
}
