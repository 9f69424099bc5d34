// ScriptLoader: posting script asks on its ten queues.
#include "GameLogic/ScriptLoader/ScriptConfigPaths.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

void ScriptLoader::PostPacketAsk(int32_t id, int32_t value, uint8_t cmd, uint8_t subCmd,
                                 std::string_view packet) {
    // GetPacketEntry answers nullptr for a Cmd or SubCmd of 255, and the unregistered entry for
    // any pair not registered; both cases are logged with this file's name and line and then
    // dropped.
    const tagPyMemIni* entry = GetPacketEntry(cmd, subCmd);
    if (!entry || !entry->IsRegistered) {
        LogNotice("(%d, %d) pack UnRegistered. %s", cmd, subCmd,
                  FormatText("%s : %d", "ScriptLoaderAsks.cpp", __LINE__).c_str());
        return;
    }
    AddPacketAsk(id, value, *entry, packet);
}

bool ScriptLoader::AddPacketAsk(int32_t id, int32_t value, const tagPyMemIni& entry,
                                std::string_view packet) {
    // GetAsk hands out an ask from the shared pool; when it yields none, the packet is dropped and
    // false is answered.
    tagScriptAsk* ask = tagScriptAsk::GetAsk();
    if (!ask)
        return false;
    ask->ScriptName = entry.ScriptName;
    ask->FuncName = entry.FuncName;
    ask->ID = id;
    ask->Value = value;
    // The owner is the id of the player now at pool index id, so RunPacketAsks can skip the packet
    // if another player takes that index before it runs.
    ask->Owner = OnAskOwner ? OnAskOwner(id) : 0;
    // The one copy of the packet: the ask outlives the player's queue entry it came from.
    ask->Data.assign(packet.data(), packet.size());
    ask->Script = entry.Script;
    // The entry pointer and the load count it belongs to travel together: ScriptEntryOf trusts
    // Script only while m_Registration still equals this stamp, so a reload between post and run
    // sends the lookup to the index.
    ask->Registration = m_Registration;
    // A player's packet runs whatever another player's call of its function did.
    ask->RunsPastErrors = true;
    m_Queues[PlayerInputQueue].Push(ask);
    return true;
}

void ScriptLoader::AddPlayerEventAsk(const std::string& className, int32_t id, int32_t value, int32_t owner) {
    // Events are found by class name; an unknown class posts nothing and logs nothing.
    tagIniScript* entry = FindClassScript(className);
    if (!entry)
        return;
    tagScriptAsk* ask = tagScriptAsk::GetAsk();
    if (!ask)
        return;
    ask->ScriptName = entry->ScriptName;
    ask->FuncName = entry->FuncName;
    ask->ID = id;
    ask->Value = value;
    // With owner 0, RunPacketAsks runs the event without asking OnEventFilter.
    ask->Owner = owner;
    // Likewise a player's event: a logout's save comes from it.
    ask->RunsPastErrors = true;
    m_Queues[PlayerMessageQueue].Push(ask);
}

void ScriptLoader::AddClassAsk(QueueIndex queue, const std::string& className, int32_t value,
                               const char* queueName, bool dropWhenBusy, bool runsPastErrors) {
    tagIniScript* entry = FindClassScript(className);
    if (!entry) {
        // Only the NPC background queue logs an unknown class; the other queues drop the call
        // silently.
        if (queue == NPCBackgroundQueue)
            LogWarning("ScriptLoader::RunNPCBackgroundScript script %s not found!", className.c_str());
        return;
    }
    AddStateAsk(queue, entry->ScriptName, entry->FuncName, value, queueName, dropWhenBusy, runsPastErrors);
}

void ScriptLoader::AddStateAsk(QueueIndex queue, const std::string& script, const std::string& func,
                               int32_t value, const char* queueName, bool dropWhenBusy, bool runsPastErrors) {
    CThreadQueue<tagScriptAsk>& target = m_Queues[queue];
    // A background queue still holding work means the frame cannot keep up: shed it all.
    if (dropWhenBusy && target.Count() > 0) {
        LogNotice("ScriptLoader::AddStateAsk, %s, queue->Count() = %d", queueName, target.Count());
        // The new ask is dropped with the old ones. With two asks waiting, a post empties the
        // queue and queues nothing, and the post after that is queued again.
        target.Clear();
        return;
    }
    tagScriptAsk* ask = tagScriptAsk::GetAsk();
    if (!ask)
        return;
    ask->ScriptName = script;
    ask->FuncName = func;
    ask->Value = value;
    ask->RunsPastErrors = runsPastErrors;
    target.Push(ask);
}

void ScriptLoader::RunPlayerBackgroundScript(const std::string& className, int32_t value) {
    AddClassAsk(PlayerBackgroundQueue, className, value, "m_PlayerBackgroundQueue", true);
}

void ScriptLoader::RunNPCBackgroundScript(const std::string& className, int32_t value) {
    AddClassAsk(NPCBackgroundQueue, className, value, "m_NPCBackgroundQueue", true);
}

void ScriptLoader::RunNPCRefreshBackgroundScript(const std::string& className, int32_t value) {
    AddClassAsk(NPCRefreshBackgroundQueue, className, value, "m_NPCRefreshBackgroundQueue", true);
}

void ScriptLoader::RunBossSummonScript(const std::string& className, int32_t value) {
    AddClassAsk(BossSummonQueue, className, value, "m_BossSummonQueue", true);
}

void ScriptLoader::RunMapItemBackgroundScript(const std::string& className, int32_t value) {
    AddClassAsk(MapItemBackgroundQueue, className, value, "m_MapItemBackgroundQueue", true);
}

void ScriptLoader::RunInitBackgroundScript(const std::string& className, int32_t value) {
    // Init and game system asks are never shed, however many are waiting.
    AddClassAsk(InitBackgroundQueue, className, value, "InitBackgroundQueue", false);
}

void ScriptLoader::RunGameSysScript(const std::string& className, int32_t value, bool leadsToSave) {
    // Among the class asks, only game system asks can carry runsPastErrors, through leadsToSave.
    AddClassAsk(GameSysQueue, className, value, "GameSysQueue", false, leadsToSave);
}

void ScriptLoader::AddDebugCommand(const std::string& text, int32_t kind) {
    if (kind == 0) {
        // Kind 0 calls the function named by the text in GameDebug.py of the script folder, with
        // no arguments since its value is 0; it is shed like a background ask.
        AddStateAsk(DebugQueue, ResolveWindowsPath(m_ScriptFolder + "GameDebug.py"), text, 0, "m_DebugQueue",
                    true);
        return;
    }
    // Kinds 2 to 9 and negative kinds are ignored; for example, kind 5 returns here.
    if (kind != 1 && kind < 10)
        return;
    tagScriptAsk* ask = tagScriptAsk::GetAsk();
    if (!ask)
        return;
    // The whole text and its kind travel in the ask; RunScript runs the lines after the first as
    // script source.
    ask->Data = text;
    ask->Value = kind;
    m_Queues[DebugQueue].Push(ask);
}
