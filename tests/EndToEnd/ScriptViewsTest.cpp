// The scripts' views of the world in the running server: a class script run inside a copy's step
// reaches that copy, finds the players logged into it and reads them; a view kept past its
// player's logout fails its check and the server goes on; the battle views and a flying object.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

// Whether the GameServer carried a client record with exactly this payload.
bool HasClientRecord(ServerHarness& server, const std::string& payload) {
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
        if (e.Payload == payload)
            return true;
    return false;
}

TEST(ScriptViews, ACopyScriptFindsLoggedInPlayersAndAKeptViewGoesStaleAtLogout) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "views"));
    const int a = LogIn(server, 1, 0x11, SavedBody(801, "Ann"));
    const int b = LogIn(server, 2, 0x22, SavedBody(802, "Ben"));
    ASSERT_GE(a, 0) << server.Log();
    ASSERT_GE(b, 0) << server.Log();

    // id, level and name from the player view, the id again through the object found by GetObj,
    // the copy the step runs, and the id through a free view bound by the player's handle.
    EXPECT_TRUE(server.WaitForText("view 801 37 Ann 801 0 801")) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("view 802 37 Ben 802 0 802")) << server.OutputAndLog();

    // Both leave without save; the script's kept view then fails its check with RuntimeError(0).
    ASSERT_TRUE(SendToPlayer(server, a, 0x11, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(SendToPlayer(server, b, 0x22, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(server.WaitForText("kept RuntimeError (0,)")) << server.OutputAndLog();
    EXPECT_EQ(server.Output().find("kept answered"), std::string::npos);
    ASSERT_TRUE(server.WaitForText("handle RuntimeError (0,)")) << server.OutputAndLog();
    EXPECT_EQ(server.Output().find("handle answered"), std::string::npos);
    EXPECT_NE(server.Log().find("assert fail: (m_Instance)"), std::string::npos) << server.Log();
    // The other kept view fails the same way on the next step, and the server keeps taking logins.
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::string out = server.Output();
        return out.find("kept RuntimeError (0,)") != out.rfind("kept RuntimeError (0,)");
    })) << server.OutputAndLog();
    EXPECT_GE(LogIn(server, 3, 0x33, SavedBody(803, "Cat")), 0) << server.Log();
    EXPECT_TRUE(server.WaitForText("view 803 37 Cat 803 0 803")) << server.OutputAndLog();
}

// The login reads a saved buff into the player; the script reads it, adds a debuff and fills the
// damage list through the views, shows a skill used on the player's tile, and launches a flying
// object at the player, whose hit runs the class script with the hit list.
TEST(ScriptViews, BuffsHurtListsASkillOnATileAndAFlyingObjectThroughTheViews) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "battle"));
    // One buff of category 1: skill 101, 20000 ms left, value 7, from object 55 of type 2, layer 3.
    const std::string none = Le(0, 4);
    const std::string buffs = Le(1, 4) + Le(901, 4) + Bytes({1}) + Le(101, 2) + Le(20000, 4) + Le(7, 4) +
                              Le(55, 4) + Le(2, 4) + Le(0, 4) + Le(0, 4) + Bytes({3}) + Le(0, 4);
    std::string lists = none + none + none + none + buffs;
    for (int i = 0; i < 9; ++i)
        lists += none;
    const int pool = LogIn(server, 6, 0x66, SavedBody(901, "Eve", lists));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x66, kKindBalance, Bytes({5})));

    // The skill on the player's tile (10, 12) with its one hit reaches the player's own client.
    const std::string skillPos = Bytes({6, 20}) + Le(901, 4) + Bytes({1, 3}) + Le(101, 2) + Le(10, 2) +
                                 Le(12, 2) + Le(1, 2) + Bytes({2}) + Le(55, 4) + Bytes({1}) + Le(300, 4) +
                                 Le(0, 4) + Le(700, 4) + Le(0, 4) + Le(0, 2);
    ASSERT_TRUE(server.WaitUntil([&] { return HasClientRecord(server, skillPos); })) << server.OutputAndLog();
    for (const char* line : {"battle buffs 1 101 20000 7 3 55 None", "battle debuff 1 201 201",
                             "battle hurts 2 7 200 7 1 100", "flyobj launched 1 4 5 True"})
        EXPECT_TRUE(server.WaitForText(line)) << line << "\n" << server.Output();

    // The flight lands on the player at a later step: "FlyObjAttack" sees the player in the hit
    // list and makes it use skill 901, which its client is shown.
    const std::string skillOfHit = Bytes({6, 3}) + Le(901, 4) + Le(901, 2);
    ASSERT_TRUE(server.WaitUntil([&] { return HasClientRecord(server, skillOfHit); })) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("flyobj hit 1 1 901 1 10")) << server.Output();
    const std::string log = server.Log();
    EXPECT_NE(log.find("GameFlyObjManager::AddGameFlyObj new ID = 1"), std::string::npos) << log;
}
} // namespace

