#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "tests/NetCore/LoopbackPeer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using MMORPG::MMORPGPacket;
using MMORPG::MMORPGPacket_Stack;

namespace {
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct DisconnectProbe {
    std::atomic<int> Calls{0};
    std::atomic<bool> OnOtherThread{false};
    std::thread::id Caller = std::this_thread::get_id();
    static int OnDisconnect(void* context) {
        auto* self = static_cast<DisconnectProbe*>(context);
        self->OnOtherThread = std::this_thread::get_id() != self->Caller;
        ++self->Calls;
        return -1;
    }
};

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

std::string Text(const MMORPGPacket& p) {
    return std::string(p.Data(), static_cast<size_t>(p.Length()));
}

class NetCoreLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        m_Process = GetGameServerProcess();
        m_Proxy = m_Process->GetNetProxy();
        m_Process->Init();
        m_Process->SetDisconnectCallback(&DisconnectProbe::OnDisconnect, &m_Probe);
        GetThreadManagerInterface()->StartThreads();
        ASSERT_TRUE(m_Process->Connect("127.0.0.1", m_Peer.Port()));
        ASSERT_TRUE(m_Peer.Accept());
    }
    void TearDown() override {
        m_Process->Stop();
        GetThreadManagerInterface()->StopThreads();
        MMORPGPacket_Stack sink;
        while (MMORPGPacket* p = m_Proxy->PopRecvPacket())
            m_Proxy->FreePacket(p);
        while (m_Proxy->PopSystemPacket(&sink) || m_Proxy->PopRelayPacket(&sink)) {
        }
        EXPECT_EQ(m_Proxy->GetPacketCount(), 0) << "an envelope was not given back";
        FreeGameServerProcess();
    }

    LoopbackPeer m_Peer;
    DisconnectProbe m_Probe;
    IGameServerProcess* m_Process = nullptr;
    IMapServerNetProxy* m_Proxy = nullptr;
};
} // namespace

TEST_F(NetCoreLoopback, OutgoingFramesAreByteExact) {
    m_Proxy->SendPacket(6, 9, 0x11223344, 0x0102, 2, "AB", 2);
    m_Proxy->SendServerPacket("xyz", 3);
    MMORPGPacket* p = AllocNetPacket();
    p->SetSessionID(7);
    p->SetPlayerIndex(5);
    p->SetType(1);
    p->SetSendFlag(1);
    p->ReadData("\x01\x02", 2);
    m_Proxy->SendPlayerPacket(p);
    m_Proxy->SendPacket(0, 0, 0, 0xFFFF, 7, nullptr, 0);

    std::string expected = Bytes({12, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 2, 1, 2, 9, 6, 0, 'A', 'B'}) +
                           Bytes({13, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 'x', 'y', 'z'}) +
                           Bytes({12, 0, 0, 0, 7, 0, 0, 0, 5, 0, 1, 0, 0, 1, 1, 2}) +
                           Bytes({10, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 7, 0, 0, 0});
    EXPECT_EQ(m_Peer.Read(expected.size()), expected);
    EXPECT_TRUE(WaitFor([&] { return m_Process->GetSendTotal() == static_cast<int64_t>(expected.size()); }));
    EXPECT_EQ(m_Process->GetSendQueueCount(), 0);
}

