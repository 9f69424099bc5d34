#pragma once
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/CThreadQueue.h"
#include "ShareDefine/ScriptAsk.h"
#include "ShareDefine/ScriptLoader/ScriptRegistration.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <functional>
#include <string>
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

    int32_t GetKind() const { return m_Kind; }
    bool IsLoaded() const { return m_IsLoaded; }
    void SetLoaded(bool loaded) { m_IsLoaded = loaded; }
    bool IsReloadPending() const { return m_IsReloadPending; }
    const TextList& GetReloadList() const { return m_ReloadList; }
    const std::string& GetConfigFile() const { return m_ConfigFile; }
    const std::string& GetScriptFolder() const { return m_ScriptFolder; }

    // Bound by the login controller: a queued packet that fails to read, and whether a player's
    // ask may still run.
    std::function<void(int32_t playerIndex, const char* data, int length)> OnPackError;
    std::function<bool(int32_t playerIndex)> OnAskFilter;

private:
    void RetireStrayScripts(const std::string& exeFolder);
    void ClearRegistrations();
    // Takes the entry; a class name is indexed against the entry the index holds for its key.
    void AddScriptEntry(tagIniScript* entry, bool isClass);
    void SortScriptList();

    int32_t m_Kind;
    std::vector<tagPyMemIni> m_Packets; // [Cmd * 255 + SubCmd]
    AIndexListPro<std::string, tagIniScript> m_ScriptIndex{true};
    AList<tagIniScript> m_ScriptList{false, 10};
    AIndexListPro<std::string, tagIniScript> m_ClassIndex{false};
    TextList m_ReloadList;
    std::string m_ConfigFile;
    std::string m_ScriptFolder;
    bool m_IsReloadPending = false;
    bool m_IsLoaded = false;

    CThreadQueue<tagScriptAsk> m_PlayerInputQueue;
    CThreadQueue<tagScriptAsk> m_PlayerBackgroundQueue;
    CThreadQueue<tagScriptAsk> m_PlayerMessageQueue;
    CThreadQueue<tagScriptAsk> m_NPCBackgroundQueue;
    CThreadQueue<tagScriptAsk> m_NPCRefreshBackgroundQueue;
    CThreadQueue<tagScriptAsk> m_BossSummonQueue;
    CThreadQueue<tagScriptAsk> m_MapItemBackgroundQueue;
    CThreadQueue<tagScriptAsk> m_DebugQueue;
    CThreadQueue<tagScriptAsk> m_InitBackgroundQueue;
    CThreadQueue<tagScriptAsk> m_GameSysQueue;
};

// The two process-wide loaders (the ask pool is built first, then the client, then the server loader).
ScriptLoader* GetClientScriptLoader();
ScriptLoader* GetServerScriptLoader();