// A script deletes a talk message while it keeps the message's parameter list, makes another
// message, then reads and fills the kept list and sends it as a notice: the list still holds its own
// entries and takes more, the new message's list is its own, and the notice carries the kept list.
TEST(ScriptViews, ATalkMessagesParameterListKeptPastItsDeleteStaysItsOwn) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "talkpar"));
    const int pool = LogIn(server, 4, 0x44, SavedBody(801, "Ann"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, pool, 0x44)) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("talkpar done")) << server.OutputAndLog();
    const std::string out = server.Output();
    EXPECT_NE(out.find("talkpar kept [(5, ''), (0, 'five'), (6, '')] other [(9, ''), (9, ''), (9, '')]"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("talkpar done [(9, ''), (9, ''), (9, '')]"), std::string::npos) << out;
    std::string notice;
    EXPECT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
            if (e.PlayerIndex == 4 && e.Payload.find("kept_list") != std::string::npos)
                notice = e.Payload;
        return !notice.empty();
    })) << server.OutputAndLog();
    EXPECT_NE(notice.find("five"), std::string::npos);
    // Under the sanitizer build nothing of it read or wrote freed memory.
    EXPECT_EQ(server.Output().find("Sanitizer"), std::string::npos) << server.Output();
}

namespace {
// One row per way a script keeps something of a parameter vector: the harness script's rows
// (tests/data/harness/Script/HarnessKept.py, VECTOR_ROWS) and what each answers.
struct KeptVectorUse {
    const char* Row;
    const char* Shown;
};
constexpr KeptVectorUse kKeptVectorUses[] = {
    {"iterator", "[(5, ''), (0, 'five')]"},
    {"entry", "(0, 'five')"},
    {"message", "[(5, ''), (0, 'five')]"},
};

// An iterator from begin(), end(), rbegin() or rend() of a vector, kept past the script's last
// reference to the vector ("del") or past its explicit delete ("delete"), and the entry it reads: the
// harness script's ITERATOR_ROWS. One past the end reads nothing.
enum class Entry { First, Last, None };
struct KeptIteratorUse {
    const char* Row;
    Entry Reads;
};
constexpr KeptIteratorUse kKeptIteratorUses[] = {
    {"begin", Entry::First}, {"end", Entry::Last},     {"rbegin", Entry::Last},
    {"rend", Entry::First},  {"pastend", Entry::None},
};
// An iterator kept while the script changes its vector (the harness script's CHANGE_ROWS): it reads
// the entry the vector holds now, stops, or insert() and erase() refuse it; "grow for" counts what a
// for loop read while it appended up to 40 entries.
enum class Change { First, Last, Stops, Refused, Forty };
struct KeptChangeUse {
    const char* Row;
    Change Shows;
};
constexpr KeptChangeUse kKeptChangeUses[] = {
    {"grow begin", Change::First},     {"grow iter", Change::First},     {"grow rbegin", Change::Last},
    {"grow for", Change::Forty},       {"clear begin", Change::Stops},   {"pop end-1", Change::Stops},
    {"insert grown", Change::Last},    {"erase end", Change::Refused},   {"erase popped", Change::Refused},
    {"erase range", Change::Refused},
};
// Every vector kind the script modules give scripts, holding two entries.
struct VectorKind {
    const char* Kind;
    const char* First;
    const char* Last;
};
constexpr VectorKind kVectorKinds[] = {
    {"IntVector", "5", "7"},
    {"DoubleVector", "5.0", "7.5"},
    {"NotifyStrVector", "(5, '')", "(0, 'five')"},
    {"MsgParStrVector", "(5, '')", "(0, 'five')"},
};
} // namespace

// A script fills each kind of parameter vector from a talk message, keeps an iterator over it or one
// of its entries past the vector's explicit delete, or deletes the message first; it keeps an
// iterator from each end of every vector kind past the vector's last reference or delete, or while it
// grows, shrinks or takes the iterator back: each kept thing answers the entries the vector holds, and
// nothing read freed memory (under the sanitizer build too).
TEST(ScriptViews, AnIteratorOrEntryKeptPastItsParameterVectorsDeleteReadsNoFreedMemory) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "keptvector"));
    const int pool = LogIn(server, 4, 0x44, SavedBody(801, "Ann"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, pool, 0x44)) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("keptvector done")) << server.OutputAndLog();
    const std::string out = server.Output();
    for (const char* kind : {"NotifyStrVector", "MsgParStrVector"})
        for (const KeptVectorUse& use : kKeptVectorUses) {
            SCOPED_TRACE(std::string(kind) + " " + use.Row);
            EXPECT_NE(out.find(std::string("keptvector ") + kind + " " + use.Row + " " + use.Shown + "\n"),
                      std::string::npos)
                << out;
        }
    for (const VectorKind& kind : kVectorKinds)
        for (const KeptIteratorUse& use : kKeptIteratorUses)
            for (const char* gone : {"del", "delete"}) {
                const char* shown = use.Reads == Entry::First ? kind.First
                                    : use.Reads == Entry::Last ? kind.Last
                                                               : "StopIteration";
                const std::string line =
                    std::string("keptvector ") + kind.Kind + " " + use.Row + " " + gone + " " + shown + "\n";
                EXPECT_NE(out.find(line), std::string::npos) << line << out;
            }
    for (const VectorKind& kind : kVectorKinds)
        for (const KeptChangeUse& use : kKeptChangeUses) {
            const char* shown = use.Shows == Change::First   ? kind.First
                                : use.Shows == Change::Last  ? kind.Last
                                : use.Shows == Change::Stops ? "StopIteration"
                                : use.Shows == Change::Forty ? "40"
                                                             : "IndexError";
            const std::string line = std::string("keptvector ") + kind.Kind + " " + use.Row + " " + shown + "\n";
            EXPECT_NE(out.find(line), std::string::npos) << line << out;
        }
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}