TEST_F(NetCoreLoopback, IncomingFramesAreSortedIntoTheirQueues) {
    std::string client = Bytes({11, 0, 0, 0, 10, 0, 0, 0, 3, 0, 1, 0, 0, 0, 'Q'});
    std::string login = Frame(0x55, 0xFFFF, 4, 0, 0, 0, "login");
    std::string global = Frame(0, 0xFFFF, 6, 0, 0, 0, std::string("\x08\x07", 2));
    std::string relay = Frame(0x66, 4, 2, 9, 6, 1, "relay");
    std::string heartbeat = Frame(0, 2, 7, 0, 0, 0, "");
    std::string all = client + login + global + relay + heartbeat;
    ASSERT_TRUE(m_Peer.Send(all));
    ASSERT_TRUE(
        WaitFor([&] { return m_Process->GetRecvQueueCount() == 4 && m_Proxy->HasRelayPacket() == 1; }));
    EXPECT_EQ(m_Process->GetRecvTotal(), static_cast<int64_t>(all.size()));

    MMORPGPacket* recv = m_Proxy->PopRecvPacket();
    ASSERT_NE(recv, nullptr);
    EXPECT_EQ(recv->SessionID(), 10u);
    EXPECT_EQ(recv->PlayerIndex(), 3);
    EXPECT_EQ(recv->Type(), 1);
    EXPECT_EQ(Text(*recv), "Q");
    EXPECT_EQ(m_Proxy->PopRecvPacket(), nullptr);
    m_Proxy->FreePacket(recv);

    MMORPGPacket_Stack sys;
    ASSERT_TRUE(m_Proxy->HasSystemPacket());
    ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
    EXPECT_EQ(sys.Type(), 4);
    EXPECT_EQ(sys.SessionID(), 0x55u);
    EXPECT_EQ(Text(sys), "login");
    ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
    EXPECT_EQ(sys.Type(), 6);
    EXPECT_EQ(sys.PlayerIndex(), 0xFFFF);
    EXPECT_EQ(Text(sys), std::string("\x08\x07", 2));
    // A heartbeat never goes to a player's queue, whatever index it carries.
    ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
    EXPECT_EQ(sys.Type(), 7);
    EXPECT_EQ(sys.Length(), 0);
    EXPECT_FALSE(m_Proxy->HasSystemPacket());

    // A relayed packet goes back out with its own header, as the frame step does it.
    MMORPGPacket_Stack rel;
    ASSERT_TRUE(m_Proxy->PopRelayPacket(&rel));
    EXPECT_EQ(m_Proxy->HasRelayPacket(), 0);
    EXPECT_EQ(rel.GetRouteA(), 9);
    EXPECT_EQ(rel.GetRouteB(), 6);
    EXPECT_EQ(rel.GetSendFlag(), 1);
    m_Proxy->SendPacket(rel.GetRouteB(), rel.GetRouteA(), rel.SessionID(), rel.PlayerIndex(), rel.Type(),
                        rel.Data(), rel.Length());
    std::string back = Frame(0x66, 4, 2, 9, 6, 0, "relay");
    EXPECT_EQ(m_Peer.Read(back.size()), back);
}

TEST_F(NetCoreLoopback, ReturnedAndForwardedPacketsChangeQueues) {
    ASSERT_TRUE(m_Peer.Send(Frame(1, 7, 3, 0, 0, 0, "bye") + Frame(2, 8, 1, 0, 0, 0, "hi")));
    ASSERT_TRUE(WaitFor([&] { return m_Process->GetRecvQueueCount() == 2; }));
    MMORPGPacket* logout = m_Proxy->PopRecvPacket();
    ASSERT_NE(logout, nullptr);
    // Names no pooled player: handed back, it becomes a system packet.
    m_Proxy->ReturnPacket(logout);
    MMORPGPacket_Stack sys;
    ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
    EXPECT_EQ(sys.Type(), 3);
    EXPECT_EQ(Text(sys), "bye");
    // A system packet for a pooled player comes round through the receive queue.
    m_Proxy->ForwardPlayerPacket(&sys);
    MMORPGPacket* hi = m_Proxy->PopRecvPacket();
    MMORPGPacket* fwd = m_Proxy->PopRecvPacket();
    ASSERT_NE(hi, nullptr);
    ASSERT_NE(fwd, nullptr);
    EXPECT_EQ(Text(*fwd), "bye");
    EXPECT_EQ(fwd->PlayerIndex(), 7);

    IMMORPGPacketQueue* q = NewMMORPGPacketQueue();
    q->Push(hi);
    q->Push(fwd);
    EXPECT_EQ(q->Count(), 2);
    EXPECT_EQ(m_Proxy->GetRecvPacketCount(), 2);
    MMORPGPacket_Stack local;
    ASSERT_TRUE(q->Pop(&local));
    EXPECT_EQ(Text(local), "hi");
    EXPECT_EQ(local.SessionID(), 2u);
    EXPECT_EQ(m_Proxy->GetRecvPacketCount(), 1);
    FreeMMORPGPacketQueue(q); // still holds one: it goes back to the pool
    EXPECT_EQ(m_Proxy->GetRecvPacketCount(), 0);
}

