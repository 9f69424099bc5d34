/*
 * Keeps named timers in registration order and fires them from Process, which takes the host's
 * 32-bit tick. A timer armed before the first tick stores its delay in Due and is anchored by
 * adding the first tick seen. Process gathers due timers before firing any, because a firing runs
 * a script that may stop, delete or register timers. Shared pointers and the Removed flag keep
 * such changes from freeing or refiring a timer mid-loop. Every registration first removes an
 * older timer of the same name.
 */
#include "Platform/Tickwell/TickwellManager.h"

#include "Platform/Tickwell/TickwellConfig.h"

namespace {
// Serial-number comparison: the tick wraps after 49.7 days.
bool IsDue(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
} // namespace

// A linear scan; since registration removes any namesake, the first match is the only one.
TickwellManager::Timer* TickwellManager::Find(const std::string& name) const {
    for (const TimerPtr& t : m_Timers)
        if (t->Name == name)
            return t.get();
    return nullptr;
}

void TickwellManager::Remove(const std::string& name) {
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it) {
        if ((*it)->Name == name) {
            (*it)->Removed = true; // a firing in progress keeps its own reference
            // Erasing drops only the vector's reference: a copy in Process's due list keeps the
            // timer alive, and Removed tells that loop to skip it.
            m_Timers.erase(it);
            return;
        }
    }
}

int TickwellManager::CreateGroupsFromIni(const std::string& path) {
    TickwellConfigResult cfg = ReadTickwellConfig(path);
    if (!cfg.Readable)
        return -1;
    if (cfg.BadLine > 0)
        return -(1 + cfg.BadLine);
    int made = 0;
    for (const TickwellGroupDef& g : cfg.Groups) {
        for (const TickwellTimerDef& d : g.Timers) {
            Remove(d.Name);
            auto t = std::make_shared<Timer>();
            t->Group = g.Name;
            t->Name = d.Name;
            t->Interval = d.Interval;
            t->ScriptFile = d.ScriptFile;
            t->FuncName = d.FuncName;
            t->Param = d.Param;
            t->LifeCycle = d.LifeCycle;
            // Timers of a disabled group are still registered, but stay stopped until Start is
            // called.
            if (g.Enabled)
                Arm(*t, 0);
            m_Timers.push_back(std::move(t));
            ++made;
        }
    }
    return made;
}

void TickwellManager::SetPyRunFunc(TickwellPyRunFunc func, void* context) {
    m_RunFunc = func;
    m_RunContext = context;
}

void TickwellManager::Arm(Timer& t, int delay) {
    // A positive delay replaces the interval for this first wait only. Example: m_Now 5000, delay
    // 0, Interval 300 gives Due 5300.
    uint32_t wait = static_cast<uint32_t>(delay > 0 ? delay : t.Interval);
    t.Running = true;
    t.Correction = 0;
    t.Anchored = m_HaveNow;
    t.Due = m_HaveNow ? m_Now + wait : wait;
}

void TickwellManager::Fire(Timer& t) {
    ++t.Fired;
    if (t.LifeCycle > 0)
        --t.LifeCycle;
    if (!m_RunFunc)
        return;
    TickwellArgs args(2);
    args[0].IsText = true;
    args[0].Text = t.Name;
    args[1].Int = t.Param;
    m_RunFunc(m_RunContext, t.ScriptFile.c_str(), t.FuncName.c_str(), args);
}

void TickwellManager::Process(uint32_t tick) {
    m_Now = tick;
    m_HaveNow = true;
    std::vector<TimerPtr> due;
    for (const TimerPtr& t : m_Timers) {
        if (!t->Running)
            continue;
        if (!t->Anchored) {
            // The first tick after an unanchored arm turns the stored delay into an absolute tick:
            // delay 300 seen at tick 10000 gives Due 10300.
            t->Due += tick;
            t->Anchored = true;
        }
        if (IsDue(tick, t->Due))
            due.push_back(t);
    }
    for (const TimerPtr& t : due) {
        // An earlier firing may have stopped, deleted or restarted this one.
        if (t->Removed || !t->Running || !IsDue(tick, t->Due))
            continue;
        t->Correction = 0;
        // Example: Interval 100, Due 1000, tick 1005 gives Due 1100. At tick 1250 the step lands
        // on 1100, still due, so Due becomes 1350 instead.
        t->Due += static_cast<uint32_t>(t->Interval);
        if (IsDue(tick, t->Due)) // far behind (a long stall): no burst of catch-up firings
            t->Due = tick + static_cast<uint32_t>(t->Interval);
        bool last = t->LifeCycle == 1;
        Fire(*t);
        // Removes the timer after its last counted run, unless the script already removed it
        // during the firing. A LifeCycle of -1 never counts down.
        if (last && !t->Removed && t->LifeCycle == 0)
            Remove(t->Name);
    }
}

