/*
 * Tests the control channel's layers, each on its own: the decoder that cuts a byte stream into
 * messages, the dispatch that turns a message into a call on a console target, the peer check by
 * user id, and the socket path built from a process name. It also tests the channel itself, which
 * opens a Unix socket of mode 0600, hands each received message to its handler and removes the
 * socket file on close. Msg and Describe build and compare messages. RecordingTarget records each
 * call as a short string.
 */
#include "GameLogic/Control/ControlChannel.h"
#include "GameLogic/Control/ControlDecoder.h"
#include "GameLogic/Control/ControlTarget.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ControlMessage Msg(uint32_t number, uint32_t kind = 0, std::string bytes = "") {
    ControlMessage m;
    m.Number = number;
    m.Kind = kind;
    m.Bytes = std::move(bytes);
    return m;
}

// Joins number, kind and bytes with slashes, so messages compare as strings and print readably in
// failures; Msg(cmCopyData, 2) gives "<number>/2/" with nothing after the last slash.
std::string Describe(const ControlMessage& m) {
    return std::to_string(m.Number) + "/" + std::to_string(m.Kind) + "/" + m.Bytes;
}

// Records what each message made the console do.
class RecordingTarget : public IControlTarget {
public:
    void CloseWindow() override { Actions.push_back("close"); }
    void ReloadAllScripts() override { Actions.push_back("reload"); }
    bool IsStartEnabled() const override { return StartEnabled; }
    void Start() override { Actions.push_back("start"); }
    bool IsStopEnabled() const override { return StopEnabled; }
    void Stop() override { Actions.push_back("stop"); }
    void ScriptMessage(int channel, const std::string& text) override {
        Actions.push_back("script " + std::to_string(channel) + " " + text);
    }
    void QueryEndSession() override { Actions.push_back("end session refused"); }

    // Both enabled answers default to false, so Start and Stop act only in the cases that switch
    // them on.
    bool StartEnabled = false;
    bool StopEnabled = false;
    std::vector<std::string> Actions;
};

} // namespace

// The same stream is fed in pieces of 1, 3 and 7 bytes and then whole, so every message boundary
// falls at some split. Each split must yield the five messages and leave no byte pending.
TEST(ControlDecoderTest, CutsMessagesAtAnyBoundaryAndRefusesOversizedCopyData) {
    const std::vector<ControlMessage> sent{Msg(cmStart), Msg(cmCopyData, 0, "line %s 100%"),
                                           Msg(cmCopyData, 2), Msg(cmQueryEndSession), Msg(9999)};
    std::string stream;
    for (const auto& m : sent)
        stream += ControlDecoder::Encode(m);
    // Pins the first four encoded bytes, so a change in the wire layout fails here.
    ASSERT_EQ(stream.substr(0, 4), std::string("\x03\x04\x00\x00", 4));
    for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
        ControlDecoder decoder;
        std::vector<ControlMessage> got;
        // std::min trims the last piece to what remains. With chunk 7, that piece is stream.size()
        // - at bytes.
        for (size_t at = 0; at < stream.size(); at += chunk)
            ASSERT_TRUE(decoder.Feed(stream.data() + at, std::min(chunk, stream.size() - at), got));
        ASSERT_EQ(got.size(), sent.size()) << chunk;
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(Describe(got[i]), Describe(sent[i])) << chunk;
        EXPECT_EQ(decoder.Pending(), 0u);
    }

    ControlDecoder decoder;
    std::vector<ControlMessage> got;
    // A complete cmStop, then a header whose length field is one above kMaxCopyDataBytes, written
    // lowest byte first by the loop below.
    std::string header = ControlDecoder::Encode(Msg(cmStop)) + std::string("\x4A\0\0\0\0\0\0\0", 8);
    const uint32_t tooMany = ControlDecoder::kMaxCopyDataBytes + 1;
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<char>((tooMany >> (8 * i)) & 0xFF));
    // Feed refuses the oversized length, yet the whole message before it is still delivered.
    EXPECT_FALSE(decoder.Feed(header.data(), header.size(), got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Number, static_cast<uint32_t>(cmStop));
}

TEST(ControlDispatchTest, EachMessageActsOnlyWhenTheConsoleWouldLetIt) {
    struct Case {
        ControlMessage message;
        bool startEnabled;
        bool stopEnabled;
        std::vector<std::string> actions;
    };
    // Start and Stop act only when their enabled flag is set. Copy data on channels 0 and 2
    // reaches the script text verbatim, % signs included. Channel 3 and the unknown number 1029 do
    // nothing.
    const std::vector<Case> cases{
        {Msg(cmClose), false, true, {"close"}},
        {Msg(cmReloadAllScripts), false, false, {"reload"}},
        {Msg(cmStart), true, false, {"start"}},
        {Msg(cmStart), false, false, {}},
        {Msg(cmStop), false, true, {"stop"}},
        {Msg(cmStop), true, false, {}},
        {Msg(cmCopyData, 0, "bad %d"), false, false, {"script 0 bad %d"}},
        {Msg(cmCopyData, 2), false, false, {"script 2 "}},
        {Msg(cmCopyData, 3, "x"), false, false, {}},
        {Msg(cmQueryEndSession), false, true, {"end session refused"}},
        {Msg(1029), true, true, {}},
    };
    for (const Case& c : cases) {
        // A fresh target for each case, so no action carries over from the one before.
        RecordingTarget target;
        target.StartEnabled = c.startEnabled;
        target.StopEnabled = c.stopEnabled;
        DispatchControlMessage(c.message, target);
        EXPECT_EQ(target.Actions, c.actions) << Describe(c.message);
    }
}

