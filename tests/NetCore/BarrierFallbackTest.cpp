// The queues' pop where the process-wide barrier fails. The system call is stood in for here, so a
// failure comes exactly where a case wants it; the queue is the library's own.
#include "Platform/ZoneNetCore/EnvelopeQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace NetPrefetch {
const bool WriteHint = false;
} // namespace NetPrefetch

namespace {
std::atomic<bool> g_BarrierWorks{true};
std::atomic<int> g_BarrierCalls{0};
} // namespace

bool NetProcessBarrierReady() {
    return true;
}

// As the system's: true with a full barrier, or false, after which the barrier counts as lost.
bool NetProcessBarrier() {
    ++g_BarrierCalls;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (g_BarrierWorks)
        return true;
    g_NetProcessBarrierLost.store(true);
    return false;
}

namespace {
using MMORPG::MMORPGPacket;

// A thread that runs one task at a time for the caller: the queue's owner.
class OwnerThread {
public:
    OwnerThread() : m_Thread([this] { Loop(); }) {}
    ~OwnerThread() {
        Run([this] { m_Done = true; });
        m_Thread.join();
    }
    void Run(const std::function<void()>& task) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Task = task;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return !m_Task; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Done) {
            m_Changed.wait(lock, [this] { return static_cast<bool>(m_Task); });
            m_Task();
            m_Task = nullptr;
            m_Changed.notify_all();
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::function<void()> m_Task;
    bool m_Done = false;
    std::thread m_Thread;
};

class BarrierFallback : public ::testing::Test {
protected:
    void SetUp() override {
        g_NetProcessBarrierLost.store(false);
        g_BarrierWorks = true;
        g_BarrierCalls = 0;
    }
    void TearDown() override { g_NetProcessBarrierLost.store(false); }

    // Stand-ins for envelopes: the queue only passes their addresses on.
    MMORPGPacket* Slot(int i) { return reinterpret_cast<MMORPGPacket*>(&m_Slots[i]); }
    int SlotOf(MMORPGPacket* p) {
        for (int i = 0; i < kSlots; ++i)
            if (p == Slot(i))
                return i;
        return -1;
    }
    static constexpr int kSlots = 8;
    struct alignas(64) Line {
        char Bytes[64];
    };
    Line m_Slots[kSlots]{};
};
} // namespace

// Until the owner has said it takes the flag too, a pop from another thread whose barrier failed
// leaves the front to the owner (nothing now, never an envelope the owner may be taking); after it,
// pops from both take the flag and no barrier. Each envelope comes out once, in order.
TEST_F(BarrierFallback, AFailedBarrierHandsThePopsOverToTheFlag) {
    OwnerThread owner;
    std::atomic<unsigned long> ownerId{0};
    owner.Run([&] { ownerId = NetThisThread(); });
    EnvelopeQueue q(ownerId);
    for (int i = 0; i < kSlots; ++i)
        q.Push(Slot(i));

    struct Step {
        bool ByOwner;
        bool BarrierWorks;
        int Expected; // the slot popped, -1 for none
        int BarrierCalls; // in all, after the step
    };
    const Step steps[] = {
        {true, true, 0, 0},   // the owner's own pop needs no barrier
        {false, true, 1, 1},  // another thread's pays one
        {false, false, -1, 2}, // it fails: nothing now, the envelope stays queued
        {false, true, -1, 2}, // lost for good, not asked again while the owner has not answered
        {true, true, 2, 2},   // the owner's next pop says it takes the flag from now on
        {false, false, 3, 2}, // so another thread pops with the flag alone
        {true, true, 4, 2},   {false, true, 5, 2}, {true, true, 6, 2}, {false, true, 7, 2},
        {true, true, -1, 2},  {false, true, -1, 2},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        g_BarrierWorks = s.BarrierWorks;
        MMORPGPacket* p = nullptr;
        if (s.ByOwner)
            owner.Run([&] { p = q.Pop(); });
        else
            p = q.Pop();
        EXPECT_EQ(p ? SlotOf(p) : -1, s.Expected);
        EXPECT_EQ(g_BarrierCalls, s.BarrierCalls);
    }
    EXPECT_EQ(q.Count(), 0);
}

// With no owner (none has claimed the queue, the owner's thread has ended, or the system never offered
// the barrier) there is nobody to wait for: pops take the flag and make no system call.
TEST_F(BarrierFallback, PopsOfAQueueWithoutAnOwnerMakeNoBarrier) {
    std::atomic<unsigned long> nobody{0};
    EnvelopeQueue q(nobody);
    for (int i = 0; i < 3; ++i)
        q.Push(Slot(i));
    g_BarrierWorks = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SlotOf(q.Pop()), i);
    EXPECT_EQ(q.Pop(), nullptr);
    EXPECT_EQ(g_BarrierCalls, 0);
    EXPECT_FALSE(NetProcessBarrierLost());
}
