/*
 * Checks how hurt records add up. PlayerHurtList keeps one total per (attacker id, kind) pair,
 * with the kind cut to a byte. It remembers the latest hit, reports the first largest positive
 * total and can sort greatest first. PlayerHurtValue's setters cut the kind the same way, and
 * AssignHurtList caps the skill-record hurt lists at the 16-bit count. Most tests are tables: they
 * feed hits in order and read the entries back by index.
 */
#include "GameLogic/GameWorld/Actor/ActorShowRecords.h"
#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {
struct Hit {
    int ID, Type, Hurt, HurtEx;
};
// One stored value seen as (id, kind, total). The defaulted == lets EXPECT_EQ compare whole
// vectors, and operator<< prints any mismatch.
struct Entry {
    int ID, Type, Hurt;
    bool operator==(const Entry&) const = default;
};

// Reads the entries in the list's own index order, so each expected vector also fixes the order in
// which new keys were inserted.
std::vector<Entry> EntriesOf(const PlayerHurtList& list) {
    std::vector<Entry> out;
    for (int i = 0; i < list.GetHurtCount(); ++i) {
        const PlayerHurtValue* v = list.GetHurtAt(i);
        out.push_back({v->GetValueID(), v->GetValueType(), v->GetHurtValue()});
    }
    return out;
}

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.ID << "," << e.Type << "," << e.Hurt << "}";
}
} // namespace

