/*
 * Handles the map server's link with the server: MapServerLoginControler registers once per link,
 * sends the prepared notice and the default map list, and reports its state on a 90000-tick
 * period. Stop clears its sent flags so the next OnProcess registers again. The first registration
 * in the process restores the real-time backup, and later ones only resend kept data.
 * LoginControler owns a packet guard that sees the player pool through PlayerPoolAccess, and binds
 * script and logger error hooks. Those hooks set the map server's error state, report it, and
 * store the text. Repeated log errors are counted in a process-wide RepeatDigest, summarised on
 * each OnProcess, and flushed on Stop.
 */
#include "GameLogic/Logic/ServerControlers.h"

#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/RepeatDigest.h"
#include "Platform/Interfaces/ILogger.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/Records/Outgoing/RegistrationRecords.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

#include <ctime>

namespace {
constexpr uint32_t kStateReportInterval = 90000;
constexpr int kSharedDataNone = 0;
constexpr int kSharedDataLoading = 1;
// The state OnLogError sets. Comparing against it lets a repeated error skip the report while the
// state is unchanged.
constexpr int kStateLogError = 5;

// The logger's error lines of the whole process, one call stack per text and period; the hook may
// run on a library thread.
RepeatDigest g_LogErrors(1, false);

// Each rolled Repeat with an empty Text gathers the counts of texts whose stacks were not written.
// force, used by Stop, flushes counts whose period hasn't ended.
void SayLogErrorRepeats(uint32_t now, bool force) {
    for (const RepeatDigest::Repeat& repeat : g_LogErrors.Roll(now, force)) {
        if (repeat.Text.empty())
            LogWarning("%u further log errors of other texts, their call stacks not written", repeat.Count);
        else
            LogWarning("Log error repeated %u times, its call stack written once: %s", repeat.Count,
                       repeat.Text.c_str());
    }
}

IMapServerNetProxy* NetProxy() {
    IGameServerProcess* process = GetGameServerProcess();
    // Null when no process object exists, in which case sends and reports are skipped.
    return process == nullptr ? nullptr : process->GetNetProxy();
}

// A bare server record: no routing header on the wire, the network library frames it as session 0.
template <typename Record> void SendServerRecord(Record& record) {
    if (IMapServerNetProxy* proxy = NetProxy()) {
        const char* bytes = record.GetBuffer();
        SendBurst::SendServerPacket(proxy, bytes, record.GetLength());
    }
}

// Holds the shared-data library's share lock for one scope.
class ShareLock {
public:
    // The lock spans all of RegisterMapServer, including the table-state change, the send and the
    // backup restore.
    ShareLock() { GameData_ShareLock(); }
    ~ShareLock() { GameData_ReleaseShareLock(); }
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
};

// The player pool as the packet guard sees it.
class PlayerPoolAccess final : public IClientPlayerAccess {
public:
    bool FindPlayer(int32_t playerIndex, ClientPlayerInfo& info) override {
        Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(playerIndex);
        if (player == nullptr)
            return false;
        info.IsEmpty = player->IsEmpty();
        info.IsOffline = player->GetIsLoginOff() != 0;
        info.PlayerID = player->GetID();
        // Account and IP stay empty for an empty slot; only the id and flags are filled in.
        info.AccID = info.IsEmpty ? std::string() : player->GetAccID();
        info.IP = info.IsEmpty ? std::string() : player->GetIP();
        return true;
    }
    void KickPlayer(int32_t playerIndex, uint8_t reason) override {
        // An index with no player is ignored.
        if (Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(playerIndex))
            player->Kick(reason);
    }
};

void SetStateAndReport(int state) {
    GameWorldManager* manager = GetGameWorldManager();
    manager->SetMapServerState(state);
    // The report goes out at once instead of waiting for the periodic tick.
    GetGameLogic(manager)->GetGameControlerManager()->GetMapServerLoginControler()->ReportMapServerState();
}
} // namespace

MapServerLoginControler::MapServerLoginControler() {
    SetName("MapServerLoginControler");
    GetTickManager()->SetTick(UnusedTick, 5000);
    GetTickManager()->SetTick(StateReportTick, kStateReportInterval);
}

// Registration is attempted on each tick until m_RegisterSent is set. It is set before the map
// lookup, so a missing map file is not retried until Stop clears it.
void MapServerLoginControler::OnProcess(uint32_t tick) {
    if (m_RegisterSent == 0)
        RegisterMapServer();
    if (IsTickDue(StateReportTick, tick))
        ReportMapServerState();
}