TEST_F(NetCoreLoopback, PoolCountsEnvelopesAndRefusesDoubleFree) {
    int base = GetNetPacketCount();
    MMORPGPacket* a = AllocNetPacket();
    MMORPGPacket* b = AllocNetPacket();
    EXPECT_EQ(GetNetPacketCount(), base + 2);
    EXPECT_GE(GetNetPacketPeak(), base + 2);
    a->SetRouteA(9);
    a->ReadData("abc", 3);
    FreeNetPacket(a);
    {
        LogCapture log;
        FreeNetPacket(a);
        MMORPGPacket_Stack local;
        FreeNetPacket(&local);
        EXPECT_EQ(log.Count("already free"), 1);
        EXPECT_EQ(log.Count("refused a local envelope"), 1);
    }
    EXPECT_EQ(GetNetPacketCount(), base + 1);
    // The reused envelope carries nothing of its last packet.
    MMORPGPacket* c = AllocNetPacket();
    EXPECT_EQ(c->GetRouteA(), 0);
    EXPECT_EQ(c->Length(), 0);
    FreeNetPacket(b);
    FreeNetPacket(c);
    EXPECT_EQ(GetNetPacketCount(), base);
}

TEST_F(NetCoreLoopback, PeerCloseCallsBackOnALibraryThreadAndReconnectWorks) {
    LogCapture log;
    m_Peer.CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return m_Probe.Calls == 1; }));
    EXPECT_TRUE(m_Probe.OnOtherThread);
    EXPECT_FALSE(m_Process->IsConnected());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameServer link closed by peer"));

    ASSERT_TRUE(m_Process->Connect("127.0.0.1", m_Peer.Port()));
    ASSERT_TRUE(m_Peer.Accept());
    EXPECT_TRUE(m_Process->IsConnected());
    m_Proxy->SendServerPacket("x", 1);
    EXPECT_EQ(m_Peer.Read(15), Frame(0, 0xFFFF, 0, 0, 0, 0, "x"));
    ASSERT_TRUE(m_Peer.Send(Frame(0, 0xFFFF, 9, 0, 0, 0, "s")));
    EXPECT_TRUE(WaitFor([&] { return m_Proxy->HasSystemPacket(); }));
    // Our own Stop is not a lost link.
    m_Process->Stop();
    EXPECT_TRUE(m_Peer.WaitClosed());
    EXPECT_EQ(m_Probe.Calls, 1);
}

TEST_F(NetCoreLoopback, BadFramesDropTheLink) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string LogFragment;
        bool PeerCloses;
    };
    const Case cases[] = {
        {"count below the header", Bytes({9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         "frame length 9 out of range", false},
        {"count over 16 MiB", Bytes({1, 0, 0, 1}), "frame length 16777217 out of range", false},
        {"count of garbage", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'j', 'u', 'n', 'k'}),
         "frame length 4294967295 out of range", false},
        {"truncated frame", Frame(1, 2, 1, 0, 0, 0, "payload").substr(0, 12),
         "truncated frame, 12 bytes left unread", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        int calls = m_Probe.Calls;
        // A good frame ahead of the bad one still arrives.
        ASSERT_TRUE(m_Peer.Send(Frame(3, 0xFFFF, 9, 0, 0, 0, "ok") + c.Bytes));
        if (c.PeerCloses)
            m_Peer.CloseConnection();
        ASSERT_TRUE(WaitFor([&] { return m_Probe.Calls == calls + 1; }));
        EXPECT_EQ(log.Count(c.LogFragment), 1);
        EXPECT_FALSE(m_Process->IsConnected());
        if (!c.PeerCloses) {
            EXPECT_TRUE(m_Peer.WaitClosed());
        }
        MMORPGPacket_Stack sys;
        ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
        EXPECT_EQ(Text(sys), "ok");
        EXPECT_FALSE(m_Proxy->HasSystemPacket());
        EXPECT_EQ(m_Proxy->PopRecvPacket(), nullptr) << "no envelope of the bad frame may be left";
        ASSERT_TRUE(m_Process->Connect("127.0.0.1", m_Peer.Port()));
        ASSERT_TRUE(m_Peer.Accept());
    }
}