TEST(PlayerHurtList, AccumulatesPerAttacker) {
    struct Case {
        const char* Name;
        std::vector<Hit> Hits;
        std::vector<Entry> Entries;
        Entry Last;
        int MaxIndex; // -1: none above 0
    };
    // Last holds only the latest hit, not the total. In the wrap case, 0x7FFFFFFF + 1 gives
    // INT32_MIN, which is not above 0, so MaxIndex is -1.
    const Case cases[] = {
        {"same attacker adds up", {{5, 1, 100, 0}, {5, 1, 50, 0}}, {{5, 1, 150}}, {5, 1, 50}, 0},
        {"the kind is part of the key", {{5, 1, 100, 0}, {5, 2, 100, 0}}, {{5, 1, 100}, {5, 2, 100}}, {5, 2, 100}, 0},
        {"a kind of 257 is kind 1", {{5, 257, 10, 0}, {5, 1, 5, 0}}, {{5, 1, 15}}, {5, 1, 5}, 0},
        {"nothing above 0 has no maximum", {{1, 1, 0, 0}, {2, 1, -10, 0}}, {{1, 1, 0}, {2, 1, -10}}, {2, 1, -10}, -1},
        {"the first of equal maxima", {{1, 1, 30, 0}, {2, 1, 70, 0}, {3, 1, 70, 0}},
         {{1, 1, 30}, {2, 1, 70}, {3, 1, 70}}, {3, 1, 70}, 1},
        {"negative hits subtract", {{4, 3, 100, 0}, {4, 3, -40, 0}}, {{4, 3, 60}}, {4, 3, -40}, 0},
        {"totals wrap in 32 bits", {{4, 3, 0x7FFFFFFF, 0}, {4, 3, 1, 0}}, {{4, 3, INT32_MIN}}, {4, 3, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerHurtList list;
        for (const Hit& h : c.Hits)
            list.AddHurtValue(h.ID, h.Type, h.Hurt, h.HurtEx);
        EXPECT_EQ(EntriesOf(list), c.Entries);
        const PlayerHurtValue* last = list.GetLastTimeHurtValue();
        EXPECT_EQ((Entry{last->GetValueID(), last->GetValueType(), last->GetHurtValue()}), c.Last);
        EXPECT_EQ(list.GetMaxHurtValue(), c.MaxIndex < 0 ? nullptr : list.GetHurtAt(c.MaxIndex));
        // Adding 256 leaves the kind's low byte unchanged, so the lookup must still find the first
        // entry. For example, kind 1 + 256 = 257 finds kind 1.
        EXPECT_EQ(list.FindHurtValue(c.Entries[0].ID, c.Entries[0].Type + 256), list.GetHurtAt(0));
    }
}

TEST(PlayerHurtList, SortsGreatestFirst) {
    const std::vector<std::vector<int>> cases = {
        {10, 30, 20}, {5}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, -1, 3, 0, 7, 7, -20, 3}};
    for (const auto& values : cases) {
        PlayerHurtList list;
        for (size_t i = 0; i < values.size(); ++i)
            list.AddHurtValue(static_cast<int>(i) + 1, 1, values[i], 0);
        list.Sort();
        std::vector<int> got;
        for (int i = 0; i < list.GetHurtCount(); ++i)
            got.push_back(list.GetHurtAt(i)->GetHurtValue());
        std::vector<int> want = values;
        // Sorting the reversed range ascending yields descending values. Only values are compared,
        // so ties between attackers cannot fail the check.
        std::sort(want.rbegin(), want.rend());
        EXPECT_EQ(got, want);
        EXPECT_EQ(list.GetHurtCount(), static_cast<int>(values.size()));
    }
}

TEST(PlayerHurtList, ClearEmptiesAndResetsTheLastHurt) {
    PlayerHurtList list;
    list.AddHurtValue(5, 1, 100, 0);
    list.AddHurtValue(6, 1, 100, 0);
    list.Clear();
    EXPECT_EQ(list.GetHurtCount(), 0);
    EXPECT_EQ(list.GetHurtAt(0), nullptr);
    EXPECT_EQ(list.GetMaxHurtValue(), nullptr);
    // After Clear the last-hurt record is still handed back rather than null, with every field
    // zero.
    const PlayerHurtValue* last = list.GetLastTimeHurtValue();
    EXPECT_EQ(last->GetValueID(), 0);
    EXPECT_EQ(last->GetValueType(), 0);
    EXPECT_EQ(last->GetHurtValue(), 0);
}

TEST(PlayerHurtValue, SettersCutTheKindToAByte) {
    PlayerHurtValue v;
    v.SetValueID(-1);
    // Only the kind is cut: 0x102 keeps its low byte 2, while the id -1 survives whole.
    v.SetValueType(0x102);
    v.SetHurtValue(9, 4);
    EXPECT_EQ(v.GetValueID(), -1);
    EXPECT_EQ(v.GetValueType(), 2);
    EXPECT_EQ(v.GetHurtValue(), 9);
    v.Clear();
    EXPECT_EQ(v.GetValueType(), 0);
    EXPECT_EQ(v.GetHurtValue(), 0);
}

// The skill records count their hits in 16 bits: a script's longer list is cut there, in order, so
// the count a client reads never disagrees with the entries behind it.
template <class THurt> void ExpectCutAt16Bits() {
    // The sizes sit around the limit: 65535 fits exactly, while 65536 and 70000 must be cut to it.
    // Zero checks the empty list.
    for (const size_t given : {size_t{0}, size_t{3}, size_t{65535}, size_t{65536}, size_t{70000}}) {
        std::vector<THurt> hurts(given);
        for (size_t i = 0; i < given; ++i)
            hurts[i].ObjID = static_cast<uint32_t>(i + 1);
        std::vector<THurt> kept;
        AssignHurtList(kept, hurts);
        const size_t expected = std::min<size_t>(given, 65535);
        ASSERT_EQ(kept.size(), expected) << given;
        if (expected > 0) {
            const uint32_t last = kept.back().ObjID; // a packed field, read by value
            // The ObjIDs are positions counted from 1, so the last kept id equals the kept count
            // only if the head of the list was kept in order.
            EXPECT_EQ(last, static_cast<uint32_t>(expected)) << given;
        }
    }
}

TEST(SkillRecordHurts, AListPastTheCountsRangeIsCutThere) {
    ExpectCutAt16Bits<tagSkillPosHurtObj>();
    ExpectCutAt16Bits<tagFaBaoSkillHurtObj>();
}
