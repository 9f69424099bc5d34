/*
 * Builds the console's tables and label texts from the game world manager, the chosen copy and the
 * library interface. The constructor binds the thread and timer row callbacks, which put each
 * delivery's header row in as column names and refresh the table. The destructor unbinds both so
 * the libraries stop calling into the model. RefreshCounts recounts rows and formats labels.
 * FollowClearedWorld recounts only the world tables. RefreshProfiles rebuilds the profile tree and
 * the three profile lists.
 */
#include "GameLogic/Console/ConsoleModel.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "GameLogic/Server/MapServerShell.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "ShareDefine/TextHelpers.h"

#include <ctime>
#include <initializer_list>

namespace {
// Column names shared by all three profile lists; RefreshProfiles builds each row's six texts in
// this order.
const std::vector<std::string> kProfileColumns = {"线程", "函数", "最后一次耗时", "平均耗时", "总耗时", "调用次数"};

// The time of day of the logger's last fatal error, a day count since 1899-12-30 with the time as
// its fraction.
std::string TimeOfDayText(double dayTime) {
    // Casting to long long truncates toward zero, so for 2.75 the fraction is 0.75.
    double fraction = dayTime - static_cast<long long>(dayTime);
    // A negative count leaves a negative fraction: -1.25 gives -0.25, lifted here to 0.75.
    if (fraction < 0)
        fraction += 1;
    // The +0.5 rounds to the nearest second, and % 86400 turns a round-up to a full day into
    // midnight: 0.75 gives 64800 seconds, 18:00:00.
    const int seconds = static_cast<int>(fraction * 86400.0 + 0.5) % 86400;
    return FormatText("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}
} // namespace

// Members are built in declaration order: the libraries, the name and the choice come first, so
// the tables that take m_Choice receive a built object. Threads, Timers and PackRecorders start
// without columns.
ConsoleModel::ConsoleModel(IConsoleLibraries& libraries, std::string processName)
    : m_Libraries(libraries), m_ProcessName(std::move(processName)),
      ClientScripts(*GetClientScriptLoader(), "名称"), ServerScripts(*GetServerScriptLoader(), "通信名称"),
      ProfileLists{ConsoleRowsTable(kProfileColumns), ConsoleRowsTable(kProfileColumns),
                   ConsoleRowsTable(kProfileColumns)},
      Threads({}), Timers({}), PackRecorders({}) {
    // Until the first delivery these tables have no columns; the first row of each delivery
    // replaces them.
    m_Libraries.BindThreadRows([this](const ConsoleRows& rows) {
        Threads.SetRowsWithHeader(rows);
        Threads.Refresh();
    });
    m_Libraries.BindTimerRows([this](const ConsoleRows& rows) {
        Timers.SetRowsWithHeader(rows);
        Timers.Refresh();
    });
    // Counted once at start so the script and track lists show before the first timed refresh.
    ClientScripts.Refresh();
    ServerScripts.Refresh();
    TrackFiles.Refresh();
}

ConsoleModel::~ConsoleModel() {
    m_Libraries.BindThreadRows(nullptr);
    m_Libraries.BindTimerRows(nullptr);
}

void ConsoleModel::FollowClearedWorld() {
    // Only the tables fed from the world; the script, profile and library tables keep their rows.
    for (ConsoleTable* table : std::initializer_list<ConsoleTable*>{&AllPlayers, &CopyPlayers, &Npcs, &Teams, &Items,
                                                                   &MapItems, &Copies})
        table->Refresh();
}

bool ConsoleModel::RefreshCounts(ConsoleLabels& labels) {
    GameWorldManager* manager = GetGameWorldManager();
    // Returns before writing any label, so every text stays empty and the window keeps the old
    // ones.
    if (manager == nullptr || !m_Libraries.ThreadsRunning())
        return false;
    // May be null; the NPC, item and team labels that read it then stay empty.
    GameWorld* copy = m_Choice.ChosenCopy();
    PlayerManager* players = manager->GetPlayerManager();
    labels.TotalPlayer =
        FormatText("Total : %d, Online : %d", players->GetPlayerCount(), players->OnlineCount());
    AllPlayers.Refresh();
    CopyPlayers.Refresh();
    Npcs.Refresh();
    if (copy != nullptr)
        labels.TotalNPC = FormatText("总NPC数 : %d", copy->GetNPCManager()->GetNPCCount());

    ClientScripts.Refresh();
    ServerScripts.Refresh();

    const IConsoleLibraries::NetFigures net = m_Libraries.GetNetFigures();
    // Byte totals are shown in kilobytes with two decimals: 3072 bytes gives 3.00Kb.
    labels.GameServerRecv = FormatText("GameServerRecvQueueCount : %d, Total = %0.2fKb", net.RecvQueueCount,
                                       static_cast<double>(net.RecvTotal) / 1024.0);
    labels.GameServerSend = FormatText("GameServerSendQueueCount : %d, Total = %0.2fKb", net.SendQueueCount,
                                       static_cast<double>(net.SendTotal) / 1024.0);
    labels.GameServerPacks = FormatText("GameServerPackCountPerSec : %d", net.ServerPacketsPerSec);
    labels.ClientPacks = FormatText("ClientPackCountPerSec : %d", net.ClientPacketsPerSec);
    // The raw count also goes out as a number, for the graph's next point.
    labels.GameServerPacksPerSec = net.ServerPacketsPerSec;
    // New thread rows come back through the callback bound in the constructor.
    m_Libraries.RefreshThreadRows();

    Items.Refresh();
    MapItems.Refresh();
    if (copy != nullptr)
        labels.Items = FormatText("物品空间总数 : %d, 地图物品空间总数 : %d , 地图物品总数 : %d",
                                  manager->GetItemFactory()->GetPoolCount(),
                                  copy->GetMapItemManager()->GetItemPoolCount(),
                                  copy->GetMapItemManager()->GetMapItemCount());

    // The caption joins the map's display name, the process name, the real map ID, the logic FPS
    // and the build date and time.
    labels.Caption = FormatText("%s %s (id:%d) (FPS: %d) (%s %s)", manager->GetMapDisplayName().c_str(),
                                m_ProcessName.c_str(), manager->GetRealMapID(),
                                GetGameLogic(manager)->GetFPS(),
                                MapServerShell::BuildDate, MapServerShell::BuildTime);
    labels.PackTotal = FormatText("封包总量 : %d, 峰值 : %d", net.PacketCount, net.PacketPeak);
    labels.PlayerPackQueue =
        FormatText("玩家封包总量: Recv = %d, Send = %d", net.PlayerRecvCount, net.PlayerRelayCount);
    labels.ScriptPage = m_Libraries.GetTraceState() ? "已读脚本(记录中)" : "已读脚本";
    labels.TotalObj =
        FormatText("游戏总对象数 : %d 对象峰值 : %d", manager->GetGameObjCount(), manager->GetGameObjPeak());

    Teams.Refresh();
    if (copy != nullptr)
        labels.TeamCount = FormatText("Count = %d", copy->GetTeamManager()->GetTeamCount());
    // Counted only while the page is shown and a player ID is set; if that player is not found,
    // the label stays empty and the table keeps its old count.
    if (FriendsPageShown && Friends.WatchedPlayerID != 0) {
        if (Player* watched = Friends.WatchedPlayer()) {
            labels.FriendCount =
                FormatText("PlayerID = %d, Count = %d", Friends.WatchedPlayerID, watched->GetFriendCount());
            Friends.Refresh();
        }
    }

    // The memory size is shown in whole kilobytes by integer division.
    labels.FBMsg = FormatText("副本数目: %d, 空闲数目: %d, size = %d(kb)", manager->GetGameWorldCount(),
                              manager->GetFreeGameWorldCount(), manager->GetMemorySize() / 1024);
    Copies.Refresh();

    const IConsoleLibraries::LogFigures log = m_Libraries.GetLogFigures();
    // A last-error time of 0 marks that none has happened yet, so the time part is left out.
    labels.FatalErrors = log.LastFatalErrorTime == 0
                             ? FormatText("致命错误数 : %d", log.FatalErrorCount)
                             : FormatText("致命错误数 : %d, 出错时间 : %s", log.FatalErrorCount,
                                          TimeOfDayText(log.LastFatalErrorTime).c_str());
    TrackFiles.Refresh();
    labels.LogErrCount = FormatText("LogFatalError : %d", log.LoggedFatalErrorCount);
    return true;
}

void ConsoleModel::RefreshProfiles() {
    // m_ProfileListView.Refresh fills the three kinds that the loop below reads.
    m_ProfileTree = ProfileTreeLines();
    m_ProfileListView.Refresh();
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < m_ProfileListView.GetCount(kind); ++i) {
            const tagNodeValue* row = m_ProfileListView.GetRow(kind, i);
            // The thread ID is shown in hexadecimal, and the call count is cast to int before
            // formatting.
            rows.push_back({FormatText("0x%X", row->ThreadID), row->Name, FormatText("%f", row->LastTime),
                            FormatText("%f", row->AverageTime), FormatText("%f", row->TotalTime),
                            FormatText("%d", static_cast<int>(row->CallCount))});
        }
        // The new rows replace the list's old ones, and then the list's count is read again.
        ProfileLists[kind].SetRows(std::move(rows));
        ProfileLists[kind].Refresh();
    }
}