// A burst larger than one write leaves in several writes and comes back in several reads: every
// frame once, in order, whether the consumer pops while frames still arrive or after.
TEST_F(NetCoreLoopback, ABurstLeavesAndArrivesInOrder) {
    constexpr int kFrames = 3000; // about 300 KiB: many writes, many reads
    std::string expected;
    for (int i = 0; i < kFrames; ++i) {
        const std::string payload(static_cast<size_t>(i % 200), static_cast<char>('a' + i % 26));
        MMORPGPacket* p = AllocNetPacket();
        p->SetSessionID(static_cast<uint32_t>(i));
        p->SetPlayerIndex(3);
        p->SetType(1);
        p->ReadData(payload.data(), static_cast<int>(payload.size()));
        m_Proxy->SendPlayerPacket(p);
        expected += Frame(static_cast<uint32_t>(i), 3, 1, 0, 0, 0, payload);
    }
    const std::string wire = m_Peer.Read(expected.size());
    ASSERT_EQ(wire.size(), expected.size());
    EXPECT_TRUE(wire == expected) << "a frame was lost, doubled or reordered on the way out";

    // Back in two halves, popping between them.
    const size_t half = expected.size() / 2;
    size_t cut = 0;
    while (cut + 4 <= half)
        cut += 4 + (static_cast<unsigned char>(wire[cut]) | static_cast<unsigned char>(wire[cut + 1]) << 8);
    ASSERT_TRUE(m_Peer.Send(wire.substr(0, cut + 7)));
    int next = 0;
    auto popAll = [&] {
        while (MMORPGPacket* p = m_Proxy->PopRecvPacket()) {
            EXPECT_EQ(p->SessionID(), static_cast<uint32_t>(next));
            EXPECT_EQ(p->Length(), next % 200);
            ++next;
            m_Proxy->FreePacket(p);
        }
    };
    ASSERT_TRUE(WaitFor([&] {
        popAll();
        return next > 0;
    }));
    ASSERT_TRUE(m_Peer.Send(wire.substr(cut + 7)));
    ASSERT_TRUE(WaitFor([&] {
        popAll();
        return next == kFrames;
    }));
    EXPECT_EQ(m_Process->GetRecvQueueCount(), 0);
    EXPECT_TRUE(m_Process->IsConnected());
}

TEST_F(NetCoreLoopback, LargestFrameArrivesWhole) {
    std::string payload(16u * 1024u * 1024u - 10u, '\0');
    for (size_t i = 0; i < payload.size(); i += 4096)
        payload[i] = static_cast<char>(i / 4096);
    ASSERT_TRUE(m_Peer.Send(Frame(1, 0xFFFF, 96, 0, 0, 0, payload)));
    ASSERT_TRUE(WaitFor([&] { return m_Proxy->HasSystemPacket(); }, 10000));
    MMORPGPacket_Stack sys;
    ASSERT_TRUE(m_Proxy->PopSystemPacket(&sys));
    EXPECT_EQ(sys.Length(), static_cast<int>(payload.size()));
    EXPECT_TRUE(Text(sys) == payload);
    EXPECT_TRUE(m_Process->IsConnected());
}

// A GameServer that stops reading: the kernel's buffers fill, then the library's queue, which must
// stop at its bound and take the link down instead of growing.
TEST_F(NetCoreLoopback, PeerThatStopsReadingDropsTheLinkAtTheSendBound) {
    constexpr int kMiB = 1024 * 1024;
    constexpr int kBoundFrames = 64; // the bound is 64 MiB
    const std::string payload(kMiB - 10, 'q');
    LogCapture log;
    int sent = 0;
    // The kernel holds some megabytes at most; far fewer than this many sends reach the bound.
    while (m_Process->IsConnected() && sent < 4 * kBoundFrames) {
        m_Proxy->SendServerPacket(payload.data(), static_cast<int>(payload.size()));
        ++sent;
        ASSERT_LE(m_Process->GetSendQueueCount(), kBoundFrames) << "the queue grew past its bound";
    }
    ASSERT_FALSE(m_Process->IsConnected()) << "still connected after " << sent << " MiB";
    EXPECT_GT(sent, kBoundFrames - 1);
    ASSERT_TRUE(WaitFor([&] { return m_Probe.Calls == 1; }));
    EXPECT_TRUE(m_Probe.OnOtherThread);
    EXPECT_EQ(log.Count("GameServer link dropped: "), 1);
    EXPECT_EQ(log.Count("bytes unsent with the refused frame, more than 67108864"), 1);
    // What was queued is gone with the link, and later sends go nowhere.
    EXPECT_TRUE(WaitFor([&] { return m_Process->GetSendQueueCount() == 0; }));
    m_Proxy->SendServerPacket("late", 4);
    EXPECT_EQ(m_Process->GetSendQueueCount(), 0);
    EXPECT_EQ(m_Probe.Calls, 1);

    // A new link works as ever.
    ASSERT_TRUE(m_Process->Connect("127.0.0.1", m_Peer.Port()));
    ASSERT_TRUE(m_Peer.Accept());
    m_Proxy->SendServerPacket("x", 1);
    EXPECT_EQ(m_Peer.Read(15), Frame(0, 0xFFFF, 0, 0, 0, 0, "x"));
}

