// ScriptLoader: the frame run over the ten queues.
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/PythonHost/ScriptLog.h"
#include "Platform/Clock.h"
#include "Platform/Exception.h"
#include "ShareDefine/Binding/Profile.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cerrno>
#include <cstring>

namespace {
// The server loader's packet reader. There is one server loader, so one reader serves it.
ServerPythonPacketParse& ServerPacketReader() {
    // A function-local static, built on the first server packet read and shared by every call
    // after it.
    static ServerPythonPacketParse parser;
    return parser;
}

// The argument tuple of a call, built directly: a format string would be parsed on every call.
template <class... Ints> PyObject* IntTuple(Ints... values) {
    // PyTuple_SET_ITEM takes over each item's reference, so on a failed item, dropping the tuple
    // also frees the items stored so far; IntTuple(7, 3) gives the tuple (7, 3).
    PyObject* tuple = PyTuple_New(sizeof...(values));
    if (!tuple)
        return nullptr;
    Py_ssize_t at = 0;
    // Each argument is widened to long, the type PyLong_FromLong takes.
    for (long value : {static_cast<long>(values)...}) {
        PyObject* item = PyLong_FromLong(value);
        if (!item) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, at++, item);
    }
    return tuple;
}

// The lines of a command text, as a string list splits them ("\r\n" or "\n"; no empty last line).
std::vector<std::string> SplitLines(const std::string& text) {
    // Splits at each newline and drops one trailing carriage return per line: "a\r\nb\n" gives "a"
    // and "b", "a\n\nb" gives "a", an empty line and "b", and an empty text gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
} // namespace

// Runs the queues in a fixed order each frame: init, player input, player messages, then the
// background queues, game system and debug. The counts passed in become the numbers in the
// entries' run texts and gate the player, NPC and map item background runs.
bool ScriptLoader::ProcessFrame(uint32_t tick, int32_t playerCount, int32_t npcCount, int32_t mapItemCount) {
    m_PlayerCount = playerCount;
    m_NPCCount = npcCount;
    m_MapItemCount = mapItemCount;
    if (m_IsReloadPending) {
        // The names are copied before InitPython runs. Each is posted as an init ask valued with
        // the current time, which the init run just below takes up in this same frame.
        const TextList classNames = m_ReloadList;
        InitPython();
        for (const std::string& name : classNames)
            RunInitBackgroundScript(name, static_cast<int32_t>(timeGetTime()));
    }
    if (m_Queues[InitBackgroundQueue].Count() > 0) {
        static const std::string label("Init");
        ProfileSection section(label);
        RunPacketAsks(InitBackgroundQueue, tick, "InitQueue", m_Queues[InitBackgroundQueue].Count(),
                      AskMode::Value);
    }
    ProcessPlayerInput(tick);
    RunPacketAsks(PlayerMessageQueue, tick, "PlayerMessage", m_Queues[PlayerMessageQueue].Count(),
                  AskMode::Event);
    // With no players, NPCs or map items, the matching queue is not run and its asks wait; the NPC
    // refresh and boss queues run whatever the NPC count.
    if (playerCount != 0)
        ProcessPlayerState(tick);
    if (npcCount != 0)
        ProcessNPCBackground(tick);
    ProcessNPCRefreshBackground(tick);
    ProcessNPCBoss(tick);
    if (mapItemCount != 0)
        ProcessMapItem(tick);
    ProcessGameSys(tick);
    if (m_Queues[DebugQueue].Count() > 0)
        RunScript(tick);
    return true;
}

void ScriptLoader::ProcessPlayerInput(uint32_t tick) {
    static const std::string label("ProcessPlayerInput");
    ProfileSection section(label);
    RunPacketAsks(PlayerInputQueue, tick, "PlayerInput", m_Queues[PlayerInputQueue].Count(), AskMode::Packet);
}

void ScriptLoader::ProcessPlayerState(uint32_t tick) {
    static const std::string label("ProcessPlayerState");
    ProfileSection section(label);
    RunPacketAsks(PlayerBackgroundQueue, tick, "PlayerState", m_PlayerCount, AskMode::Value);
}

void ScriptLoader::ProcessNPCBackground(uint32_t tick) {
    static const std::string label("ProcessNPCBackground");
    ProfileSection section(label);
    RunPacketAsks(NPCBackgroundQueue, tick, "NPCState", m_NPCCount, AskMode::Value);
}

