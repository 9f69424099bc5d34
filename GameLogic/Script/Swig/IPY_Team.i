%module IPY_Team
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/SightPeers.h" // Team's member list needs the complete player type
#include "GameLogic/Script/Views/Team/IPY_Team.h"
%}

class Team;
IPY_HANDLE(Team)

IPY_VIEW(IPY_Team)
class IPY_Team {
public:
  IPY_Team();
  virtual ~IPY_Team();
  void SetInstance(Team* handle, ScriptAnchor* anchor);
  Team* GetInstance();
  int GetTeamID();
};
