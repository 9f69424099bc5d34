/*
 * Binds the console's library interface to the running server. Each figure is read fresh at the
 * call from the game server process, its net proxy, the logger or the script host. Row lists flow
 * the other way: the thread list and the timer list call a static function with this object as
 * context, and that function forwards to the stored std::function. One function-local static
 * instance serves every caller, so its address stays valid as that context.
 */
#include "GameLogic/Console/ConsoleLibrariesBinding.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "Platform/Interfaces/ILogger.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

namespace {
class ConsoleLibraries final : public IConsoleLibraries {
public:
    bool ThreadsRunning() override { return GetThreadManagerInterface()->IsRunning(); }

    NetFigures GetNetFigures() override {
        NetFigures figures;
        IGameServerProcess* process = GetGameServerProcess();
        figures.RecvQueueCount = process->GetRecvQueueCount();
        figures.RecvTotal = process->GetRecvTotal();
        figures.SendQueueCount = process->GetSendQueueCount();
        figures.SendTotal = process->GetSendTotal();
        // Without a net proxy, the per-second and player packet figures keep their 0 defaults.
        if (IMapServerNetProxy* proxy = process->GetNetProxy()) {
            figures.ServerPacketsPerSec = proxy->GetServerPacketsPerSec();
            figures.ClientPacketsPerSec = proxy->GetClientPacketsPerSec();
            figures.PlayerRecvCount = proxy->GetRecvPacketCount();
            figures.PlayerRelayCount = proxy->HasRelayPacket();
        }
        figures.PacketCount = GetNetPacketCount();
        figures.PacketPeak = GetNetPacketPeak();
        return figures;
    }

    LogFigures GetLogFigures() override {
        ILogger* log = GetLog();
        return LogFigures{log->GetFatalErrorCount(), log->GetLastFatalErrorTime(),
                          log->GetLoggedFatalErrorCount()};
    }

    void SetLogLevelMask(uint8_t mask) override { GetLog()->SetLevelMask(mask); }

    bool GetTraceState() override { return CPythonScriptEx::GetInstance()->GetTraceState(); }

    void BindThreadRows(std::function<void(const ConsoleRows&)> onRows) override {
        m_OnThreadRows = std::move(onRows);
        // An empty callback binds a null function, so the thread list view stops calling;
        // otherwise ThreadRows receives the rows with this object as context.
        NetRowsFunc func = m_OnThreadRows ? &ConsoleLibraries::ThreadRows : nullptr;
        GetThreadManagerInterface()->BindListView(func, this);
    }
    void RefreshThreadRows() override { GetThreadManagerInterface()->RefreshListView(); }

    void BindTimerRows(std::function<void(const ConsoleRows&)> onRows) override {
        m_OnTimerRows = std::move(onRows);
        // An empty callback releases the timer view instead of initialising it.
        if (m_OnTimerRows)
            TickwellView_Init(&ConsoleLibraries::TimerRows, this);
        else
            TickwellView_Release();
    }
    void RefreshTimerRows() override { TickwellView_Refresh(); }

    ConsoleRows PackRecorderRows() override {
        ConsoleRows rows;
        // The capture-free lambda converts to a plain function pointer; the local rows vector is
        // passed as its context and receives the shown rows.
        PackRecorder_ShowForm(
            [](void* context, const NetRows& shown) { *static_cast<ConsoleRows*>(context) = shown; }, &rows);
        return rows;
    }

private:
    static void ThreadRows(void* context, const NetRows& rows) {
        auto* self = static_cast<ConsoleLibraries*>(context);
        // Guarded so that rows arriving while no callback is stored are dropped.
        if (self->m_OnThreadRows)
            self->m_OnThreadRows(rows);
    }
    static void TimerRows(void* context, const TickwellRows& rows) {
        auto* self = static_cast<ConsoleLibraries*>(context);
        if (self->m_OnTimerRows)
            self->m_OnTimerRows(rows);
    }

    std::function<void(const ConsoleRows&)> m_OnThreadRows;
    std::function<void(const ConsoleRows&)> m_OnTimerRows;
};
} // namespace

IConsoleLibraries& ServerConsoleLibraries() {
    // Built on first use; the language makes that first construction thread-safe.
    static ConsoleLibraries libraries;
    return libraries;
}
