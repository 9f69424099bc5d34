%module IPY_Team
%include "IPY_Common.swg"
%import "IPY_GameObj.i"

%{
#include "GameLogic/Script/Views/NPC/IPY_NPC.h" // the object module's views
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "GameLogic/GameWorld/World/SightPeers.h" // Team's member list needs the complete player type
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"
%}

class Team;
IPY_HANDLE(Team)
class TeamManager;
IPY_HANDLE(TeamManager)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_Team)
IPY_VIEW(IPY_TeamManager)

class IPY_Team {
public:
  IPY_Team();
  virtual ~IPY_Team();
%include "GameLogic/Script/Views/Team/IPY_Team_methods.i"
};

class IPY_TeamManager {
public:
  IPY_TeamManager();
  virtual ~IPY_TeamManager();
%include "GameLogic/Script/Views/Team/IPY_TeamManager_methods.i"
};
