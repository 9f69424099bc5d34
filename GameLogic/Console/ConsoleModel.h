#pragma once
#include "GameLogic/Console/ConsoleLibraries.h"
#include "GameLogic/Console/ScriptTables.h"
#include "GameLogic/Console/WorldTables.h"
#include "ShareDefine/Binding/ProfileListView.h"

#include <memory>
#include <string>
#include <vector>

// The texts of the console's labels after a 5-second refresh. An empty text leaves its label as it
// was (the refresh that needs a picked copy or running threads did not happen).
struct ConsoleLabels {
    std::string TotalPlayer;  // gbTotolPlayer
    std::string TotalNPC;     // gbTotalNPC
    std::string GameServerRecv, GameServerSend, GameServerPacks, ClientPacks;
    int GameServerPacksPerSec = 0; // the packet graph's new point
    std::string Items;        // gbItems
    std::string Caption;
    std::string PackTotal;    // labPackTotal
    std::string PlayerPackQueue;
    std::string ScriptPage;   // the caption of the client script page
    std::string TotalObj;     // labTotalObj
    std::string TeamCount;    // gbTeam
    std::string FriendCount;  // gbFriend
    std::string FBMsg;        // gbFBMsg
    std::string FatalErrors;  // labFatalErrorCount
    std::string LogErrCount;  // lblLogErrCount
};

// Everything the console window shows, without the window: the owner-data lists, the label texts of
// the timers and the profile views. The window draws it and passes the operator's clicks in.
class ConsoleModel {
    // First: the tables below keep references to them.
    IConsoleLibraries& m_Libraries;
    std::string m_ProcessName;
    ConsoleChoice m_Choice;

public:
    // processName: the process name of the caption.
    ConsoleModel(IConsoleLibraries& libraries, std::string processName);
    ~ConsoleModel();
    ConsoleModel(const ConsoleModel&) = delete;
    ConsoleModel& operator=(const ConsoleModel&) = delete;

    ConsoleChoice& Choice() { return m_Choice; }
    IConsoleLibraries& Libraries() { return m_Libraries; }

    // The 5-second refresh: row counts and label texts; nothing while the threads do not run.
    // Answers false then.
    bool RefreshCounts(ConsoleLabels& labels);
    // After Stop: the world was cleared with the threads down, when the 5-second refresh does
    // nothing, so the world's lists count their rows once more and show the cleared world.
    void FollowClearedWorld();
    // The profile tree and the three profile lists, read again.
    void RefreshProfiles();
    const std::vector<ProfileTreeLine>& ProfileTree() const { return m_ProfileTree; }

    CopyTable Copies;
    AllPlayersTable AllPlayers;
    CopyPlayersTable CopyPlayers{m_Choice};
    NpcTable Npcs{m_Choice};
    TeamTable Teams{m_Choice};
    FriendTable Friends;
    // The window shows the friends page: only then does the refresh count the watched friends.
    bool FriendsPageShown = false;
    ItemTable Items;
    MapItemTable MapItems{m_Choice};
    ScriptLoaderTable ClientScripts;
    ScriptLoaderTable ServerScripts;
    TrackFileTable TrackFiles;
    // By average time, by total time, by call count.
    ConsoleRowsTable ProfileLists[3];
    ConsoleRowsTable Threads;
    ConsoleRowsTable Timers;
    ConsoleRowsTable PackRecorders;

private:
    CProfileListView m_ProfileListView;
    std::vector<ProfileTreeLine> m_ProfileTree;
};
