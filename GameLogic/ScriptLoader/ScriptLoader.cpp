/*
 * Reads a registration INI into script-entry indexes and a packet table, and then runs the
 * scripts' startup function. LoadScriptConfig must run before InitPython. It bumps the
 * registration counter, clears the indexes, renames stray .py/.pyc files, and registers each
 * section either as a class entry or as one entry per packet pair. Entries are shared by
 * "script,function" key, and packet lookups go through a flat slot table of indexes into
 * m_PacketEntries, whose entry 0 stands for every unregistered pair.
 */
#include "GameLogic/ScriptLoader/ScriptLoader.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/PythonHost/ScriptLog.h"
#include "Platform/FileSystem.h"
#include "GameLogic/ScriptLoader/IniFile.h"
#include "GameLogic/ScriptLoader/ScriptConfigPaths.h"
#include "Platform/ServerLog.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

// The single entry 0 and the zeroed slot table start with no packet registered.
ScriptLoader::ScriptLoader(int32_t kind)
    : m_Kind(kind), m_PacketEntries(1), m_PacketSlots(static_cast<size_t>(kPacketTableSize) * kPacketTableSize) {
    // The ask pool must outlive the queues, which hand their asks back to it.
    tagScriptAsk::PoolCount();
}

ScriptLoader::~ScriptLoader() { ClearRegistrations(); }

void ScriptLoader::ClearRegistrations() {
    // Bumping the counter makes an ask that cached an entry pointer fall back to a name lookup in
    // ScriptEntryOf.
    ++m_Registration;
    m_ClassIndex.Clear();
    m_ScriptList.Clear();
    m_ScriptIndex.Clear();
}

bool ScriptLoader::LoadScriptConfig(const std::string& exeFolder, const std::string& configFile,
                                    const std::string& scriptFolder) {
    ClearRegistrations();
    RetireStrayScripts(exeFolder);
    m_ConfigFile = ToUnixPath(configFile);
    m_ScriptFolder = ToUnixPath(scriptFolder);
    if (!m_ScriptFolder.empty() && m_ScriptFolder.back() != '/')
        m_ScriptFolder += '/';

    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    host->AddTraceExclusion("IPY_GameWorld.py");
    host->AddTraceExclusion("random.py");
    host->AddTraceExclusion("IPY_GameServer.py");
    host->SetScriptPath(m_ScriptFolder);

    CIniFile ini;
    // A missing or unreadable file yields no sections, so the load still succeeds with nothing
    // registered.
    ini.LoadFromFile(ResolveWindowsPath(m_ConfigFile));
    // Goes back to the lone entry 0 with every slot pointing at it, dropping the previous load's
    // packets.
    m_PacketEntries.assign(1, tagPyMemIni());
    std::fill(m_PacketSlots.begin(), m_PacketSlots.end(), 0);

    for (const std::string& section : ini.GetSections()) {
        const std::string scriptName = ini.ReadString(section, "ScriptName", "");
        const std::string writer = ini.ReadString(section, "Writer", "");
        const std::string releaser = ini.ReadString(section, "Releaser", "");
        const int32_t packCount = ini.ReadInteger(section, "RegisterPackCount", 0);
        const int32_t regType = ini.ReadInteger(section, "RegType", 0);
        const std::string className = ini.ReadString(section, "ClassName", "");
        const std::string funcName = ini.ReadString(section, "FuncName", "");
        const std::string scriptPath = ResolveWindowsPath(m_ScriptFolder + scriptName);

        // Every entry copies the section-wide fields; only the class and function differ between a
        // class entry and a packet entry.
        auto makeEntry = [&](const std::string& entryClass, const std::string& entryFunc) {
            auto* entry = new tagIniScript();
            entry->Name = section;
            entry->ScriptName = scriptPath;
            entry->Writer = writer;
            entry->Releaser = releaser;
            entry->RegisterPackCount = packCount;
            entry->RegType = regType;
            entry->ClassName = entryClass;
            entry->FuncName = entryFunc;
            return entry;
        };

        // A nonzero RegType registers the section once, under ClassName, for FindClassScript.
        if (regType != 0) {
            AddScriptEntry(makeEntry(className, funcName), true);
            continue;
        }
        // Every (Cmd, SubCmd) pair fits the table once; a larger count can only repeat pairs.
        if (packCount > kPacketTableSize * kPacketTableSize) {
            LogWarning("%s: RegisterPackCount=%d is more than the %d packets that exist, the section is skipped",
                       section.c_str(), packCount, kPacketTableSize * kPacketTableSize);
            continue;
        }
        for (int32_t i = 1; i <= packCount; ++i) {
            const std::string cmdText = ini.ReadString(section, FormatText("PacketCMD_%d", i), "");
            const std::string subCmdText = ini.ReadString(section, FormatText("PacketSubCMD_%d", i), "");
            const std::string callFunc = ini.ReadString(section, FormatText("PacketCallFunc_%d", i), "");
            int32_t cmd = 0, subCmd = 0;
            // A missing or non-decimal number reads as 0, so a half-filled pair can land on
            // command 0.
            if (!CIniFile::ParseDecimal(cmdText, cmd))
                cmd = 0;
            if (!CIniFile::ParseDecimal(subCmdText, subCmd))
                subCmd = 0;
            if (cmd < 0 || cmd >= kPacketTableSize || subCmd < 0 || subCmd >= kPacketTableSize) {
                LogWarning("封包:%s %s, 注册错误, 超出最大上限(256)", cmdText.c_str(), subCmdText.c_str());
                // This stops the whole load: sections already read stay registered, and
                // SortScriptList does not run.
                return false;
            }
            // For example, PacketCMD_1=3 with PacketSubCMD_1=7 uses slot 3 * kPacketTableSize + 7,
            // which then holds the index the new entry is about to get.
            uint16_t& slot = m_PacketSlots[static_cast<size_t>(cmd) * kPacketTableSize + static_cast<size_t>(subCmd)];
            if (slot != 0) {
                LogWarning("封包:%s %s, 注册重复!", cmdText.c_str(), subCmdText.c_str());
                // The first registration of a pair wins, and later ones only log.
                continue;
            }
            slot = static_cast<uint16_t>(m_PacketEntries.size());
            tagPyMemIni& packet = m_PacketEntries.emplace_back();
            packet.IsRegistered = 1;
            packet.ScriptName = scriptPath;
            packet.FuncName = callFunc;
            packet.Writer = writer;
            packet.Releaser = releaser;
            packet.Script = AddScriptEntry(makeEntry(std::string(), callFunc), false);
        }
    }
    SortScriptList();
    return true;
}

