// The optional event libraries: the collector's report file and the event shell's link to a
// loopback peer.
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/CollectorProxy.h"
#include "ShareDefine/Binding/EventShellProxy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class LoopbackPeer {
public:
    LoopbackPeer() {
        m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_Listen, 4);
        socklen_t len = sizeof addr;
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_Port = ntohs(addr.sin_port);
    }
    ~LoopbackPeer() {
        CloseLink();
        close(m_Listen);
    }
    int Port() const { return m_Port; }
    bool Accept() {
        pollfd p{m_Listen, POLLIN, 0};
        // Waits up to 5 s; a timeout or poll error returns false, so the test's ASSERT fails
        // instead of hanging.
        if (poll(&p, 1, 5000) != 1)
            return false;
        m_Link = accept(m_Listen, nullptr, nullptr);
        return m_Link >= 0;
    }
    // Can be called more than once; m_Link is -1 afterwards.
    void CloseLink() {
        if (m_Link >= 0)
            close(m_Link);
        m_Link = -1;
    }
    // One whole frame as bytes, or empty after 5 s.
    std::string ReadFrame() {
        std::string head = ReadExactly(4);
        if (head.size() != 4)
            return std::string();
        // The first four bytes are read as a little-endian length. For example, {11,0,0,0} gives n
        // = 11, and the returned frame is 15 bytes including the header. A short read returns only
        // what arrived, so a later comparison fails rather than blocking.
        uint32_t n = static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8 |
                     static_cast<uint8_t>(head[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[3])) << 24;
        return head + ReadExactly(n);
    }

private:
    std::string ReadExactly(size_t n) {
        std::string out;
        while (out.size() < n) {
            pollfd p{m_Link, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1)
                break;
            char buf[256];
            // Never asks for more than the bytes still missing, so the next frame's bytes stay in
            // the socket.
            ssize_t got = read(m_Link, buf, std::min(sizeof buf, n - out.size()));
            if (got <= 0)
                break;
            out.append(buf, static_cast<size_t>(got));
        }
        return out;
    }

    int m_Listen = -1;
    int m_Link = -1;
    int m_Port = 0;
};

// Each value becomes one char; the expected frames here use only values below 128.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}
} // namespace

TEST(EventShell, TalksToItsPeerWithHeartbeatAndReconnects) {
    TempDir dir;
    LoopbackPeer peer;
    LogCapture capture;
    CEventShellProxy* shell = CEventShellProxy::GetInstance();
    // Before Init the shell sends nothing and returns 0.
    EXPECT_EQ(shell->SendEvent(1, "x", 1), 0); // not ready yet
    // Arguments in order: log folder, peer address, port, group 5, server 6, and a 100 ms
    // heartbeat interval, as the notice line below spells out.
    ASSERT_TRUE(shell->Init(dir.Path(), "127.0.0.1", peer.Port(), 5, 6, 100));
    EXPECT_TRUE(shell->IsUseable());
    EXPECT_TRUE(capture.Has(LogLevel::Notice, "EvtlinkDll Load OK!!"));
    EXPECT_TRUE(capture.Has(LogLevel::Notice, "CEventShellProxy::Init IP = 127.0.0.1, Port = " +
                                                  std::to_string(peer.Port()) +
                                                  ", GroupID = 5, ServerID = 6, HeartInterval = 100"));
    EXPECT_TRUE(capture.Has(LogLevel::Notice, "Payvane_Dll Init OK!!"));
    ASSERT_TRUE(peer.Accept());
    // This is the first frame the peer gets on each new connection; the same bytes come again
    // after the reconnect below.
    EXPECT_EQ(peer.ReadFrame(), Bytes({9, 0, 0, 0, 1, 5, 0, 0, 0, 6, 0, 0, 0}));

    EXPECT_EQ(shell->SendEvent(42, "ab", 2), 1);
    EXPECT_EQ(shell->SendEventEx("ev", 7, "z", 1, 0, 0), 1);
    // Frames arrive in order; heartbeats may come between them.
    std::string frame;
    // Skips the 5-byte heartbeat frames. An empty read after a timeout also ends the loop and then
    // fails the check below.
    while ((frame = peer.ReadFrame()) == Bytes({1, 0, 0, 0, 2})) {
    }
    EXPECT_EQ(frame, Bytes({11, 0, 0, 0, 3, 42, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
    while ((frame = peer.ReadFrame()) == Bytes({1, 0, 0, 0, 2})) {
    }
    EXPECT_EQ(frame, Bytes({19, 0, 0, 0, 4, 2, 0, 'e', 'v', 7, 1, 0, 0, 0, 'z', 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(peer.ReadFrame(), Bytes({1, 0, 0, 0, 2})); // the heartbeat

    peer.CloseLink(); // the shell's side notices on a send and reconnects on a later beat
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(peer.ReadFrame(), Bytes({9, 0, 0, 0, 1, 5, 0, 0, 0, 6, 0, 0, 0}));

    shell->ReleaseDLL();
    EXPECT_FALSE(shell->IsUseable());
    // After ReleaseDLL both send calls return 0, just as before Init.
    EXPECT_EQ(shell->SendEvent(42, "ab", 2), 0);
    EXPECT_EQ(shell->SendEventEx("ev", 7, "z", 1, 0, 0), 0);
    struct stat st{};
    ASSERT_EQ(stat(PathAppend(dir.Path(), "EvtlinkDll.txt").c_str(), &st), 0);
    // Only the owner's read and write bits may be set on the shell's log file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Collector, ReportsAreAppendedAsLinesWithTheirParameters) {
    TempDir dir;
    // Points the collector's report file into the temporary folder; the variable is unset at the
    // end.
    setenv("MAPSERVER_ROOT", dir.Path().c_str(), 1);
    LogCapture capture;
    EXPECT_TRUE(SetEventReportParam("Server", "MapA_1"));
    // The expected text shows the tab and the newline inside fields written as spaces. The
    // negative number is written as -3, and the parameter set above is added as Server=MapA_1.
    EXPECT_TRUE(EventReport("login", "acc\tname", "", "line\nbreak", -3, "end"));
    EXPECT_TRUE(EventReport("logout", "a", "b", "c", 0, "d"));
    // The library is loaded once across all three calls, so its success notice appears once.
    EXPECT_EQ(capture.Count("LoadCollecterDll Ok!  path: "), 1);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(PathAppend(dir.Path(), "ServerLog/EventReport.txt"), text));
    EXPECT_NE(text.find("\tlogin\tacc name\t\tline break\t-3\tend\tServer=MapA_1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tlogout\ta\tb\tc\t0\td\tServer=MapA_1\n"), std::string::npos) << text;
    struct stat st{};
    ASSERT_EQ(stat(PathAppend(dir.Path(), "ServerLog/EventReport.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unsetenv("MAPSERVER_ROOT");
}