TEST_F(NetCoreLoopback, BadSendArgumentsAreRefusedBeforeTheWire) {
    LogCapture log;
    m_Proxy->SendPacket(0, 0, 1, 1, 1, "x", -1);
    m_Proxy->SendServerPacket(nullptr, 4);
    EXPECT_EQ(log.Count("SendPacket refused a payload of -1 bytes"), 1);
    EXPECT_EQ(log.Count("SendServerPacket refused a payload of 4 bytes"), 1);
    m_Proxy->SendServerPacket("ok", 2);
    EXPECT_EQ(m_Peer.Read(16), Frame(0, 0xFFFF, 0, 0, 0, 0, "ok"));
}

namespace {
struct RowsProbe {
    NetRows Rows;
    static void Take(void* context, const NetRows& rows) { static_cast<RowsProbe*>(context)->Rows = rows; }
};
} // namespace

TEST_F(NetCoreLoopback, RecorderAndThreadViewsGiveRows) {
    RowsProbe before;
    PackRecorder_ShowForm(&RowsProbe::Take, &before);
    size_t base = before.Rows.size();
    PackRecorder_AddRecorder("RouteServer", 3, 1);
    m_Proxy->SendPacket(0, 0, 42, 1, 3, "\x01\x0c", 2);
    m_Proxy->SendPacket(0, 0, 43, 1, 6, "zz", 2); // another kind: not recorded
    ASSERT_TRUE(m_Peer.Send(Frame(44, 1, 3, 0, 0, 0, "")));
    ASSERT_TRUE(WaitFor([&] { return m_Process->GetRecvQueueCount() == 1; }));
    RowsProbe view;
    PackRecorder_ShowForm(&RowsProbe::Take, &view);
    ASSERT_EQ(view.Rows.size(), base + 2);
    EXPECT_EQ(view.Rows[0][1], "Recorder");
    const std::vector<std::string>& sent = view.Rows[base];
    const std::vector<std::string>& received = view.Rows[base + 1];
    EXPECT_EQ(sent[1], "RouteServer");
    EXPECT_EQ(sent[2], "Send");
    EXPECT_EQ(sent[3], "42");
    EXPECT_EQ(sent[9], "2");
    EXPECT_EQ(received[2], "Recv");
    EXPECT_EQ(received[3], "44");
    PackRecorder_SetEnableAll(0);
    m_Proxy->SendPacket(0, 0, 45, 1, 3, "x", 1);
    PackRecorder_ShowForm(&RowsProbe::Take, &view);
    EXPECT_EQ(view.Rows.size(), base + 2);

    IThreadManagerInterface* threads = GetThreadManagerInterface();
    RowsProbe threadView;
    threads->BindListView(&RowsProbe::Take, &threadView);
    threads->RefreshListView();
    ASSERT_EQ(threadView.Rows.size(), 2u);
    EXPECT_EQ(threadView.Rows[1][1], "Running");
    EXPECT_TRUE(threads->IsRunning());
    threads->StopThreads();
    EXPECT_FALSE(threads->IsRunning());
    threads->RefreshListView();
    EXPECT_EQ(threadView.Rows[1][1], "Stopped");
    threads->BindListView(nullptr, nullptr);
}

TEST_F(NetCoreLoopback, NothingMovesWhileThreadsAreStopped) {
    GetThreadManagerInterface()->StopThreads();
    ASSERT_TRUE(m_Peer.Send(Frame(0, 0xFFFF, 9, 0, 0, 0, "late")));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // proves an absence: nothing may arrive
    EXPECT_FALSE(m_Proxy->HasSystemPacket());
    GetThreadManagerInterface()->StartThreads();
    EXPECT_TRUE(WaitFor([&] { return m_Proxy->HasSystemPacket(); }));
}

namespace {
// Envelopes from the pool, one per payload, addressed to player index 3 with session ids from first on.
std::vector<MMORPGPacket*> PoolEnvelopes(const std::vector<std::string>& payloads, uint32_t first = 0) {
    std::vector<MMORPGPacket*> out;
    for (size_t i = 0; i < payloads.size(); ++i) {
        MMORPGPacket* p = AllocNetPacket();
        p->SetSessionID(first + static_cast<uint32_t>(i));
        p->SetPlayerIndex(3);
        p->SetType(1);
        p->ReadData(payloads[i].data(), static_cast<int>(payloads[i].size()));
        out.push_back(p);
    }
    return out;
}
} // namespace

