// Departures at full load, through the real binary: 2,000 players online with 60 items each.
//  (a) 2,000 logouts in one burst from the GameServer: the time from the last logout sent to the
//      last save received, and how many saves each player's logout brought back.
//  (b) once the first backup is written, 30 logouts and 30 logins a second for 30 s, about 2,000
//      staying online: the frame period's median, 99th percentile and maximum, from the harness
//      script's per-frame times.
// --build <folder> runs another build's MapServer (its bin/) in the same driver, for the baseline.
// Wall-clock figures: a benchmark on the machine as it is, not a test.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace e2e;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

namespace {
struct Options {
    std::string Build; // empty: this build's bin/
    int Players = 2000;
    int Items = 60;
    int Seconds = 30;
    int Rate = 30; // logouts and logins a second in (b)
    std::string Only; // "a", "b" or both
};

struct Member {
    uint32_t ID = 0;
    uint16_t Index = 0;
    uint32_t Session = 0;
    int Pool = -1;
};

// Seconds of the machine's monotonic clock, the one the script's time.monotonic() reads.
double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// 60 items over the item pack (50 slots) and the next one, each with a GUID of its own.
std::string Lists(uint32_t id, int count) {
    std::string items;
    for (int i = 0; i < count; ++i) {
        std::string item = ItemRecord(id, i % 2 ? 4001 : 3001, i < 50 ? 2 : 3, static_cast<uint16_t>(i % 50),
                                      "{'3':['" + std::to_string(i) + "']}");
        const std::string guid = "G" + std::to_string(id) + "-" + std::to_string(i);
        item.replace(0, 40, std::string(40, '\0'));
        item.replace(0, guid.size(), guid);
        items += item;
    }
    return ListsWithItems(items, static_cast<uint32_t>(count));
}

// What the GameServer received that the driver counts, kept on the GameServer's thread.
class Tally {
public:
    explicit Tally(int items) : m_Items(items) {}

    void Take(const TestEnvelope& e) {
        const double at = Now();
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (e.Kind == kKindLogin && e.Payload.size() == 12) {
            m_Answers.emplace_back(e.PlayerIndex, static_cast<int>(U32(e.Payload, 0)));
        } else if (e.Kind == kKindDisconnect && e.SendFlag == 1 && e.Payload.size() > 13 &&
                   e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0) {
            const std::string body = e.Payload.substr(9);
            ++m_Saves[U32(body, 0)];
            ++m_SaveCount;
            m_SaveTimes.push_back(at);
            if (body.size() >= static_cast<size_t>(kRecordLength) + 4 &&
                U32(body, static_cast<size_t>(kRecordLength)) == static_cast<uint32_t>(m_Items))
                ++m_FullSaves;
        } else {
            return;
        }
        m_Changed.notify_all();
    }

    // The login answers not yet taken: GameServer index and pool index.
    std::vector<std::pair<uint16_t, int>> TakeAnswers() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::pair<uint16_t, int>> taken;
        taken.swap(m_Answers);
        return taken;
    }
    template <class Pred> bool WaitFor(Pred done, Ms wait) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, wait, [&] { return done(*this); });
    }
    size_t PendingAnswers() const { return m_Answers.size(); }
    size_t SaveCount() const { return m_SaveCount; }
    size_t FullSaves() const { return m_FullSaves; }
    // When the saves came, in order.
    std::vector<double> SaveTimes() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_SaveTimes;
    }
    std::map<uint32_t, int> Saves() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Saves;
    }

private:
    const int m_Items;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::pair<uint16_t, int>> m_Answers;
    std::map<uint32_t, int> m_Saves;
    // Read outside the lock as well.
    std::atomic<size_t> m_SaveCount{0};
    std::atomic<size_t> m_FullSaves{0};
    std::vector<double> m_SaveTimes;
};

class Run {
public:
    Run(const Options& options, const std::string& name, const std::string& switches, bool everyFrame)
        : m_Options(options), m_Server("harness", name + std::to_string(getpid()) + "_1"), m_Tally(options.Items) {
        // Room for the arrivals of (b) before their departures' slots are free.
        m_Server.SetSetting("edtMapPlayerCount", std::to_string(options.Players + 200));
        // The world's process step (the script's GameWorldProcess) then runs in every frame.
        if (everyFrame)
            m_Server.SetSetting("edtGameWorldProcessTick", "1");
        m_Server.GameServer().SetOnReceive([this](const TestEnvelope& e) { m_Tally.Take(e); });
        StartTakingLogins(m_Server, switches);
        m_Started = !::testing::Test::HasFatalFailure();
    }
    // Killed, not closed: the close's saves of everyone online are no part of the figures, and an
    // older build takes longer over them than the harness's close waits.
    ~Run() {
        m_Server.Kill();
        m_Server.GameServer().SetOnReceive(nullptr);
    }

    bool Started() const { return m_Started; }
    ServerHarness& Server() { return m_Server; }
    Tally& Counts() { return m_Tally; }

