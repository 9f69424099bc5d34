// A mail's attachment has one holder: a detail the DataServer sent before it learned of a take lists
// the attachment again, and it must not reach the mail a second time, whether the player still holds
// the item or has let it go since; nor may an attachment carrying the GUID of an item the player
// holds. Each left-out attachment is said in a line, and the logout save holds every GUID once.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"
#include "tests/Records/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kPlayerID = 731;
constexpr uint32_t kSession = 0x73;
constexpr uint16_t kIndex = 5;

std::string Entry(const std::string& id) {
    ByteWriter w;
    w.Chars(id, 40).U8(0).U8(1).Chars("Bob", 33).Chars("gift", 21).U8(0).U8(1);
    return w.Bytes();
}

// The DataServer's detail of that mail with one attachment of item type 3001 per GUID.
std::string Detail(const std::string& mailID, const std::vector<std::string>& guids) {
    ByteWriter header;
    header.U32(5).U32(kPlayerID).Chars(mailID, 40).U8(0).Chars("Bob", 33).Chars("gift", 21);
    header.U32(0).U8(1).U8(1);
    header.U16(2).Text("hi").U8(0).U8(0);
    ByteWriter items;
    items.U32(static_cast<uint32_t>(guids.size()));
    for (const std::string& guid : guids) {
        items.Chars(mailID, 40).U8(0).Chars(guid, 40).U32(3001).U16(2).U8(0).U8(0).U32(0).U32(0);
        items.U8(0).U8(0).U16(0).U32(0).Chars("", 33).Fill(18, 0).U32(0);
    }
    ByteWriter detail;
    detail.U8(10).U32(static_cast<uint32_t>(header.Size())).Text(header.Bytes());
    detail.U32(static_cast<uint32_t>(items.Size())).Text(items.Bytes());
    return detail.Bytes();
}
} // namespace

TEST(MailAttachmentOnce, ADetailAfterATakeGivesNoAttachmentThePlayerTookOrHolds) {
    ServerHarness server{"harness", "MailOnce" + std::to_string(getpid()) + "_1"};
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "mailtake"));
    // The save holds herbs of GUID "GUID-3001" in slot 0 of the item pack.
    const std::string herbs = ItemRecord(kPlayerID, 3001, 2, 0, "{}");
    const int pool = LogIn(server, kIndex, kSession, SavedBody(kPlayerID, "Mona", ListsWithItems(herbs, 1)));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, kKindBalance, Bytes({14})).empty(); }))
        << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance,
                             Bytes({9, 3, 0}) + Entry("m1") + Entry("m2") + Entry("m3")));
    ASSERT_TRUE(server.WaitForText("take list 3")) << server.OutputAndLog();

    uint32_t number = 1;
    const auto run = [&](const std::string& expression) {
        return RunOnPlayer(server, pool, kSession, kIndex, number++, expression);
    };
    // Sends the detail and answers the attachment count the scripts saw in the mail.
    const auto detail = [&](const std::string& mailID, const std::vector<std::string>& guids) {
        const std::string head = "take detail " + mailID + " ";
        const size_t before = CountText(server.Output(), head);
        EXPECT_TRUE(SendToPlayer(server, pool, kSession, kKindBalance, Detail(mailID, guids)));
        if (!server.WaitUntil([&] { return CountText(server.Output(), head) > before; }))
            return std::string("no detail");
        const std::string output = server.Output();
        const size_t at = output.rfind(head) + head.size();
        return output.substr(at, output.find('\n', at) - at);
    };
    const std::string take = "__import__('HarnessMailTake').take(p)";
    const auto leftOut = [&](const std::string& mailID, const std::string& guid, const std::string& why) {
        return "mail " + mailID + ": attachment " + guid + " left out, " + why;
    };
    const std::string taken = "it was taken from this mail already";
    const std::string held = "the player holds it already";

    // Detail, take, the same detail again, take: the item is in the pack once.
    EXPECT_EQ(detail("m1", {"GUID-MAILED"}), "1");
    EXPECT_EQ(run(take), "GUID-MAILED");
    EXPECT_EQ(detail("m1", {"GUID-MAILED"}), "0");
    EXPECT_EQ(run(take), "");
    EXPECT_TRUE(server.WaitForText(leftOut("m1", "GUID-MAILED", taken))) << server.Log();

    // Taken and then let go: the stale detail still gives nothing.
    EXPECT_EQ(detail("m2", {"GUID-DROPPED"}), "1");
    EXPECT_EQ(run(take), "GUID-DROPPED");
    EXPECT_EQ(run("__import__('HarnessMailTake').drop(p, 'GUID-DROPPED')"), "True");
    EXPECT_EQ(detail("m2", {"GUID-DROPPED"}), "0");
    EXPECT_TRUE(server.WaitForText(leftOut("m2", "GUID-DROPPED", taken))) << server.Log();

    // An attachment carrying the GUID of the saved herbs is left out; a new one beside it comes in
    // and is taken as the player leaves.
    EXPECT_EQ(detail("m3", {"GUID-3001", "GUID-FRESH"}), "1");
    EXPECT_TRUE(server.WaitForText(leftOut("m3", "GUID-3001", held))) << server.Log();

    const size_t before = server.GameServer().Received().size();
    ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string saved;
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].Kind == kKindDisconnect && all[i].SendFlag == 1 && all[i].Payload.size() > 13 &&
                all[i].Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(all[i].Payload, 9) == kPlayerID)
                saved = all[i].Payload.substr(9);
        return !saved.empty();
    })) << server.OutputAndLog();
    EXPECT_EQ(CountText(saved, "GUID-MAILED"), 1u);
    EXPECT_EQ(CountText(saved, "GUID-DROPPED"), 0u);
    EXPECT_EQ(CountText(saved, "GUID-3001"), 1u);
    EXPECT_EQ(CountText(saved, "GUID-FRESH"), 1u);
}