void TickwellManager::StopAll() {
    // Flagging each timer stops a Process loop in progress from firing the rest.
    for (const TimerPtr& t : m_Timers)
        t->Removed = true;
    m_Timers.clear();
    m_RunFunc = nullptr;
    m_RunContext = nullptr;
    m_HaveNow = false; // the next manager's timers start from its own first tick
}

void TickwellManager::RegPyTimer(const std::string& name, int interval, const std::string& scriptFile,
                                 const std::string& funcName, int param, int lifeCycle, bool startNow) {
    // The same checks as the ini parser apply: positive interval, non-empty script and function,
    // and life cycle -1 or positive. Anything else is dropped without a report.
    if (name.empty() || interval <= 0 || scriptFile.empty() || funcName.empty() || lifeCycle == 0 || lifeCycle < -1)
        return;
    Remove(name);
    auto t = std::make_shared<Timer>();
    t->Name = name;
    t->Interval = interval;
    t->ScriptFile = scriptFile;
    t->FuncName = funcName;
    t->Param = param;
    t->LifeCycle = lifeCycle;
    if (startNow)
        Arm(*t, 0);
    m_Timers.push_back(std::move(t));
}

void TickwellManager::Start(const std::string& name, int delay) {
    if (Timer* t = Find(name))
        Arm(*t, delay);
}

void TickwellManager::Stop(const std::string& name) {
    if (Timer* t = Find(name)) {
        t->Running = false;
        t->Correction = 0;
    }
}

void TickwellManager::Delete(const std::string& name) { Remove(name); }

int TickwellManager::GetLeftTime(const std::string& name) const {
    const Timer* t = Find(name);
    if (!t || !t->Running)
        return -1;
    if (!t->Anchored)
        return static_cast<int32_t>(t->Due) > 0 ? static_cast<int>(t->Due) : 0;
    // Signed difference, so the check survives wraparound and an overdue timer reports 0, not a
    // huge value.
    int32_t left = static_cast<int32_t>(t->Due - m_Now);
    return left > 0 ? left : 0;
}

int TickwellManager::GetLivecycle(const std::string& name) const {
    const Timer* t = Find(name);
    return t ? t->LifeCycle : -1;
}

void TickwellManager::SetTmpTimeCorrect(const std::string& name, int correction) {
    Timer* t = Find(name);
    if (!t || !t->Running)
        return;
    // Applies only the change from the previous correction: Due 1000 with 50 gives 1050, then 20
    // gives 1020, not 1070. Arming and firing reset it to 0.
    t->Due += static_cast<uint32_t>(correction - t->Correction);
    t->Correction = correction;
}

int TickwellManager::GetTmpTimeCorrect(const std::string& name) const {
    const Timer* t = Find(name);
    return t ? t->Correction : 0;
}

void TickwellManager::ViewInit(TickwellViewFunc func, void* context) {
    m_ViewFunc = func;
    m_ViewContext = context;
}

void TickwellManager::ViewRefresh() {
    if (m_ViewFunc)
        m_ViewFunc(m_ViewContext, ViewRows());
}

void TickwellManager::ViewRelease() {
    m_ViewFunc = nullptr;
    m_ViewContext = nullptr;
}

TickwellRows TickwellManager::ViewRows() const {
    TickwellRows rows;
    // A header row comes first, then one row per timer in registration order; LeftTime shows -1
    // for a stopped timer.
    rows.push_back({"Group", "Name", "Script", "Function", "Interval", "LeftTime", "LifeCycle", "TimeCorrect",
                    "State", "Fired"});
    for (const TimerPtr& t : m_Timers) {
        rows.push_back({t->Group, t->Name, t->ScriptFile, t->FuncName, std::to_string(t->Interval),
                        std::to_string(GetLeftTime(t->Name)), std::to_string(t->LifeCycle),
                        std::to_string(t->Correction), t->Running ? "Running" : "Stopped",
                        std::to_string(t->Fired)});
    }
    return rows;
}
