// A player's friend list: ascending friend id with one entry per id, also when an entry is given a
// new id; the views of deleted entries go stale.
#include "GameLogic/GameWorld/Player/Friend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<int> Ids(const FriendList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->GetFriendID());
    return ids;
}
} // namespace

TEST(FriendList, KeepsAscendingIdsAndRefusesAListedId) {
    FriendList list;
    for (int id : {30, 10, 20})
        ASSERT_NE(list.Add(id), nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(list.Add(10), nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.Find(25), nullptr);
    EXPECT_EQ(list.Find(20)->GetFriendID(), 20);
}

TEST(FriendList, ANewIdMovesTheEntryUnlessAnotherHoldsIt) {
    struct Case {
        int From;
        int To;
        std::vector<int> Ids;
        int Kept; // the entry's id afterwards
    };
    const std::vector<Case> cases = {
        {30, 5, {5, 10, 20}, 5},    // to the front
        {5, 25, {10, 20, 25}, 25},  // to the back
        {10, 20, {10, 20, 25}, 10}, // another entry holds 20: refused
        {20, 20, {10, 20, 25}, 20}, // unchanged
    };
    FriendList list;
    for (int id : {30, 10, 20})
        list.Add(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
        Friend* entry = list.Find(c.From);
        ASSERT_NE(entry, nullptr);
        entry->SetFriendValue(c.From * 100);
        entry->SetFriendID(c.To);
        EXPECT_EQ(Ids(list), c.Ids);
        EXPECT_EQ(entry->GetFriendID(), c.Kept);
        EXPECT_EQ(list.Find(c.Kept), entry);
        EXPECT_EQ(entry->GetFriendValue(), c.From * 100);
    }
}

TEST(FriendList, ClearDeletesTheEntriesAndExpiresTheirAnchors) {
    FriendList list;
    Friend* entry = list.Add(7);
    ScriptAnchor* anchor = entry->GetScriptTarget().Anchor();
    ScriptTarget::AddRef(anchor);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(anchor->Object, nullptr);
    ScriptTarget::Release(anchor);
}