tagIniScript* ScriptLoader::AddScriptEntry(tagIniScript* entry, bool isClass) {
    // Copied first because a refused entry no longer exists after AddEx.
    const std::string className = entry->ClassName;
    const std::string key = entry->ScriptName + "," + entry->FuncName;
    tagIniScript* held = entry;
    // Only a newly indexed entry joins m_ScriptList, so the list holds each "script,function" key
    // once.
    if (m_ScriptIndex.AddEx(key, entry))
        m_ScriptList.Add(entry);
    else
        held = m_ScriptIndex.Find(key); // the refused entry is gone; its key already runs this function
    // A class name that is already taken keeps its first entry and only logs MultiReg.
    if (isClass && !m_ClassIndex.AddEx(className, held))
        WriteScriptMessageLine(FormatText("%s MultiReg!", className.c_str()));
    return held;
}

void ScriptLoader::SortScriptList() {
    std::vector<tagIniScript*> entries;
    for (int i = 0; i < m_ScriptList.Count(); ++i)
        entries.push_back(m_ScriptList.GetAt(i));
    // The sort is stable, so entries of one script keep their registration order; names compare
    // byte by byte.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tagIniScript* a, const tagIniScript* b) { return a->ScriptName < b->ScriptName; });
    m_ScriptList.Clear();
    for (tagIniScript* entry : entries)
        m_ScriptList.Add(entry);
}

// Script files left beside the executable would shadow the script folder's modules.
void ScriptLoader::RetireStrayScripts(const std::string& exeFolder) {
    if (exeFolder.empty())
        return;
    for (const DirEntry& file : ListDirectory(exeFolder)) {
        if (file.IsDirectory)
            continue;
        size_t dot = file.Name.find_last_of('.');
        if (dot == std::string::npos)
            continue;
        const std::string ext = LowerAnsi(file.Name.substr(dot));
        // Only the text after the last dot counts, lowercased, so "Main.PY" becomes "Main.pybak".
        const char* newExt = ext == ".py" ? ".pybak" : ext == ".pyc" ? ".pycbak" : nullptr;
        if (!newExt)
            continue;
        const std::string oldPath = PathAppend(exeFolder, file.Name);
        const std::string newPath = PathAppend(exeFolder, file.Name.substr(0, dot) + newExt);
        LogNotice("FILE %s RENAME TO : %s", oldPath.c_str(), newPath.c_str());
        // An older backup with the same name is deleted before the rename.
        if (PathFileExists(newPath)) {
            LogNotice("DELETE FILE %s", newPath.c_str());
            unlink(newPath.c_str());
        }
        rename(oldPath.c_str(), newPath.c_str());
    }
}

