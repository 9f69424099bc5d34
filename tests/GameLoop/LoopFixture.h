/*
 * Runs the world fixture's game logic on fake libraries and a clock pinned to m_Now, so a test can
 * step single frames at chosen times and then count the script events the libraries recorded and
 * the system scripts the bindings ran.
 */
#pragma once
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "Platform/Clock.h"
#include "tests/GameLoop/FakeLoopLibraries.h"
#include "tests/GameWorld/Manager/WorldFixture.h"

#include <algorithm>

// A world manager whose game logic runs on the fake libraries and a pinned clock.
class LoopFixture : public WorldFixture {
protected:
    void SetUp() override {
        // The clock is pinned before the world fixture's own setup, so the setup already reads
        // m_Now (100000 unless changed).
        SetClockOverride(m_Now);
        WorldFixture::SetUp();
        Logic()->SetLibraries(&m_Libs);
    }
    void TearDown() override {
        WorldFixture::TearDown();
        ClearClockOverride();
    }
    CGameLogic* Logic() { return GetGameLogic(m_Manager); }
    // Moves m_Now and the override together, so a later StepAt(m_Now + n) lands n after this
    // frame; it returns the result of one Process(-1) call.
    int StepAt(uint32_t now) {
        m_Now = now;
        SetClockOverride(now);
        return Logic()->Process(-1);
    }
    // rfind(prefix, 0) == 0 matches only the events that begin with prefix.
    int CountEvents(const std::string& prefix) const {
        return static_cast<int>(std::count_if(m_Libs.Events.begin(), m_Libs.Events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    int CountSys(const std::string& name) const {
        const auto& sys = FakeWorldBindings::Get().SysScripts;
        return static_cast<int>(std::count(sys.begin(), sys.end(), name));
    }

    uint32_t m_Now = 100000;
    FakeLoopLibraries m_Libs;
};
