/*
 * Tests AAutoQueue, an object pool that hands out the most recently freed item first and grows by
 * a set step when empty; tagScriptAsk's process-wide pool; and CThreadQueue, which returns asks to
 * that pool when they are popped or cleared. The ask pool is shared across tests, so checks
 * compare counts before and after instead of absolute values.
 */
#include "ShareDefine/AAutoQueue.h"
#include "ShareDefine/CThreadQueue.h"
#include "ShareDefine/ScriptAsk.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
struct Item {
    int Value = 0;
};
} // namespace

// GetEmpty on an empty pool returns nullptr without growing, while Alloc grows by the step. Taking
// one of the 100 new items leaves 99 free, and nothing is logged.
TEST(AAutoQueue, EmptyPoolAllocGrowsByStep) {
    LogCapture log;
    AAutoQueue<Item> pool;
    EXPECT_EQ(pool.GetEmpty(), nullptr);
    pool.SetGrowStep(100);
    Item* first = pool.Alloc();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Count(), 100);
    EXPECT_EQ(pool.EmptyCount(), 99);
    EXPECT_EQ(pool.GetAt(0), first);
    EXPECT_EQ(pool.GetAt(100), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// Free pushes onto a stack: b, freed last, comes back first, and the unused third item comes only
// after both.
TEST(AAutoQueue, MostRecentlyFreedIsHandedOutFirst) {
    AAutoQueue<Item> pool;
    pool.Init(3);
    Item* a = pool.GetEmpty();
    Item* b = pool.GetEmpty();
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.GetEmpty(), b);
    EXPECT_EQ(pool.GetEmpty(), a);
    EXPECT_EQ(pool.GetEmpty(), pool.GetAt(2)); // the fresh one only when nothing freed waits
}

// Freeing the same item twice makes the free count exceed the pool size, which is logged as an
// error.
TEST(AAutoQueue, DoubleFreeIsReported) {
    LogCapture log;
    AAutoQueue<Item> pool;
    pool.Init(1);
    Item* a = pool.GetEmpty();
    pool.Free(a);
    pool.Free(a);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Free Error : EmptyCount(2) > Count(1)"));
}

// The ask pool grows ten at a time. Freeing an ask not in use is refused with an error and leaves
// the free count unchanged; Free(nullptr) is also called.
TEST(ScriptAsk, PoolGrowsByTenAndGuardsTheInUseFlag) {
    LogCapture log;
    // Drain whatever earlier tests left free, so the next GetAsk has to grow the pool.
    std::vector<tagScriptAsk*> taken;
    while (tagScriptAsk::PoolEmptyCount() > 0)
        taken.push_back(tagScriptAsk::GetAsk());
    int before = tagScriptAsk::PoolCount();
    for (int i = 0; i < 10; ++i)
        taken.push_back(tagScriptAsk::GetAsk());
    EXPECT_EQ(tagScriptAsk::PoolCount(), before + 10);
    taken.push_back(tagScriptAsk::GetAsk()); // the eleventh in a row grows again
    EXPECT_EQ(tagScriptAsk::PoolCount(), before + 20);
    for (tagScriptAsk* a : taken) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->IsUsed, 1);
    }

    tagScriptAsk* a = taken.back();
    taken.pop_back();
    tagScriptAsk::Free(a);
    int free = tagScriptAsk::PoolEmptyCount();
    tagScriptAsk::Free(a); // not in use any more
    EXPECT_TRUE(log.Has(LogLevel::Error, "tagScriptAsk::Free ask->IsUsed == false"));
    EXPECT_EQ(tagScriptAsk::PoolEmptyCount(), free);
    tagScriptAsk::Free(nullptr);
    for (tagScriptAsk* t : taken)
        tagScriptAsk::Free(t);
}

// PacketPop on an empty queue returns 0 and leaves target untouched. Otherwise it copies every
// field, including Data with its embedded NUL, then marks the ask unused and puts it back in the
// pool.
TEST(CThreadQueue, PacketPopCopiesAndReturnsTheAsk) {
    CThreadQueue<tagScriptAsk> queue;
    tagScriptAsk target;
    target.ID = 77;
    EXPECT_EQ(queue.PacketPop(&target), 0);
    EXPECT_EQ(target.ID, 77);

    tagScriptAsk* ask = tagScriptAsk::GetAsk();
    ask->ScriptName = "Player";
    ask->FuncName = "OnMove";
    ask->ID = 3;
    ask->Value = 12345;
    ask->Data = std::string("\x01\x02\x00\xFF", 4);
    queue.Push(ask);
    EXPECT_EQ(queue.Count(), 1);
    int free = tagScriptAsk::PoolEmptyCount();
    EXPECT_EQ(queue.PacketPop(&target), 1);
    EXPECT_EQ(target.ScriptName, "Player");
    EXPECT_EQ(target.FuncName, "OnMove");
    EXPECT_EQ(target.ID, 3);
    EXPECT_EQ(target.Value, 12345);
    EXPECT_EQ(target.Data, std::string("\x01\x02\x00\xFF", 4));
    EXPECT_EQ(ask->IsUsed, 0);
    EXPECT_EQ(tagScriptAsk::PoolEmptyCount(), free + 1);
    EXPECT_EQ(queue.Count(), 0);
}

// The front is the first ask pushed. Clear hands all three back to the pool and marks each unused.
TEST(CThreadQueue, OrderAndClearReturnEveryAsk) {
    CThreadQueue<tagScriptAsk> queue;
    tagScriptAsk* asks[3];
    for (int i = 0; i < 3; ++i) {
        asks[i] = tagScriptAsk::GetAsk();
        asks[i]->ID = i;
        queue.Push(asks[i]);
    }
    EXPECT_EQ(queue.Front(), asks[0]);
    int free = tagScriptAsk::PoolEmptyCount();
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(tagScriptAsk::PoolEmptyCount(), free + 3);
    for (tagScriptAsk* a : asks)
        EXPECT_EQ(a->IsUsed, 0);
}