// m_BackupRestored is left set, so a later link resends kept data and does not restore the backup
// again.
void MapServerLoginControler::Stop() {
    m_Registered = 0;
    m_RegisterSent = 0;
    m_PreparedSent = 0;
}

void MapServerLoginControler::RegisterMapServer() {
    if (m_RegisterSent != 0)
        return;
    ShareLock lock;
    GameWorldManager* manager = GetGameWorldManager();
    m_RegisterSent = 1;
    const int mapID = manager->GetRealMapID();
    LogNotice("地图Server注册自己, id = %d", mapID);
    tagMGMapRegister record;
    record.Type = ServerDefine::mgMapInit;
    record.MapID = static_cast<uint32_t>(mapID);
    record.DataMapID = static_cast<uint32_t>(manager->GetMapID());
    IMapFileLoader* loader = GameData_GetMapFileLoader();
    const tagVornMapFile* map = loader != nullptr ? loader->GetMapFileByID(record.MapID) : nullptr;
    if (map == nullptr) {
        LogWarning("MapServerLoginControler::RegisterMapServer mapid = %d not found!", mapID);
        return;
    }
    record.MapValue = map->MapValue;
    record.MapFlag = loader->GetMapFlag(record.DataMapID, record.MapID);
    IZoneSharedTables* tables = GameData_GetZoneSharedTables();
    // Only a server that finds the tables at state 0 becomes the data requester. Setting both
    // states to loading under the share lock keeps other servers from requesting too.
    if (tables != nullptr && tables->GetSysTableInitState() == kSharedDataNone) {
        record.RequestData = 1;
        manager->SetDataRequester(true);
        tables->SetSysTableInitState(kSharedDataLoading);
        tables->SetPyShareDataInitState(kSharedDataLoading);
        LogNotice("Requesting data, id = %d", mapID);
    }
    SendServerRecord(record);
    // A later link (Stop and Start) would find the backup of this process's own players, who were
    // here since and whose saves went out: resending it would undo those saves.
    if (m_BackupRestored) {
        LogNotice("MapServerLoginControler::RegisterMapServer the backup was restored at this process's "
                  "start");
        // What an earlier link freed unwritten goes now, before this link takes logins: a login of the
        // character meanwhile would make the kept data older than what the GameServer then holds.
        GetGameLogic(manager)->GetGameControlerManager()->GetDataSaveControler()->ResendKept();
        return;
    }
    // Set before the restore, so only the first registration of the process restores the backup.
    m_BackupRestored = true;
    GetGameLogic(manager)->GetGameControlerManager()->GetDataSaveControler()->RestoreStreamData();
}

void MapServerLoginControler::OnMapRegisterOK() {
    GameWorldManager* manager = GetGameWorldManager();
    // Only state 1 advances to 2. Any other state, such as an error state, is kept.
    if (manager->GetMapServerState() == 1) {
        manager->SetMapServerState(2);
        ReportMapServerState();
    }
    m_Registered = 1;
}

