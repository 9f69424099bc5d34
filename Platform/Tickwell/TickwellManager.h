#pragma once
#include "Platform/Interfaces/ITickwell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The timers of the timer library: ini groups and script timers, run from the frame's tick.
// Everything is called on the server's game thread; a script may change the timers from inside a
// firing.
class TickwellManager {
public:
    int CreateGroupsFromIni(const std::string& path);
    void SetPyRunFunc(TickwellPyRunFunc func, void* context);
    void Process(uint32_t tick);
    void StopAll();

    void RegPyTimer(const std::string& name, int interval, const std::string& scriptFile,
                    const std::string& funcName, int param, int lifeCycle, bool startNow);
    void Start(const std::string& name, int delay);
    void Stop(const std::string& name);
    void Delete(const std::string& name);
    int GetLeftTime(const std::string& name) const;
    int GetLivecycle(const std::string& name) const;
    void SetTmpTimeCorrect(const std::string& name, int correction);
    int GetTmpTimeCorrect(const std::string& name) const;

    void ViewInit(TickwellViewFunc func, void* context);
    void ViewRefresh();
    void ViewRelease();
    TickwellRows ViewRows() const;

private:
    struct Timer {
        std::string Group; // empty for a script timer
        std::string Name;
        int Interval = 0;
        std::string ScriptFile;
        std::string FuncName;
        int Param = 0;
        int LifeCycle = -1;
        bool Running = false;
        bool Removed = false;
        // Due tick while anchored; before the first tick, the delay from that tick.
        uint32_t Due = 0;
        bool Anchored = false;
        int Correction = 0;
        uint32_t Fired = 0;
    };
    using TimerPtr = std::shared_ptr<Timer>;

    Timer* Find(const std::string& name) const;
    void Remove(const std::string& name);
    void Arm(Timer& t, int delay);
    void Fire(Timer& t);

    std::vector<TimerPtr> m_Timers; // registration order
    TickwellPyRunFunc m_RunFunc = nullptr;
    void* m_RunContext = nullptr;
    TickwellViewFunc m_ViewFunc = nullptr;
    void* m_ViewContext = nullptr;
    uint32_t m_Now = 0;
    bool m_HaveNow = false;
};