    // Players numbered from..to-1 (GameServer index n + 1); not yet sent.
    std::vector<Member> Make(int from, int to) {
        std::vector<Member> made;
        for (int n = from; n < to; ++n)
            made.push_back({static_cast<uint32_t>(100000 + n), static_cast<uint16_t>(n + 1),
                            static_cast<uint32_t>(0x10000 + n), -1});
        return made;
    }

    bool SendLogins(const std::vector<Member>& members, size_t begin, size_t end) {
        std::vector<TestEnvelope> burst;
        for (size_t i = begin; i < end; ++i) {
            const Member& m = members[i];
            TestEnvelope login;
            login.SessionID = m.Session;
            login.Kind = kKindLogin;
            const std::string body = SavedBody(m.ID, "L" + std::to_string(m.ID), Lists(m.ID, m_Options.Items));
            login.Payload = LoginPayload(m.Index, m.Session, body, Account(m.ID));
            burst.push_back(std::move(login));
        }
        return m_Server.GameServer().SendBurst(burst);
    }

    // Takes the answers that came: each player gets its pool index and the client's balance packet 5.
    size_t Welcome(std::vector<Member>& members, std::vector<Member*>& online) {
        std::vector<TestEnvelope> burst;
        for (const auto& [index, pool] : m_Tally.TakeAnswers()) {
            Member& m = members[static_cast<size_t>(index - 1)];
            m.Pool = pool;
            online.push_back(&m);
            burst.push_back(Envelope(m, kKindBalance, Bytes({5})));
        }
        if (!burst.empty())
            m_Server.GameServer().SendBurst(burst);
        return burst.size();
    }

    static TestEnvelope Envelope(const Member& m, uint8_t kind, const std::string& payload) {
        TestEnvelope e;
        e.SessionID = m.Session;
        e.PlayerIndex = static_cast<uint16_t>(m.Pool);
        e.Kind = kind;
        e.Payload = payload;
        return e;
    }
    static TestEnvelope Logout(const Member& m) { return Envelope(m, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})); }

    // Logs every member in, at most `window` logins unanswered; false when some got no answer.
    bool LogInAll(std::vector<Member>& members, std::vector<Member*>& online) {
        const size_t window = 200;
        size_t sent = 0;
        size_t answered = 0;
        while (answered < members.size()) {
            while (sent < members.size() && sent - answered < window) {
                const size_t end = std::min(members.size(), sent + 100);
                if (!SendLogins(members, sent, end))
                    return false;
                sent = end;
            }
            if (!m_Tally.WaitFor([](Tally& t) { return t.PendingAnswers() > 0; }, Ms(30000)))
                return false;
            answered += Welcome(members, online);
        }
        // Every welcome reached the scripts.
        return m_Server.WaitUntil([&] { return CountText(m_Server.Output(), "PlayerLogin ") >= members.size(); },
                                  Ms(120000));
    }

private:
    const Options& m_Options;
    ServerHarness m_Server;
    Tally m_Tally;
    bool m_Started = false;
};

double Percentile(std::vector<double> sorted, double p) {
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
    return sorted[at];
}

int Burst(const Options& o) {
    Run run(o, "DepartA", "initok logout", false);
    if (!run.Started())
        return 1;
    std::vector<Member> members = run.Make(0, o.Players);
    std::vector<Member*> online;
    const double loginStart = Now();
    if (!run.LogInAll(members, online)) {
        std::printf("(a) the logins did not all come through (%zu online)\n", online.size());
        return 1;
    }
    const double loginTime = Now() - loginStart;
    std::vector<TestEnvelope> burst;
    for (const Member& m : members)
        burst.push_back(Run::Logout(m));
    if (!run.Server().GameServer().SendBurst(burst))
        return 1;
    const double lastSent = Now();
    const size_t want = members.size();
    const bool all = run.Counts().WaitFor([want](Tally& t) { return t.SaveCount() >= want; }, Ms(300000));
    // A save sent twice would come within the frames after; the server's own clearing of every
    // player ends its departures.
    run.Server().WaitForCount(" 清空人物", want, Ms(30000));
    const std::vector<double> times = run.Counts().SaveTimes();
    const auto after = [&](size_t n) { return n <= times.size() && n > 0 ? times[n - 1] - lastSent : -1.0; };
    const auto saves = run.Counts().Saves();
    size_t once = 0, more = 0;
    for (const auto& [id, n] : saves)
        (n == 1 ? once : more) += 1;
    std::printf("(a) %zu logged in in %.1f s; %zu logouts in one burst: after the last logout was sent, the first "
                "save %.3f s, the %zuth %.3f s, the last (%zuth) %.3f s%s\n",
                online.size(), loginTime, burst.size(), after(1), want / 2, after(want / 2), times.size(),
                after(times.size()), all ? "" : " (the rest did not come within 300 s)");
    std::printf("(a) saves per player: %zu exactly once, %zu more than once, %zu none; %zu saves hold all %d items\n",
                once, more, want - saves.size(), run.Counts().FullSaves(), o.Items);
    return all && once == want ? 0 : 1;
}

