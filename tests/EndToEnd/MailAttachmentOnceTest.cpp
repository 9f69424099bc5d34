// A mail's attachment has one holder: a detail the DataServer sent before it learned of a take lists
// the attachment again, and it must not reach the mail a second time, whether the player still holds
// the item or has let it go since; nor may an attachment carrying the GUID of an item the player
// holds, or one another mail of the mailbox holds. Each left-out attachment is said in a line, and
// the logout save holds every GUID once.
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
std::string DetailRecord(const std::string& mailID, const std::vector<std::string>& guids) {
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

const std::string kTaken = "it was taken from this mail already";
const std::string kHeld = "the player holds it already";
const std::string kInTheMail = "the mail holds it already";

std::string LeftOut(const std::string& mailID, const std::string& guid, const std::string& why) {
    return "mail " + mailID + ": attachment " + guid + " left out, " + why;
}

// Mona, whose save holds herbs of GUID "GUID-3001" in slot 0 of the item pack; the scripts report
// each detail and take what the mail shown last holds.
class MailPlayer {
public:
    explicit MailPlayer(ServerHarness& server) : m_Server(server) {}

    // Starts the server and logs her in with the given mails listed.
    void LogIn(const std::vector<std::string>& mailIDs) {
        ServerHarness& server = m_Server;
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "mailtake"));
        const std::string herbs = ItemRecord(kPlayerID, 3001, 2, 0, "{}");
        m_Pool = e2e::LogIn(server, kIndex, kSession, SavedBody(kPlayerID, "Mona", ListsWithItems(herbs, 1)));
        ASSERT_GE(m_Pool, 0) << server.Log();
        ASSERT_TRUE(SendToPlayer(server, m_Pool, kSession, kKindBalance, Bytes({5})));
        ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, kKindBalance, Bytes({14})).empty(); }))
            << server.OutputAndLog();
        std::string list = Bytes({9, static_cast<int>(mailIDs.size()), 0});
        for (const std::string& id : mailIDs)
            list += Entry(id);
        ASSERT_TRUE(SendToPlayer(server, m_Pool, kSession, kKindBalance, list));
        ASSERT_TRUE(server.WaitForText("take list " + std::to_string(mailIDs.size()))) << server.OutputAndLog();
    }

    std::string Run(const std::string& expression) {
        return RunOnPlayer(m_Server, m_Pool, kSession, kIndex, m_Number++, expression);
    }
    // The take: answers the GUIDs the scripts placed.
    std::string Take() { return Run("__import__('HarnessMailTake').take(p)"); }
    // The take from the listed mail of that id, found through the mailbox.
    std::string TakeFrom(const std::string& mailID) {
        return Run("__import__('HarnessMailTake').take(p, '" + mailID + "')");
    }

    // Sends the detail and answers the attachment count the scripts saw in the mail.
    std::string Detail(const std::string& mailID, const std::vector<std::string>& guids) {
        const std::string head = "take detail " + mailID + " ";
        const size_t before = CountText(m_Server.Output(), head);
        EXPECT_TRUE(SendToPlayer(m_Server, m_Pool, kSession, kKindBalance, DetailRecord(mailID, guids)));
        if (!m_Server.WaitUntil([&] { return CountText(m_Server.Output(), head) > before; }))
            return "no detail";
        const std::string output = m_Server.Output();
        const size_t at = output.rfind(head) + head.size();
        return output.substr(at, output.find('\n', at) - at);
    }

    // The client's logout and the save it sends; empty when none came.
    std::string LogOutSave() {
        if (!LogOut(m_Server, m_Pool, kSession))
            return std::string();
        std::string saved;
        m_Server.WaitUntil([&] {
            const auto saves = SavesByPlayer(m_Server);
            const auto found = saves.find(kPlayerID);
            if (found != saves.end())
                saved = found->second.back();
            return !saved.empty();
        });
        return saved;
    }

private:
    ServerHarness& m_Server;
    int m_Pool = -1;
    uint32_t m_Number = 1;
};
} // namespace

TEST(MailAttachmentOnce, ADetailAfterATakeGivesNoAttachmentThePlayerTookOrHolds) {
    ServerHarness server{"harness", "MailOnce" + std::to_string(getpid()) + "_1"};
    MailPlayer mona(server);
    ASSERT_NO_FATAL_FAILURE(mona.LogIn({"m1", "m2", "m3"}));

    // Detail, take, the same detail again, take: the item is in the pack once.
    EXPECT_EQ(mona.Detail("m1", {"GUID-MAILED"}), "1");
    EXPECT_EQ(mona.Take(), "GUID-MAILED");
    EXPECT_EQ(mona.Detail("m1", {"GUID-MAILED"}), "0");
    EXPECT_EQ(mona.Take(), "");
    EXPECT_TRUE(server.WaitForText(LeftOut("m1", "GUID-MAILED", kTaken))) << server.Log();

    // Taken and then let go: the stale detail still gives nothing.
    EXPECT_EQ(mona.Detail("m2", {"GUID-DROPPED"}), "1");
    EXPECT_EQ(mona.Take(), "GUID-DROPPED");
    EXPECT_EQ(mona.Run("__import__('HarnessMailTake').drop(p, 'GUID-DROPPED')"), "True");
    EXPECT_EQ(mona.Detail("m2", {"GUID-DROPPED"}), "0");
    EXPECT_TRUE(server.WaitForText(LeftOut("m2", "GUID-DROPPED", kTaken))) << server.Log();

    // An attachment carrying the GUID of the saved herbs is left out; a new one beside it comes in
    // and is taken as the player leaves.
    EXPECT_EQ(mona.Detail("m3", {"GUID-3001", "GUID-FRESH"}), "1");
    EXPECT_TRUE(server.WaitForText(LeftOut("m3", "GUID-3001", kHeld))) << server.Log();

    const std::string saved = mona.LogOutSave();
    ASSERT_FALSE(saved.empty()) << server.OutputAndLog();
    EXPECT_EQ(CountText(saved, "GUID-MAILED"), 1u);
    EXPECT_EQ(CountText(saved, "GUID-DROPPED"), 0u);
    EXPECT_EQ(CountText(saved, "GUID-3001"), 1u);
    EXPECT_EQ(CountText(saved, "GUID-FRESH"), 1u);
}