bool ScriptLoader::IsPacketRegistered(uint8_t cmd, uint8_t subCmd) const {
    const tagPyMemIni* packet = GetPacketEntry(cmd, subCmd);
    return packet && packet->IsRegistered;
}

const tagPyMemIni* ScriptLoader::GetPacketEntry(uint8_t cmd, uint8_t subCmd) const {
    if (cmd >= kPacketTableSize || subCmd >= kPacketTableSize)
        return nullptr;
    // Every in-range pair yields an entry, entry 0 for an unregistered one. The pointer refers
    // into m_PacketEntries, which the next LoadScriptConfig rebuilds.
    return &m_PacketEntries[m_PacketSlots[static_cast<size_t>(cmd) * kPacketTableSize + subCmd]];
}

tagIniScript* ScriptLoader::FindClassScript(const std::string& className) {
    tagIniScript* entry = m_ClassIndex.Find(className);
    if (!entry)
        LogWarning("ScriptLoader::FindClassScript, curScript Name = %s", className.c_str());
    return entry;
}

tagIniScript* ScriptLoader::ScriptEntryOf(const tagScriptAsk& ask) {
    // The cached pointer is used only when the ask was made under the current registration
    // counter.
    if (ask.Script && ask.Registration == m_Registration)
        return ask.Script;
    return FindScriptEntry(ask.ScriptName, ask.FuncName);
}

tagIniScript* ScriptLoader::FindScriptEntry(const std::string& scriptName, const std::string& funcName) {
    return m_ScriptIndex.Find(scriptName + "," + funcName);
}

bool ScriptLoader::InitPython() {
    m_IsReloadPending = false;
    // Clears the error and drop-logged marks so that every entry starts clean once the scripts
    // load again.
    for (int i = 0; i < m_ScriptList.Count(); ++i) {
        tagIniScript* entry = m_ScriptList.GetAt(i);
        entry->IsError = false;
        entry->IsDropLogged = false;
    }
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    host->LoadAllScripts();

    std::string file, func;
    // Without an InitPython class section, the call falls back to InitPython in VrConfig.py after
    // FindClassScript has logged its warning.
    if (tagIniScript* start = FindClassScript("InitPython")) {
        file = start->ScriptName;
        func = start->FuncName;
    } else {
        file = ResolveWindowsPath(m_ScriptFolder + "VrConfig.py");
        func = "InitPython";
    }
    LogNotice("InitPython file:%s", file.c_str());
    LogNotice("InitPython func:%s", func.c_str());
    PyObject* result = host->CallFunctionAndRelease(file, func, nullptr);
    if (result)
        Py_DECREF(result);
    else
        WriteScriptMessageLine(host->GetErrorText());
    // Returns true even when the startup call failed; the error text goes only to the script
    // message log.
    return true;
}

bool ScriptLoader::RequestReload(const TextList* classNames) {
    // A null list leaves the reload list empty, and only the request is recorded; InitPython
    // clears the pending flag.
    m_ReloadList.clear();
    if (classNames)
        m_ReloadList = *classNames;
    m_IsReloadPending = true;
    return true;
}

ScriptLoader* GetClientScriptLoader() {
    static ScriptLoader loader(1);
    return &loader;
}

ScriptLoader* GetServerScriptLoader() {
    GetClientScriptLoader(); // built first, so destroyed last
    static ScriptLoader loader(2);
    return &loader;
}

void ScriptLoader::SetScriptTrace(int index, bool on) {
    tagIniScript* entry = m_ScriptList.GetAt(index);
    if (entry == nullptr)
        return;
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    // Turning tracing off stops the host's trace, whichever entry it was set for, and clears only
    // this entry's mark.
    if (!on) {
        host->StopTrace();
        entry->IsTraced = false;
        return;
    }
    // Clearing every mark first leaves at most one entry marked as traced.
    for (int i = 0; i < m_ScriptList.Count(); ++i)
        if (tagIniScript* other = m_ScriptList.GetAt(i))
            other->IsTraced = false;
    host->SetTrace(entry->ScriptName, entry->FuncName);
    entry->IsTraced = true;
}
