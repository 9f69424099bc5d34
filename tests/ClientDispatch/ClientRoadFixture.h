#pragma once
#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ScriptLoader;

// Log lines and script-message lines.
class RoadLog : public LogCapture {
public:
    ~RoadLog() override { EndCapture(); }
    void ScriptMessage(int channel, const std::string& text) override;
    int CountScript(const std::string& fragment) const;

private:
    std::vector<std::string> m_ScriptLines;
};

// The player pool as the packet road sees it: players by index, and the kicks it was asked for.
class FakePlayers : public IClientPlayerAccess {
public:
    void Add(int32_t index, bool offline = false);
    bool FindPlayer(int32_t playerIndex, ClientPlayerInfo& info) override;
    void KickPlayer(int32_t playerIndex, uint8_t reason) override { Kicks.emplace_back(playerIndex, reason); }

    std::map<int32_t, ClientPlayerInfo> Players;
    std::vector<std::pair<int32_t, int>> Kicks;
};

// One client packet as the network puts it into a player's queue.
struct QueuedPacket {
    uint16_t PlayerIndex;
    std::string Payload;
};

// The client loader over the fixture registration file, the handler table and the guard, with the
// player queue that the world copy's pump drains each frame.
class ClientRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Pops every queued packet through the handler table, as the packet pump does.
    void Pump(uint32_t tick);
    // The script calls made since the last Take, as the script's repr of its list.
    std::string TakeCalls();
    std::string ScriptPath() const;

    static ScriptLoader* s_Loader;
    FakePlayers m_Players;
    ClientPacketGuard m_Guard{m_Players};
    ServerPacketParse m_Parse;
    std::deque<QueuedPacket> m_Queue;
};
