// The memory of older login data: what is refused, what forgets an entry, and how far it reaches in
// time and in count.
#include "GameLogic/Logic/StaleLogins.h"

#include <gtest/gtest.h>

namespace {
constexpr StaleLogins::Digest kOld{0x1234ABCDu, 1200};
constexpr StaleLogins::Digest kNewer{0x99887766u, 1296};

TEST(StaleLogins, OnlyTheRememberedDataIsRefusedUntilOtherDataArrives) {
    struct Case {
        const char* what;
        int id;
        StaleLogins::Digest carried;
        bool stale;
    };
    const Case cases[] = {
        {"another character", 8, kOld, false},
        {"the same CRC, another length", 7, {kOld.Crc, kOld.Length + 1}, false},
        {"the same length, another CRC", 7, {kOld.Crc ^ 1, kOld.Length}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaleLogins memory;
        memory.Remember(7, kOld, 1000);
        EXPECT_EQ(memory.IsStale(c.id, c.carried, 1001), c.stale);
    }

    StaleLogins memory;
    memory.Remember(7, kOld, 1000);
    EXPECT_TRUE(memory.IsStale(7, kOld, 1001));
    EXPECT_TRUE(memory.IsStale(7, kOld, 1002)) << "a third login in flight is refused too";
    EXPECT_FALSE(memory.IsStale(7, kNewer, 1003));
    EXPECT_EQ(memory.Count(), 0u);
    EXPECT_FALSE(memory.IsStale(7, kOld, 1004)) << "forgotten once a login with other data came";

    // A later session's save replaces the entry of the character.
    memory.Remember(7, kOld, 2000);
    memory.Remember(7, kNewer, 3000);
    EXPECT_EQ(memory.Count(), 1u);
    EXPECT_TRUE(memory.IsStale(7, kNewer, 3001));
}

// Kept for the keep time from the save, also across the wrap of the millisecond clock; a save
// drops every entry past it.
TEST(StaleLogins, AnEntryIsKeptForTheKeepTimeOnly) {
    for (const uint32_t start : {1000u, 0xFFFFFFFFu - 1000u}) {
        SCOPED_TRACE(start);
        StaleLogins memory;
        memory.Remember(7, kOld, start);
        EXPECT_TRUE(memory.IsStale(7, kOld, start + StaleLogins::KeepMs - 1));
        EXPECT_FALSE(memory.IsStale(7, kOld, start + StaleLogins::KeepMs));
        EXPECT_EQ(memory.Count(), 0u);

        memory.Remember(7, kOld, start);
        memory.Remember(8, kOld, start + 10);
        memory.Remember(9, kOld, start + StaleLogins::KeepMs);
        EXPECT_EQ(memory.Count(), 2u) << "the first entry's time was up";
        EXPECT_TRUE(memory.IsStale(8, kOld, start + StaleLogins::KeepMs));
    }
}

TEST(StaleLogins, AtMostMaxEntriesAreKeptTheOldestDroppedFirst) {
    StaleLogins memory;
    const int count = static_cast<int>(StaleLogins::MaxEntries);
    // The first half one millisecond apart, the rest within one millisecond.
    for (int id = 1; id <= count; ++id)
        memory.Remember(id, kOld, static_cast<uint32_t>(id <= count / 2 ? id : count / 2 + 1));
    EXPECT_EQ(memory.Count(), StaleLogins::MaxEntries);
    memory.Remember(count + 1, kOld, static_cast<uint32_t>(count / 2 + 1));
    EXPECT_EQ(memory.Count(), StaleLogins::MaxEntries);
    EXPECT_FALSE(memory.IsStale(1, kOld, static_cast<uint32_t>(count))) << "the oldest went";
    EXPECT_TRUE(memory.IsStale(2, kOld, static_cast<uint32_t>(count)));
    EXPECT_TRUE(memory.IsStale(count + 1, kOld, static_cast<uint32_t>(count)));

    // Among entries of one millisecond the one just made stays.
    StaleLogins same;
    for (int id = count + 1; id >= 1; --id)
        same.Remember(id, kOld, 5);
    EXPECT_EQ(same.Count(), StaleLogins::MaxEntries);
    EXPECT_TRUE(same.IsStale(1, kOld, 6));
}
} // namespace
