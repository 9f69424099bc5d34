/*
 * Tests AList, a growable pointer list that deletes its elements only when created as owning;
 * AIndexList and AIndexListPro, key-sorted lists that refuse duplicate keys; and InterfaceWrap,
 * which calls Release on its pointer at destruction only when owning. Tracked and Releasable count
 * destructions and releases so ownership can be asserted through counters.
 */
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/InterfaceWrap.h"

#include <gtest/gtest.h>

namespace {
// Counts its own destructions so ownership can be checked.
struct Tracked {
    explicit Tracked(int* counter) : Counter(counter) {}
    ~Tracked() { ++*Counter; }
    int* Counter;
};
} // namespace

TEST(AList, CapacityStartsAtOneAndDoubles) {
    // An initial capacity of zero or below becomes 1, and each Add past capacity doubles it: 1, 2,
    // 4.
    for (int initial : {0, -5}) {
        AList<int> list(false, initial);
        EXPECT_EQ(list.Capacity(), 1);
        int a = 1, b = 2, c = 3;
        list.Add(&a);
        EXPECT_EQ(list.Capacity(), 1);
        list.Add(&b);
        EXPECT_EQ(list.Capacity(), 2);
        list.Add(&c);
        EXPECT_EQ(list.Capacity(), 4);
        EXPECT_EQ(list.GetAt(2), &c);
    }
}

// Reading or deleting out of range returns nullptr or does nothing. Deleting shifts later elements
// down, and neither Delete nor Clear shrinks capacity.
TEST(AList, OutOfRangeAndOwnership) {
    int deleted = 0;
    {
        AList<Tracked> list(true, 10);
        list.Add(new Tracked(&deleted));
        list.Add(nullptr); // a null element counts
        list.Add(new Tracked(&deleted));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.GetAt(-1), nullptr);
        EXPECT_EQ(list.GetAt(3), nullptr);
        list.Delete(3);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(list.Count(), 3);
        list.Delete(0);
        EXPECT_EQ(deleted, 1);
        // After the first element goes, the null element moves into position 0.
        EXPECT_EQ(list.GetAt(0), nullptr);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Capacity(), 10);
        list.Clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Capacity(), 10);
        // Left in the list on purpose so the destructor has one element to delete.
        list.Add(new Tracked(&deleted));
    }
    EXPECT_EQ(deleted, 3); // destruction clears
    int borrowed = 0;
    Tracked t(&borrowed);
    {
        // A non-owning list never deletes: t lives on the stack, and both Delete and destruction
        // leave it alone.
        AList<Tracked> list(false, 10);
        list.Add(&t);
        list.Delete(0);
        list.Add(&t);
    }
    EXPECT_EQ(borrowed, 0);
}

// Keys compare as unsigned, so 0x80000000 sorts after 1. A duplicate key is refused, and deleting
// the same key twice fails the second time.
TEST(AIndexList, UnsignedOrderRefusalAndMisses) {
    AIndexList<int> list;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(list.Find(5), nullptr);
    EXPECT_EQ(list.IndexOf(5), -1);
    EXPECT_FALSE(list.DeleteByIndex(0));
    EXPECT_TRUE(list.AddEx(0x80000000u, &a));
    EXPECT_TRUE(list.AddEx(1, &b));
    EXPECT_FALSE(list.AddEx(1, &c)); // refused: stored and offered values untouched
    EXPECT_EQ(list.Find(1), &b);
    EXPECT_EQ(list.GetAt(0), &b);
    EXPECT_EQ(list.GetAt(1), &a); // the top bit sorts after 1
    EXPECT_TRUE(list.Delete(1));
    EXPECT_FALSE(list.Delete(1));
    EXPECT_EQ(list.Count(), 1);
}

// Append skips sorting and only marks it pending. Find sorts first, so position 0 changes from x
// to y and the pending flag clears.
TEST(AIndexList, AppendDefersTheSortToTheNextKeyedOperation) {
    AIndexList<int> list;
    int x = 1, y = 2;
    list.Append(5, &x);
    list.Append(2, &y);
    EXPECT_EQ(list.GetAt(0), &x); // positions stay in append order
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find(2), &y);
    EXPECT_EQ(list.GetAt(0), &y);
    EXPECT_FALSE(list.SortPending());
}

// Keys compare byte by byte: uppercase before lowercase, a prefix before its longer key, high
// bytes after ASCII. A refused AddEx on an owning list deletes the offered element, which is why
// deleted becomes 1. Clear then deletes the other four, making 5.
TEST(AIndexListPro, TextKeysOrderByteWiseAndOwningListDeletesRefused) {
    int deleted = 0;
    {
        AIndexListPro<std::string, Tracked> list(true);
        EXPECT_TRUE(list.AddEx("ab", new Tracked(&deleted)));
        EXPECT_TRUE(list.AddEx("a", new Tracked(&deleted)));
        EXPECT_TRUE(list.AddEx("B", new Tracked(&deleted)));
        EXPECT_TRUE(list.AddEx("\xB0\xA1", new Tracked(&deleted))); // a GB2312 character sorts after ASCII
        EXPECT_EQ(*list.GetKeyAt(0), "B");
        EXPECT_EQ(*list.GetKeyAt(1), "a");
        EXPECT_EQ(*list.GetKeyAt(2), "ab");
        EXPECT_EQ(*list.GetKeyAt(3), "\xB0\xA1");
        EXPECT_FALSE(list.AddEx("a", new Tracked(&deleted)));
        EXPECT_EQ(deleted, 1);
        list.Clear();
        EXPECT_EQ(deleted, 5);
    }
    // Integer keys here sort as signed values, so -1 comes before 1.
    AIndexListPro<int, int> signedKeys;
    int a = 0, b = 0;
    signedKeys.AddEx(1, &a);
    signedKeys.AddEx(-1, &b);
    EXPECT_EQ(signedKeys.GetAt(0), &b);
}

namespace {
// Counts Release calls so the test can see whether the wrapper released it.
struct Releasable {
    virtual void Release() { ++Released; }
    virtual ~Releasable() = default;
    int Released = 0;
};
} // namespace

TEST(InterfaceWrap, ReleasesOnlyWhatItOwns) {
    Releasable r;
    { InterfaceWrap<Releasable> w(&r, false); }
    EXPECT_EQ(r.Released, 0);
    { InterfaceWrap<Releasable> w(&r, true); }
    EXPECT_EQ(r.Released, 1);
    { InterfaceWrap<Releasable> w(nullptr, true); }
}