void ScriptLoader::ProcessNPCRefreshBackground(uint32_t tick) {
    static const std::string label("ProcessNPCRefreshBackground");
    ProfileSection section(label);
    RunPacketAsks(NPCRefreshBackgroundQueue, tick, "NPCRefreshState", m_NPCCount, AskMode::Value);
}

void ScriptLoader::ProcessNPCBoss(uint32_t tick) {
    static const std::string label("ProcessNPCBoss");
    ProfileSection section(label);
    RunPacketAsks(BossSummonQueue, tick, "NPCState", m_NPCCount, AskMode::Value);
}

void ScriptLoader::ProcessMapItem(uint32_t tick) {
    static const std::string label("ProcessMapItem");
    ProfileSection section(label);
    RunPacketAsks(MapItemBackgroundQueue, tick, "MapItemState", m_MapItemCount, AskMode::Value);
}

void ScriptLoader::ProcessGameSys(uint32_t tick) {
    static const std::string label("ProcessGameSys");
    ProfileSection section(label);
    // The game system run always labels its count 1.
    RunPacketAsks(GameSysQueue, tick, "GameWolrdState", 1, AskMode::Value);
}

bool ScriptLoader::ReadPacketAsk(const tagScriptAsk& ask) {
    const char* data = ask.Data.data();
    const int length = static_cast<int>(ask.Data.size());
    bool read;
    // Kind 1 reads with the loader's own client parser; any other kind uses the shared server
    // reader, which also logs a dump of a packet that fails.
    if (m_Kind == 1) {
        read = m_PythonPacketParse.OnRecvPacket(ask.ID, data, length) != 0;
    } else {
        read = ServerPacketReader().OnRecvPacket(ask.ID, data, length) != 0;
        if (!read)
            LogError("m_ServerPythonPacketParse.OnRecvPacket, %s", ServerPacketDump(data, length).c_str());
    }
    // A packet that fails to read is reported to the login controller, and RunPacketAsks then
    // skips its ask.
    if (!read && OnPackError)
        OnPackError(ask.ID, data, length);
    return read;
}

void ScriptLoader::RunPacketAsks(QueueIndex queue, uint32_t /*tick*/, const char* label, int32_t count,
                                 AskMode mode) {
    // Pops until the queue is empty; count and label only feed the entry's LastRunText, and tick
    // is not used.
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    CThreadQueue<tagScriptAsk>& asks = m_Queues[queue];
    tagScriptAsk ask;
    // Asks posted by the called functions, also to this queue, run in this same run.
    while (asks.PacketPop(&ask)) {
        // Before the read: a packet of a player who left is neither read nor answered for the next one.
        if ((mode == AskMode::Packet || mode == AskMode::Event) && ask.Owner != 0 && OnEventFilter &&
            !OnEventFilter(ask.ID, ask.Owner))
            continue;
        // For packets, the ask filter runs first, then the packet is read into the parser before
        // the script is called; a failure at either step skips the ask.
        if (mode == AskMode::Packet) {
            if (OnAskFilter && !OnAskFilter(ask.ID))
                continue;
            if (!ReadPacketAsk(ask))
                continue;
        }
        tagIniScript* entry = nullptr;
        // Until the loader is marked loaded, no entry is looked up, so there is no error gate, no
        // LastRunText and no timing, and the call goes by name.
        if (m_IsLoaded) {
            entry = ScriptEntryOf(ask);
            if (!entry) {
                // The asks behind this one wait for the next frame.
                WriteScriptMessageLine(
                    FormatText("Can'tFindFile : %s, %s", ask.ScriptName.c_str(), ask.FuncName.c_str()));
                // The ask just popped is not run either.
                return;
            }
            if (!m_ContinueRunOnError && entry->IsError && !ask.RunsPastErrors) {
                if (!entry->IsDropLogged) {
                    entry->IsDropLogged = true;
                    LogWarning(
                        "ScriptLoader::RunPacketAsks, Func : %s , %s failed before: its calls are dropped "
                        "until the next reload",
                        ask.ScriptName.c_str(), ask.FuncName.c_str());
                }
                // Here too the popped ask is dropped and the rest of the queue waits; the warning
                // is written once per entry until a reload.
                return;
            }
            // "%d = %s" of the count and the label, without a printf per ask.
            if (entry->LastRunLabel != label || entry->LastRunCount != count) {
                // For count 40 and label PlayerState the text is "40 = PlayerState". The label is
                // compared by pointer, which holds because each caller passes a string literal.
                entry->LastRunText.assign(std::to_string(count)).append(" = ").append(label);
                entry->LastRunLabel = label;
                entry->LastRunCount = count;
            }
            // The timer starts before the arguments are built, so building them counts into the
            // measured time.
            if (m_StatEnabled)
                m_TimeCount.Start();
        }
        PyObject* args = nullptr;
        // When the host is not ready, and in NoArguments mode, the function is called with no
        // argument tuple.
        if (host->IsReady()) {
            if (mode == AskMode::Value)
                args = IntTuple(ask.Value);
            else if (mode == AskMode::Packet || mode == AskMode::Event)
                args = IntTuple(ask.ID, ask.Value);
        }
        PyObject* result;
        {
            ProfileSection section(ask.FuncName);
            // The entry keeps the call's site when the ask names the entry's own script and function.
            if (entry && entry->ScriptName == ask.ScriptName && entry->FuncName == ask.FuncName)
                result = host->CallFunctionAndRelease(entry->CallSite, ask.ScriptName, ask.FuncName, args);
            else
                result = host->CallFunctionAndRelease(ask.ScriptName, ask.FuncName, args);
        }
        // The call's result is not used; only its reference is dropped.
        if (result)
            Py_DECREF(result);
        // Each timed call overwrites LastRunTime and adds to TotalRunTime and RunCount.
        if (entry && m_StatEnabled) {
            const double elapsed = m_TimeCount.Elapsed();
            entry->LastRunTime = elapsed;
            entry->TotalRunTime += elapsed;
            ++entry->RunCount;
        }
        if (!result) {
            const std::string failed =
                FormatText("Func : %s , %s Failed!", ask.ScriptName.c_str(), ask.FuncName.c_str());
            WriteScriptMessageLine(failed);
            // Unless the loader continues on errors, a failed function's world calls are not made
            // again until the next reload clears the flag; players' calls and saves still run.
            if (entry) {
                // From now on the flag gates this entry's later asks, unless an ask runs past
                // errors or the loader continues on errors.
                entry->IsError = true;
                entry->ErrorText = failed;
            }
        }
    }
}

