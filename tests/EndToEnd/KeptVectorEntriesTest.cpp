// An entry a script takes from a vector and keeps while it changes the vector: whatever becomes of
// the vector's storage, the entry answers what it was handed.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace e2e;

// Every vector kind the script modules give scripts, as the harness script fills it with two
// entries, and how each of its entries reads.
struct VectorKind {
    const char* Kind;
    const char* First;
    const char* Last;
};
constexpr VectorKind kVectorKinds[] = {
    {"IntVector", "5", "7"},
    {"DoubleVector", "5.0", "7.5"},
    {"NotifyStrVector", "(5, '')", "(0, 'the kept entry, long enough to live on the heap')"},
    {"MsgParStrVector", "(5, '')", "(0, 'the kept entry, long enough to live on the heap')"},
};

// How the entry is taken (tests/data/harness/Script/HarnessKeptEntries.py, ENTRY_ROWS) and whether
// it is the vector's last entry.
struct EntryUse {
    const char* Row;
    bool Last;
};
constexpr EntryUse kEntryUses[] = {{"[1]", true}, {"[-1]", true}, {"front", false}, {"back", true}};

// The change made while the entry is kept (CHANGE_ROWS): one push_back past the storage, clear(),
// pop(), resize() below the size and resize() past the storage.
constexpr const char* kChanges[] = {"grow", "clear", "pop", "resize down", "resize up"};

// An empty vector as a script meets one (EMPTY_STATES: new, or a parameter vector assigned an empty
// list; filled and then cleared), and the calls at its ends (END_ROWS).
constexpr const char* kEmptyStates[] = {"empty", "cleared"};
constexpr const char* kEndCalls[] = {"front", "back", "pop_back", "pop"};
} // namespace

// After each change the vector is filled again with another vector's entries and more vectors are
// made to take the storage it left; the kept entry still reads its own value, never the entries
// that came after it, and nothing read freed memory (under the sanitizer build too).
TEST(KeptVectorEntries, AnEntryKeptWhileItsVectorGrowsShrinksOrClearsReadsItsOwnValue) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "keptentries"));
    ASSERT_TRUE(server.WaitForText("keptentry done")) << server.OutputAndLog();
    const std::string out = server.Output();
    for (const VectorKind& kind : kVectorKinds)
        for (const EntryUse& use : kEntryUses)
            for (const char* change : kChanges) {
                const std::string line = std::string("keptentry ") + kind.Kind + " " + use.Row + " " + change + " " +
                                         (use.Last ? kind.Last : kind.First) + "\n";
                EXPECT_NE(out.find(line), std::string::npos) << line << out;
            }
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}

// Each call at an end of an empty or cleared vector of every kind raises IndexError to the script
// and leaves the vector empty: none reads or drops an entry that is not there, and the server goes
// on to take a login (under the sanitizer build nothing read outside a vector).
TEST(KeptVectorEntries, AnEmptyOrClearedVectorRefusesItsEndsWithIndexError) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "emptyentries"));
    ASSERT_TRUE(server.WaitForText("emptyentry done")) << server.OutputAndLog();
    const std::string out = server.Output();
    for (const VectorKind& kind : kVectorKinds)
        for (const char* state : kEmptyStates)
            for (const char* call : kEndCalls) {
                const std::string line =
                    std::string("emptyentry ") + kind.Kind + " " + state + " " + call + " IndexError 0\n";
                EXPECT_NE(out.find(line), std::string::npos) << line << out;
            }
    EXPECT_GE(LogIn(server, 4, 0x44, SavedBody(801, "Ann")), 0) << server.OutputAndLog();
    EXPECT_EQ(server.Output().find("Sanitizer"), std::string::npos) << server.Output();
}
