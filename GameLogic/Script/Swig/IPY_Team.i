%module IPY_Team
%include "IPY_Common.swg"

%{
#include "GameLogic/Script/Views/Team/IPY_Team.h"
%}

class Team;

IPY_VIEW(IPY_Team)
class IPY_Team {
public:
  IPY_Team();
  virtual ~IPY_Team();
  void SetInstance(Team* team);
  Team* GetInstance();
  int GetTeamID();
};
