#pragma once
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/CThreadQueue.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "ShareDefine/ScriptAsk.h"
#include "GameLogic/ScriptLoader/ScriptRegistration.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Binds packets (Cmd, SubCmd) and script class names to script functions, as read from a
// registration file, and serves reload requests. Kind 1 handles client packets ("Script.ini"),
// kind 2 the cluster's server packets ("ServerScript.ini").
class ScriptLoader {
public:
    static constexpr int kPacketTableSize = 255; // Cmd and SubCmd 0..254

    explicit ScriptLoader(int32_t kind);
    ~ScriptLoader();
    ScriptLoader(const ScriptLoader&) = delete;
    ScriptLoader& operator=(const ScriptLoader&) = delete;

    // exeFolder: where stray script files are retired. scriptFolder ends with a path separator.
    bool LoadScriptConfig(const std::string& exeFolder, const std::string& configFile,
                          const std::string& scriptFolder);

    bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) const;
    // The table entry, or nullptr for a byte of 255.
    const tagPyMemIni* GetPacketEntry(uint8_t cmd, uint8_t subCmd) const;
    tagIniScript* FindClassScript(const std::string& className);
    // The entry registered for a script path and function ("%s,%s" key), or nullptr.
    tagIniScript* FindScriptEntry(const std::string& scriptName, const std::string& funcName);

    // Re-imports every script and runs the scripts' start function.
    bool InitPython();
    bool RequestReload(const TextList* classNames);

    int GetScriptCount() const { return m_ScriptList.Count(); }
    tagIniScript* GetScriptAt(int index) const { return m_ScriptList.GetAt(index); }

    // On: the host traces that entry's function and only that entry is marked traced. Off: the
    // host's one trace hook is removed, whoever installed it.
    void SetScriptTrace(int index, bool on);

    int32_t GetKind() const { return m_Kind; }
    bool IsLoaded() const { return m_IsLoaded; }
    void SetLoaded(bool loaded) { m_IsLoaded = loaded; }
    // Times every script call into its registration entry's statistics.
    void SetStatEnabled(bool enabled) { m_StatEnabled = enabled; }
    bool IsStatEnabled() const { return m_StatEnabled; }
    bool IsReloadPending() const { return m_IsReloadPending; }
    const TextList& GetReloadList() const { return m_ReloadList; }
    const std::string& GetConfigFile() const { return m_ConfigFile; }
    const std::string& GetScriptFolder() const { return m_ScriptFolder; }

    // Bound by the login controller: a queued packet that fails to read, and whether a player's
    // ask may still run.
    std::function<void(int32_t playerIndex, const char* data, int length)> OnPackError;
    std::function<bool(int32_t playerIndex)> OnAskFilter;
    // Bound likewise: whether a player's packet or event may still run, which holds while no other
    // player holds its pool index, and the id of the player at an index a packet is queued for (0: none).
    std::function<bool(int32_t playerIndex, int32_t playerID)> OnEventFilter;
    std::function<int32_t(int32_t playerIndex)> OnAskOwner;

    // The asks and the frame run (ScriptLoaderAsks.cpp and ScriptLoaderFrame.cpp).
    enum QueueIndex {
        PlayerInputQueue,
        PlayerBackgroundQueue,
        PlayerMessageQueue,
        NPCBackgroundQueue,
        NPCRefreshBackgroundQueue,
        BossSummonQueue,
        MapItemBackgroundQueue,
        DebugQueue,
        InitBackgroundQueue,
        GameSysQueue,
        QueueCount
    };
    void PostPacketAsk(int32_t id, int32_t value, uint8_t cmd, uint8_t subCmd, std::string_view packet);
    // owner: the id of the player at pool index id the event is for, 0 for an event of no player.
    void AddPlayerEventAsk(const std::string& className, int32_t id, int32_t value, int32_t owner = 0);
    void RunPlayerBackgroundScript(const std::string& className, int32_t value);
    void RunNPCBackgroundScript(const std::string& className, int32_t value);
    void RunNPCRefreshBackgroundScript(const std::string& className, int32_t value);
    void RunBossSummonScript(const std::string& className, int32_t value);
    void RunMapItemBackgroundScript(const std::string& className, int32_t value);
    void RunInitBackgroundScript(const std::string& className, int32_t value);
    // leadsToSave: the call runs even after the function failed while the loader stops on errors.
    void RunGameSysScript(const std::string& className, int32_t value, bool leadsToSave = false);
    // kind 0: a function of "GameDebug.py"; 1 or 10 and above: an administrator command text.
    void AddDebugCommand(const std::string& text, int32_t kind);

    bool ProcessFrame(uint32_t tick, int32_t playerCount, int32_t npcCount, int32_t mapItemCount);
    void RunScript(uint32_t tick);
    void SetContinueRunOnError(bool value) { m_ContinueRunOnError = value; }
    bool GetContinueRunOnError() const { return m_ContinueRunOnError; }
    int QueueSize(QueueIndex queue) { return m_Queues[queue].Count(); }
    PythonPacketParse& GetPythonPacketParse() { return m_PythonPacketParse; }