// A batch leaves as the same envelopes sent one by one would: in order, a refused payload left out
// with its line, a local envelope framed but left to its owner, null entries skipped, and every pool
// envelope back in the pool.
TEST_F(NetCoreLoopback, BatchSendKeepsOrderAndTakesTheEnvelopesOver) {
    const int base = GetNetPacketCount();
    std::vector<std::string> payloads;
    for (int i = 0; i < 600; ++i) // several chunks of the batch
        payloads.push_back(std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + i % 26)));
    std::vector<MMORPGPacket*> batch = PoolEnvelopes(payloads);
    batch[5]->Payload().clear();
    batch[5]->ReadData(nullptr, 0);
    MMORPGPacket_Stack local;
    local.SetSessionID(9999);
    local.SetPlayerIndex(4);
    local.SetType(2);
    local.SetSendFlag(1);
    local.ReadData("local", 5);
    batch.insert(batch.begin() + 300, &local);
    batch.insert(batch.begin() + 10, nullptr);
    // A payload the peer would refuse (more than a frame may carry) stays off the wire.
    MMORPGPacket* tooLarge = AllocNetPacket();
    tooLarge->Payload().assign(16u * 1024u * 1024u, 'x');
    batch.insert(batch.begin() + 20, tooLarge);
    ASSERT_EQ(GetNetPacketCount(), base + 601);

    std::string expected;
    for (const MMORPGPacket* p : batch) {
        if (p == nullptr || p == tooLarge)
            continue;
        expected += Frame(p->SessionID(), p->PlayerIndex(), p->Type(), 0, 0, p->GetSendFlag(),
                          std::string(p->Data(), static_cast<size_t>(p->Length())));
    }
    LogCapture log;
    m_Proxy->SendPlayerPackets(batch.data(), static_cast<int>(batch.size()));
    EXPECT_EQ(log.Count("SendPlayerPackets refused a payload of 16777216 bytes"), 1);
    EXPECT_EQ(GetNetPacketCount(), base) << "every pool envelope goes back, the refused one too";
    EXPECT_EQ(Text(local), "local") << "a local envelope stays its owner's";
    const std::string wire = m_Peer.Read(expected.size());
    ASSERT_EQ(wire.size(), expected.size());
    EXPECT_TRUE(wire == expected) << "a frame was lost, doubled or reordered";
    EXPECT_EQ(m_Peer.Read(1, 100), "") << "nothing beyond the batch";
    EXPECT_TRUE(m_Process->IsConnected());
}

// The send bound crossed in the middle of a batch: the link goes at the frame that crosses it, with the
// same line as for single sends, and the rest of the batch goes nowhere but back to the pool.
TEST_F(NetCoreLoopback, BatchSendDropsTheLinkWhereItCrossesTheSendBound) {
    constexpr size_t kBound = 64u * 1024u * 1024u;
    constexpr size_t kFrame = 1024u * 1024u; // with its prefix and header
    const int base = GetNetPacketCount();
    // The peer reads nothing: the kernel takes some megabytes, the queue the rest until the bound.
    std::vector<std::string> payloads(100, std::string(kFrame - 14, 'q'));
    std::vector<MMORPGPacket*> batch = PoolEnvelopes(payloads);
    LogCapture log;
    m_Proxy->SendPlayerPackets(batch.data(), static_cast<int>(batch.size()));
    EXPECT_FALSE(m_Process->IsConnected());
    EXPECT_EQ(GetNetPacketCount(), base);
    ASSERT_TRUE(WaitFor([&] { return m_Probe.Calls == 1; }));
    EXPECT_TRUE(m_Probe.OnOtherThread);
    ASSERT_EQ(log.Count("GameServer link dropped: "), 1);
    ASSERT_EQ(log.Count("bytes unsent with the refused frame, more than 67108864"), 1);
    // The figure is what was unsent with the crossing frame: above the bound, by less than one frame.
    size_t unsent = 0;
    for (const LogCapture::Line& line : log.Lines())
        if (line.Text.find("bytes unsent") != std::string::npos)
            unsent = std::stoul(line.Text.substr(line.Text.find("dropped: ") + 9));
    EXPECT_GT(unsent, kBound);
    EXPECT_LE(unsent, kBound + kFrame);
    EXPECT_EQ(unsent % kFrame, 0u) << "only whole frames are counted";
    EXPECT_TRUE(WaitFor([&] { return m_Process->GetSendQueueCount() == 0; }));

    // A batch after the drop goes nowhere; a new link takes the next one.
    std::vector<MMORPGPacket*> late = PoolEnvelopes({"late"});
    m_Proxy->SendPlayerPackets(late.data(), 1);
    EXPECT_EQ(m_Process->GetSendQueueCount(), 0);
    EXPECT_EQ(GetNetPacketCount(), base);
    ASSERT_TRUE(m_Process->Connect("127.0.0.1", m_Peer.Port()));
    ASSERT_TRUE(m_Peer.Accept());
    std::vector<MMORPGPacket*> next = PoolEnvelopes({"a", "b"}, 7);
    m_Proxy->SendPlayerPackets(next.data(), 2);
    EXPECT_EQ(m_Peer.Read(30), Frame(7, 3, 1, 0, 0, 0, "a") + Frame(8, 3, 1, 0, 0, 0, "b"));
    EXPECT_EQ(m_Probe.Calls, 1);
}