int Churn(const Options& o) {
    Run run(o, "DepartB", "initok logout frametimes", true);
    if (!run.Started())
        return 1;
    const int arrivals = o.Rate * o.Seconds;
    std::vector<Member> members = run.Make(0, o.Players + arrivals);
    std::vector<Member> first(members.begin(), members.begin() + o.Players);
    std::vector<Member*> online;
    if (!run.LogInAll(first, online)) {
        std::printf("(b) the logins did not all come through (%zu online)\n", online.size());
        return 1;
    }
    // A running server has written a backup by then; the build before the journal rewrites the
    // backup at a departure only once there is one, so the churn starts after the first.
    if (!run.Server().WaitForText("RealTimeBackup OK!", Ms(180000))) {
        std::printf("(b) no backup was written within 180 s of the logins\n");
        return 1;
    }
    for (size_t i = 0; i < first.size(); ++i)
        members[i] = first[i];
    online.clear();
    for (size_t i = 0; i < first.size(); ++i)
        online.push_back(&members[i]);

    // Ten steps a second, each with its share of the second's logouts (the longest online first)
    // and logins; the answers of the logins are welcomed at the next steps.
    const int steps = o.Seconds * 10;
    size_t leaving = 0;
    size_t arriving = static_cast<size_t>(o.Players);
    const size_t saveBase = run.Counts().SaveCount();
    const double start = Now();
    const auto begin = Clock::now();
    for (int k = 0; k < steps; ++k) {
        std::this_thread::sleep_until(begin + Ms(100 * k));
        const int due = (k + 1) * o.Rate / 10 - k * o.Rate / 10;
        std::vector<TestEnvelope> outs;
        for (int i = 0; i < due && leaving < online.size(); ++i)
            outs.push_back(Run::Logout(*online[leaving++]));
        run.Server().GameServer().SendBurst(outs);
        run.SendLogins(members, arriving, arriving + static_cast<size_t>(due));
        arriving += static_cast<size_t>(due);
        run.Welcome(members, online);
    }
    std::this_thread::sleep_until(begin + Ms(100 * steps));
    const double end = Now();
    run.Welcome(members, online);
    const size_t departed = leaving;
    run.Counts().WaitFor([&](Tally& t) { return t.SaveCount() >= saveBase + departed; }, Ms(30000));

    std::ifstream in(run.Server().Folder() + "/Script/frame_times.txt");
    // Each copy of the map runs the step, so a frame may write several lines with its tick (the
    // frame's start, in ms); the period is the distance between the frames' ticks.
    std::vector<uint32_t> ticks;
    double at = 0;
    uint32_t tick = 0;
    while (in >> at >> tick)
        if (at >= start && at <= end && (ticks.empty() || ticks.back() != tick))
            ticks.push_back(tick);
    std::vector<double> periods;
    for (size_t i = 1; i < ticks.size(); ++i)
        periods.push_back(static_cast<double>(ticks[i] - ticks[i - 1]));
    const auto saves = run.Counts().Saves();
    size_t once = 0;
    for (size_t i = 0; i < departed; ++i) {
        const auto found = saves.find(online[i]->ID);
        once += found != saves.end() && found->second == 1;
    }
    std::printf("(b) %d s of %d logouts and %d logins a second: %zu departed (%zu saved exactly once), %zu arrived "
                "of %d, %zu online at the end\n",
                o.Seconds, o.Rate, o.Rate, departed, once, online.size() - static_cast<size_t>(o.Players), arrivals,
                online.size() - departed);
    std::printf("(b) frame period over %zu frames: p50 %.0f ms, p99 %.0f ms, max %.0f ms\n", periods.size(),
                Percentile(periods, 0.50), Percentile(periods, 0.99),
                periods.empty() ? 0.0 : *std::max_element(periods.begin(), periods.end()));
    return periods.empty() ? 1 : 0;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        if (a == "--build")
            o.Build = v;
        else if (a == "--players")
            o.Players = std::atoi(v.c_str());
        else if (a == "--items")
            o.Items = std::atoi(v.c_str());
        else if (a == "--seconds")
            o.Seconds = std::atoi(v.c_str());
        else if (a == "--rate")
            o.Rate = std::atoi(v.c_str());
        else if (a == "--only" && (v == "a" || v == "b"))
            o.Only = v;
        else
            return false;
    }
    return o.Players > 0 && o.Players < 60000 && o.Items >= 0 && o.Items <= 80 && o.Seconds > 0 && o.Rate > 0;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--build <build folder>] [--only a|b] [--players N] [--items N] [--seconds S] "
                     "[--rate R]\n",
                     argv[0]);
        return 2;
    }
    if (!o.Build.empty())
        ServerHarness::SetBinFolder(o.Build + "/bin");
    std::printf("departures at load: %s, %d players with %d items\n",
                o.Build.empty() ? "this build" : o.Build.c_str(), o.Players, o.Items);
    int failed = 0;
    if (o.Only != "b")
        failed |= Burst(o);
    if (o.Only != "a")
        failed |= Churn(o);
    return failed;
}
