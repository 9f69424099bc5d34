#pragma once
#include "GameLogic/GameWorld/World/SpreadPass.h"
#include "GameLogic/Logic/IGameControler.h"

#include <cstdint>

class DBMapServerInfo;

// The controllers of one world copy: players, NPCs and ground items. Their tick intervals are the
// construction values until the tuning settings replace them.

class PlayerControler final : public IGameControler {
public:
    enum Tick { StateTick = 0, AllPlayerTick = 1, Reserved = 2, WalkTick = 3, SightTick = 4 };
    PlayerControler();
    void OnProcess(uint32_t tick) override;

private:
    DBMapServerInfo* SightTiming();
    void AddSightTime(DBMapServerInfo& timing, int64_t start);

    SpreadPass m_SightPass;
    // Counter ticks of the sight passes not yet added to the record as a whole millisecond.
    int64_t m_SightTimeRemainder = 0;
};

class NPCControler final : public IGameControler {
public:
    enum Tick {
        BackgroundTick = 0,
        BossScriptTick = 1,
        NormalSightTick = 2,
        BossSightTick = 3,
        NormalWalkTick = 4,
        BossWalkTick = 5,
        RefreshPointTick = 6
    };
    NPCControler();
    void OnProcess(uint32_t tick) override;

private:
    SpreadPass m_NormalSightPass;
};

class MapItemControler final : public IGameControler {
public:
    MapItemControler();
    void OnProcess(uint32_t tick) override;
    void SetInterval(uint32_t ms);
    uint32_t GetInterval() const { return m_Interval; }

private:
    uint32_t m_Interval = 60000;
};