TEST(ControlPeerTest, OnlyTheServersOwnUserIsAccepted) {
    LogCapture log;
    // Pairs are {uid, pid}. Uid 0 is refused like any other user, and only refusals are logged,
    // naming both numbers.
    EXPECT_TRUE(IsControlPeerAllowed({1000, 42}, 1000));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(IsControlPeerAllowed({1001, 43}, 1000));
    EXPECT_FALSE(IsControlPeerAllowed({0, 44}, 1000));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Control channel refused a peer of uid 1001 (pid 43)"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Control channel refused a peer of uid 0 (pid 44)"));
}

TEST(ControlPeerTest, SocketPathIsTheProcessNameUnderRun) {
    EXPECT_EQ(ControlSocketPath("/srv/map", "MapA_1"), "/srv/map/run/MapA_1.sock");
    // Empty names, dot entries and names with either slash give the empty path rather than one
    // outside run.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_EQ(ControlSocketPath("/srv/map", bad), "") << bad;
}

TEST(ControlChannelTest, MessagesFromTheOwnUserReachTheHandlerThroughAPrivateSocket) {
    TempDir dir;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ControlMessage> received;
    // The handler may run off the test's thread, so it locks before pushing and notifies the
    // waiter.
    ControlChannel channel([&](const ControlMessage& m) {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(m);
        arrived.notify_all();
    });
    const std::string path = ControlSocketPath(dir.Path(), "MapA_1");
    // A stale socket of an earlier run does not stop the new one.
    ASSERT_TRUE(channel.Open(path));
    channel.Close();
    ASSERT_TRUE(channel.Open(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Only the owner may read and write, matching the same-user peer check.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::vector<ControlMessage> sent{
        Msg(cmClose), Msg(cmReloadAllScripts),         Msg(cmStart),
        Msg(cmStop),  Msg(cmCopyData, 0, "Traceback"), Msg(cmQueryEndSession)};
    std::string bytes;
    for (const auto& m : sent)
        bytes += ControlDecoder::Encode(m);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits up to ten seconds; the predicate also covers messages that arrived before the wait
        // began.
        ASSERT_TRUE(
            arrived.wait_for(lock, std::chrono::seconds(10), [&] { return received.size() == sent.size(); }));
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(Describe(received[i]), Describe(sent[i]));
    }
    close(fd);
    channel.Close();
    // Closing removes the socket file, so the path is gone.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A map manager connects as soon as the socket's path is there, so the path must never stand before
// the socket listens. The opening runs in a traced child, stopped at each system call's entry and exit;
// at every stop the path is either absent or takes a connection.
TEST(ControlChannelTest, AtEveryStepOfTheOpeningThePathIsAbsentOrTakesConnections) {
    TempDir dir;
    const std::string path = ControlSocketPath(dir.Path(), "MapA_1");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child asks to be traced and stops itself, so the parent can set its options before
        // Open runs.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        ControlChannel channel([](const ControlMessage&) {});
        _exit(channel.Open(path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    // TRACESYSGOOD marks system call stops as SIGTRAP|0x80, telling them apart from real signals.
    // EXITKILL ends the child if the tracer dies.
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    int stops = 0;
    int listening = 0;
    std::vector<std::string> faults;
    int pass = 0;
    for (;;) {
        // Runs the child to its next system call entry or exit, delivering any signal held back at
        // the last stop.
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(pass))), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFSTOPPED(status))
            break;
        pass = 0;
        // A stop that is not a system call stop is a signal for the child, passed on at the next
        // resume.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status); // the child's own signal goes on to it
            continue;
        }
        ++stops;
        // Non-blocking: while the child is stopped nobody accepts, and a full backlog says EAGAIN.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        const int error = errno;
        close(fd);
        // An accepted connection or EAGAIN means the socket listens, and ENOENT means no path yet.
        // Any other error, such as a refusal while the path exists unbound, is a fault.
        if (result == 0 || error == EAGAIN)
            ++listening;
        else if (error != ENOENT)
            faults.push_back("stop " + std::to_string(stops) + ": " + std::strerror(error));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // At least one listening stop proves the probe saw the socket opened, not only absent.
    EXPECT_GT(listening, 0);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << stops << " stops, the first " << faults.front();
}

TEST(ControlChannelTest, AnUnusablePathIsLoggedAndNothingOpens) {
    LogCapture log;
    ControlChannel channel([](const ControlMessage&) {});
    EXPECT_FALSE(channel.Open(""));
    // A path of 130 characters, longer than the Unix socket address can hold; like the empty path,
    // it is logged once.
    EXPECT_FALSE(channel.Open("/tmp/" + std::string(120, 'x') + ".sock"));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(log.Count("Control channel: unusable socket path"), 2);
}