private:
    enum class AskMode { Value = 0, Packet = 1, Event = 2, NoArguments = 3 };
    bool AddPacketAsk(int32_t id, int32_t value, const tagPyMemIni& entry, std::string_view packet);
    void AddClassAsk(QueueIndex queue, const std::string& className, int32_t value, const char* queueName,
                     bool dropWhenBusy, bool runsPastErrors = false);
    void AddStateAsk(QueueIndex queue, const std::string& script, const std::string& func, int32_t value,
                     const char* queueName, bool dropWhenBusy, bool runsPastErrors = false);
    void RunPacketAsks(QueueIndex queue, uint32_t tick, const char* label, int32_t count, AskMode mode);
    bool ReadPacketAsk(const tagScriptAsk& ask);
    void ProcessPlayerInput(uint32_t tick);
    void ProcessPlayerState(uint32_t tick);
    void ProcessNPCBackground(uint32_t tick);
    void ProcessNPCRefreshBackground(uint32_t tick);
    void ProcessNPCBoss(uint32_t tick);
    void ProcessMapItem(uint32_t tick);
    void ProcessGameSys(uint32_t tick);
    void DumpTraceLines();

    void RetireStrayScripts(const std::string& exeFolder);
    void ClearRegistrations();
    // Takes the entry; a class name is indexed against the entry the index holds for its key.
    // Answers the entry the index holds for the key.
    tagIniScript* AddScriptEntry(tagIniScript* entry, bool isClass);
    // The ask's remembered entry while the registrations it came from stand, else the index's.
    tagIniScript* ScriptEntryOf(const tagScriptAsk& ask);
    void SortScriptList();

    PythonPacketParse m_PythonPacketParse;
    int32_t m_Kind;
    CTimeCount m_TimeCount;
    // A map registers a few hundred of the 65,025 pairs: the table holds an index into the
    // registered entries, and index 0 is the unregistered entry every other pair finds.
    std::vector<tagPyMemIni> m_PacketEntries;
    std::vector<uint16_t> m_PacketSlots; // [Cmd * 255 + SubCmd]
    AIndexListPro<std::string, tagIniScript> m_ScriptIndex{true};
    AList<tagIniScript> m_ScriptList{false, 10};
    AIndexListPro<std::string, tagIniScript> m_ClassIndex{false};
    TextList m_ReloadList;
    std::string m_ConfigFile;
    std::string m_ScriptFolder;
    int32_t m_PlayerCount = 0;
    int32_t m_NPCCount = 0;
    int32_t m_MapItemCount = 0;
    bool m_IsReloadPending = false;
    bool m_IsLoaded = false;
    bool m_StatEnabled = false;
    bool m_ContinueRunOnError = false;
    // Counts the loads of the registration file; an ask's entry pointer holds for one.
    uint32_t m_Registration = 1;

    // In QueueIndex order: m_PlayerInputQueue, m_PlayerBackgroundQueue, m_PlayerMessageQueue,
    // m_NPCBackgroundQueue, m_NPCRefreshBackgroundQueue, m_BossSummonQueue, m_MapItemBackgroundQueue,
    // m_DebugQueue, m_InitBackgroundQueue, m_GameSysQueue.
    CThreadQueue<tagScriptAsk> m_Queues[QueueCount];
};

// The two process-wide loaders (the ask pool is built first, then the client, then the server loader).
ScriptLoader* GetClientScriptLoader();
ScriptLoader* GetServerScriptLoader();