void ScriptLoader::RunScript(uint32_t /*tick*/) {
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    CThreadQueue<tagScriptAsk>& asks = m_Queues[DebugQueue];
    tagScriptAsk ask;
    try {
        while (asks.PacketPop(&ask)) {
            // The last call name is cleared for each ask, so an exception message names a call
            // made for this ask.
            SetLastCallName("");
            bool ok = true;
            // Value 0 marks a GameDebug.py function call from AddDebugCommand kind 0; values of 1
            // and of 10 and above are command texts.
            if (ask.Value == 0) {
                PyObject* result = host->CallFunctionAndRelease(ask.ScriptName, ask.FuncName, nullptr);
                ok = result != nullptr;
                if (result)
                    Py_DECREF(result);
            } else if (ask.Value == 1 || ask.Value >= 10) {
                std::vector<std::string> lines = SplitLines(ask.Data);
                // A text of one line or none ends the whole debug run; the asks behind it wait for
                // the next frame.
                if (lines.size() <= 1)
                    return;
                std::string source;
                // The first line is left out and the rest are joined with newlines:
                // "cmd\r\nprint(1)\r\nx = 2" runs "print(1)\nx = 2".
                for (size_t i = 1; i < lines.size(); ++i) {
                    if (i > 1)
                        source += '\n';
                    source += lines[i];
                }
                ok = host->RunString(source);
            }
            if (!ok)
                WriteScriptMessageLine(
                    FormatText("Func : %s , %s Failed!", ask.ScriptName.c_str(), ask.FuncName.c_str()));
        }
    } catch (const Exception& e) {
        // An exception ends the run and leaves the asks behind it queued; the message names the
        // last call, the ask and errno's text, and the host's trace lines follow it.
        const std::string text =
            FormatText("ScriptLoader::RunScript, Func: %s, Script: %s, %s Error. Msg = %s(%s)",
                       GetLastCallName().c_str(), ask.ScriptName.c_str(), ask.FuncName.c_str(),
                       e.Message.c_str(), std::strerror(errno));
        LogError("%s", text.c_str());
        WriteScriptMessageLine(text);
        DumpTraceLines();
    }
}

void ScriptLoader::DumpTraceLines() {
    // Each of the host's trace lines goes both to the script message output and to the warning
    // log.
    for (const std::string& line : CPythonScriptEx::GetInstance()->GetTraceLines()) {
        WriteScriptMessageLine(line);
        LogWarning("%s", line.c_str());
    }
}