// The link dropped by the peer while batches are being sent: what reaches the peer is whole frames
// in order up to some point, the envelopes all go back, and the drop is told once.
TEST_F(NetCoreLoopback, BatchSendWhileThePeerDropsTheLink) {
    const int base = GetNetPacketCount();
    LogCapture log;
    std::string expected;
    std::atomic<bool> closed{false};
    std::string arrived;
    std::thread closer([&] {
        arrived = m_Peer.Read(64 * 1024); // let some batches through first
        m_Peer.CloseConnection();
        closed = true;
    });
    uint32_t session = 0;
    for (int round = 0; round < 2000 && (!closed || m_Process->IsConnected()); ++round) {
        std::vector<std::string> payloads(50, std::string(40, static_cast<char>('a' + round % 26)));
        std::vector<MMORPGPacket*> batch = PoolEnvelopes(payloads, session);
        for (size_t i = 0; i < payloads.size(); ++i)
            expected += Frame(session + static_cast<uint32_t>(i), 3, 1, 0, 0, 0, payloads[i]);
        session += static_cast<uint32_t>(payloads.size());
        m_Proxy->SendPlayerPackets(batch.data(), static_cast<int>(batch.size()));
    }
    closer.join();
    ASSERT_EQ(arrived.size(), 64u * 1024u);
    EXPECT_TRUE(expected.compare(0, arrived.size(), arrived) == 0) << "frames came out of order";
    ASSERT_TRUE(WaitFor([&] { return m_Probe.Calls == 1; }));
    EXPECT_FALSE(m_Process->IsConnected());
    EXPECT_EQ(GetNetPacketCount(), base);
    EXPECT_EQ(log.Count("GameServer link "), 1);
    // Later batches go nowhere and still give their envelopes back. A write under way at the drop may
    // still finish after the callback; with the worker stopped nothing moves the send queue's count,
    // so a link that still took the batch would raise it.
    GetThreadManagerInterface()->StopThreads();
    const int queued = m_Process->GetSendQueueCount();
    std::vector<MMORPGPacket*> late = PoolEnvelopes({"x", "y"});
    m_Proxy->SendPlayerPackets(late.data(), 2);
    EXPECT_EQ(GetNetPacketCount(), base);
    EXPECT_EQ(m_Process->GetSendQueueCount(), queued);
}

// The figure the frame step sheds load by and its peak are exact whenever they are read, whichever
// thread took the envelopes and however they came back (one by one, in a batch send, in a pop).
TEST_F(NetCoreLoopback, PacketCountAndPeakAreExactAcrossThreadsAndBatches) {
    const int base = GetNetPacketCount();
    const int peakBefore = GetNetPacketPeak();
    // The worker takes envelopes for received frames...
    constexpr int kReceived = 40;
    std::string frames;
    for (int i = 0; i < kReceived; ++i)
        frames += Frame(static_cast<uint32_t>(i), 3, 1, 0, 0, 0, "r");
    ASSERT_TRUE(m_Peer.Send(frames));
    ASSERT_TRUE(WaitFor([&] { return m_Process->GetRecvQueueCount() == kReceived; }));
    EXPECT_EQ(GetNetPacketCount(), base + kReceived);
    // ...this thread takes enough to pass every earlier peak by exactly 7.
    const int mine = std::max(peakBefore, base + kReceived) + 7 - base - kReceived;
    std::vector<std::string> payloads(static_cast<size_t>(mine), "m");
    std::vector<MMORPGPacket*> held = PoolEnvelopes(payloads);
    const int top = base + kReceived + mine;
    EXPECT_EQ(GetNetPacketCount(), top);
    EXPECT_EQ(GetNetPacketPeak(), top);

    // Back in three ways: a batch send, single frees of received envelopes, a pop into a local one.
    const int half = mine / 2;
    m_Proxy->SendPlayerPackets(held.data(), half);
    EXPECT_EQ(GetNetPacketCount(), top - half);
    for (int i = half; i < mine; ++i)
        FreeNetPacket(held[static_cast<size_t>(i)]);
    EXPECT_EQ(GetNetPacketCount(), base + kReceived);
    IMMORPGPacketQueue* q = NewMMORPGPacketQueue();
    for (int i = 0; i < kReceived; ++i) {
        MMORPGPacket* p = m_Proxy->PopRecvPacket();
        ASSERT_NE(p, nullptr);
        if (i % 2)
            q->Push(p);
        else
            m_Proxy->FreePacket(p);
    }
    EXPECT_EQ(GetNetPacketCount(), base + kReceived / 2);
    MMORPGPacket_Stack local;
    while (q->Pop(&local)) {
    }
    FreeMMORPGPacketQueue(q);
    EXPECT_EQ(GetNetPacketCount(), base);
    EXPECT_EQ(GetNetPacketPeak(), top) << "the peak stays the most there ever were";
    EXPECT_EQ(m_Peer.Read(static_cast<size_t>(half) * 15).size(), static_cast<size_t>(half) * 15);
}