// One detail that lists a GUID more than once (a DataServer that repeats a row): the mail holds the
// first, every repeat is left out with a line, the take places each item once and the logout save
// holds each GUID once.
TEST(MailAttachmentOnce, ADetailListingAGUIDTwiceGivesTheItemOnce) {
    ServerHarness server{"harness", "MailOnce" + std::to_string(getpid()) + "_2"};
    MailPlayer mona(server);
    ASSERT_NO_FATAL_FAILURE(mona.LogIn({"m1", "m2"}));
    const struct {
        const char* MailID;
        std::vector<std::string> Listed;
        const char* Held;
        const char* Taken;
    } rows[] = {
        {"m1", {"GUID-TWICE", "GUID-TWICE"}, "1", "GUID-TWICE"},
        {"m2", {"GUID-A", "GUID-B", "GUID-A", "GUID-B", "GUID-B"}, "2", "GUID-A,GUID-B"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.MailID);
        EXPECT_EQ(mona.Detail(row.MailID, row.Listed), row.Held);
        EXPECT_EQ(mona.Take(), row.Taken);
    }
    const std::string log = server.Log();
    EXPECT_EQ(CountText(log, LeftOut("m1", "GUID-TWICE", kInTheMail)), 1u) << log;
    EXPECT_EQ(CountText(log, LeftOut("m2", "GUID-A", kInTheMail)), 1u) << log;
    EXPECT_EQ(CountText(log, LeftOut("m2", "GUID-B", kInTheMail)), 2u) << log;

    const std::string saved = mona.LogOutSave();
    ASSERT_FALSE(saved.empty()) << server.OutputAndLog();
    for (const char* guid : {"GUID-TWICE", "GUID-A", "GUID-B"})
        EXPECT_EQ(CountText(saved, guid), 1u) << guid;
}

// Two mails whose details name one GUID (a DataServer that repeats it across mails): the mail shown
// first holds it, the other leaves it out with a line, and a take from each, in either order and
// the first mail's found through the mailbox, places the item once.
TEST(MailAttachmentOnce, TwoMailsNamingOneGUIDGiveTheItemOnce) {
    ServerHarness server{"harness", "MailOnce" + std::to_string(getpid()) + "_3"};
    MailPlayer mona(server);
    ASSERT_NO_FATAL_FAILURE(mona.LogIn({"m1", "m2", "m3", "m4"}));
    const struct {
        const char* First;
        const char* Second;
        const char* Shared;
        std::vector<std::string> SecondListed;
        const char* SecondHeld;
        const char* FromSecond;
        bool FirstTakenFirst;
    } rows[] = {
        {"m1", "m2", "GUID-BOTH", {"GUID-BOTH"}, "0", "", false},
        {"m3", "m4", "GUID-EITHER", {"GUID-OWN", "GUID-EITHER"}, "1", "GUID-OWN", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.First);
        EXPECT_EQ(mona.Detail(row.First, {row.Shared}), "1");
        EXPECT_EQ(mona.Detail(row.Second, row.SecondListed), row.SecondHeld);
        // The second mail is the one shown last, so the plain take takes from it.
        if (row.FirstTakenFirst) {
            EXPECT_EQ(mona.TakeFrom(row.First), row.Shared);
            EXPECT_EQ(mona.Take(), row.FromSecond);
        } else {
            EXPECT_EQ(mona.Take(), row.FromSecond);
            EXPECT_EQ(mona.TakeFrom(row.First), row.Shared);
        }
    }
    const std::string log = server.Log();
    EXPECT_EQ(CountText(log, LeftOut("m2", "GUID-BOTH", "mail m1 holds it already")), 1u) << log;
    EXPECT_EQ(CountText(log, LeftOut("m4", "GUID-EITHER", "mail m3 holds it already")), 1u) << log;

    const std::string saved = mona.LogOutSave();
    ASSERT_FALSE(saved.empty()) << server.OutputAndLog();
    for (const char* guid : {"GUID-BOTH", "GUID-EITHER", "GUID-OWN"})
        EXPECT_EQ(CountText(saved, guid), 1u) << guid;
}