void MapServerLoginControler::SetMapServerPrepared() {
    // Sent once per link. Stop re-arms it.
    if (m_PreparedSent != 0)
        return;
    m_PreparedSent = 1;
    GameWorldManager* manager = GetGameWorldManager();
    tagMGMapRegister record;
    record.Type = ServerDefine::mgMapInitOK;
    record.MapID = static_cast<uint32_t>(manager->GetRealMapID());
    if (GameWorld* world = manager->GetCurrentGameWorld()) {
        WorldMapInfo info;
        if (WorldSharedData::FindMapInfo(manager->GetRealMapID(), info))
            record.FBType = static_cast<uint8_t>(info.MapFBType);
        (void)world;
    } else {
        LogError("%s!pCurGameWorld == NULL", "MapServerLoginControler::SetMapServerPrepared");
    }
    // The data requester sends the default map list before the mgMapInitOK record.
    if (manager->GetDataRequester()) {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        tagMGRegDefaultMap list;
        list.Type = ServerDefine::mgRegDefaultMap;
        const int count = loader != nullptr ? loader->GetDefaultMapCount() : 0;
        for (int i = 0; i < count; ++i) {
            const tagVornDefaultMap* entry = loader->GetDefaultMapAt(i);
            WorldMapInfo info, subInfo;
            if (entry == nullptr || loader->GetMapFileByID(entry->MapID) == nullptr)
                continue;
            const int fbType = WorldSharedData::FindMapInfo(static_cast<int>(entry->MapID), info) ? info.MapFBType : 0;
            if (entry->SubMapID != 0) {
                const bool subKnown = loader->GetMapFileByID(entry->SubMapID) != nullptr;
                const bool subIsFB = WorldSharedData::FindMapInfo(static_cast<int>(entry->SubMapID), subInfo) &&
                                     subInfo.MapFBType != 0;
                // A sub map is warned about when the main map has an FB type, the sub map has no
                // map file, or the sub map is an FB. It is skipped only in the last two cases, so
                // an FB main map with a valid sub map is still sent.
                if (fbType != 0 || !subKnown || subIsFB) {
                    LogWarning("%s!MapID.txt config error : MapID = %d", "MapServerLoginControler::SetMapServerPrepared",
                               static_cast<int>(entry->MapID));
                    if (!subKnown || subIsFB)
                        continue;
                }
            }
            tagDefaultMap map{};
            map.MapID = entry->MapID;
            map.Value1 = entry->Value1;
            map.SubMapID = entry->SubMapID;
            map.FBType = static_cast<uint8_t>(fbType);
            map.Value2 = entry->Value2;
            map.Value3 = entry->Value3;
            list.Maps.push_back(map);
        }
        SendServerRecord(list);
    }
    SendServerRecord(record);
    ReportMapServerState();
}

void MapServerLoginControler::ReportMapServerState() {
    IMapServerNetProxy* proxy = NetProxy();
    if (proxy == nullptr)
        return;
    GameWorldManager* manager = GetGameWorldManager();
    tagGMapServerState record;
    record.MapID = static_cast<uint32_t>(manager->GetRealMapID());
    record.State = static_cast<uint8_t>(manager->GetMapServerState());
    SendBurst::SendPacket(proxy, 0, 0, 0, 0xFFFF, 6, record.GetBuffer(), record.GetLength());
}

LoginControler::LoginControler()
    : m_Players(std::make_unique<PlayerPoolAccess>()), m_Guard(std::make_unique<ClientPacketGuard>(*m_Players)) {
    SetName("LoginControler");
}

void LoginControler::BindClosures() {
    m_Guard->Bind(*GetClientScriptLoader());
    m_Guard->Bind(*GetServerScriptLoader());
    CPythonScriptEx::GetInstance()->OnErrorLine = [](const std::string& text) { OnScriptError(text); };
    if (ILogger* log = GetLog())
        log->SetErrorHook([](void*, const char* text) { OnLogError(text != nullptr ? text : ""); }, nullptr);
    // m_Bound tells the destructor that the script hook was set here.
    m_Bound = true;
}

ClientPacketGuard& LoginControler::GetGuard() { return *m_Guard; }

LoginControler::~LoginControler() {
    if (m_Bound)
        CPythonScriptEx::GetInstance()->OnErrorLine = nullptr;
}

void LoginControler::OnScriptError(const std::string& text) {
    GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager();
    if (manager == nullptr)
        return;
    // State 4 marks a script error. The text and wall-clock time are kept in the map server data.
    SetStateAndReport(4);
    if (MapServerData* data = manager->GetMapServerData()) {
        data->SetErrorText(text);
        data->SetErrorTime(std::time(nullptr));
    }
}

void LoginControler::OnLogError(const std::string& text) {
    GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager();
    if (manager == nullptr)
        return;
    // A repeat within the period costs what its line costs: no stack and no report unless the state
    // changed.
    const bool first = g_LogErrors.Note(text, timeGetTime());
    if (first || manager->GetMapServerState() != kStateLogError)
        SetStateAndReport(kStateLogError);
    if (first)
        LogWarning("%s", GetCallStackByLevelsAsText(1, 200).c_str());
    // Unlike OnScriptError, only the text is stored and no time is set.
    if (MapServerData* data = manager->GetMapServerData())
        data->SetErrorText(text);
}

void LoginControler::OnProcess(uint32_t tick) { SayLogErrorRepeats(tick, false); }

// Forcing the roll writes out counts still pending, so repeats are not lost at shutdown.
void LoginControler::Stop() { SayLogErrorRepeats(timeGetTime(), true); }