// The frame step's thread pops without a lock of its own; a pop from any other thread at the same time
// still takes each envelope once, and each thread takes its envelopes in arrival order.
TEST_F(NetCoreLoopback, PopsFromTwoThreadsAtOnceTakeEachEnvelopeOnceInOrder) {
    FreeNetPacket(AllocNetPacket()); // this thread is the one that takes envelopes one by one
    constexpr uint32_t kFrames = 10000;
    std::string frames;
    for (uint32_t i = 0; i < kFrames; ++i)
        frames += Frame(i, 3, 1, 0, 0, 0, "p");
    // A few rounds, each a fresh race for the front.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::atomic<uint32_t> taken{0};
        const auto popAll = [&](std::vector<uint32_t>& got) {
            while (taken.load() < kFrames) {
                if (MMORPGPacket* p = m_Proxy->PopRecvPacket()) {
                    got.push_back(p->SessionID());
                    m_Proxy->FreePacket(p);
                    taken.fetch_add(1);
                } else {
                    std::this_thread::yield();
                }
            }
        };
        std::vector<uint32_t> mine, other;
        std::thread second([&] { popAll(other); });
        ASSERT_TRUE(m_Peer.Send(frames));
        popAll(mine);
        second.join();
        for (const std::vector<uint32_t>* got : {&mine, &other})
            EXPECT_TRUE(std::is_sorted(got->begin(), got->end()));
        std::vector<uint32_t> all = mine;
        all.insert(all.end(), other.begin(), other.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), kFrames);
        for (uint32_t i = 0; i < kFrames; ++i)
            ASSERT_EQ(all[i], i) << "every envelope once";
    }
}

// A peak read only after the envelopes are back still counts them, whichever way they came back and
// whichever thread took them.
TEST_F(NetCoreLoopback, PeakCountsEnvelopesThatAreBackBeforeItIsRead) {
    enum class Back { FreedOneByOne, SentOneByOne, SentInABatch, FreedOnAnotherThread };
    size_t sentFrames = 0;
    for (Back way : {Back::FreedOneByOne, Back::SentOneByOne, Back::SentInABatch, Back::FreedOnAnotherThread}) {
        SCOPED_TRACE(static_cast<int>(way));
        const int base = GetNetPacketCount();
        const int top = std::max(GetNetPacketPeak(), base) + 5;
        const std::vector<std::string> payloads(static_cast<size_t>(top - base), "k");
        std::vector<MMORPGPacket*> held;
        const auto takeAndGiveBack = [&] {
            held = PoolEnvelopes(payloads);
            switch (way) {
            case Back::SentOneByOne:
                for (MMORPGPacket* p : held)
                    m_Proxy->SendPlayerPacket(p);
                sentFrames += held.size();
                break;
            case Back::SentInABatch:
                m_Proxy->SendPlayerPackets(held.data(), static_cast<int>(held.size()));
                sentFrames += held.size();
                break;
            default:
                for (MMORPGPacket* p : held)
                    FreeNetPacket(p);
            }
        };
        if (way == Back::FreedOnAnotherThread)
            std::thread(takeAndGiveBack).join();
        else
            takeAndGiveBack();
        EXPECT_EQ(GetNetPacketCount(), base);
        EXPECT_EQ(GetNetPacketPeak(), top);
    }
    EXPECT_EQ(m_Peer.Read(sentFrames * 15).size(), sentFrames * 15);
}
