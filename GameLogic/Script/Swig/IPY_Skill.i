%module IPY_Skill
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"
#include "GameLogic/Script/Views/Skill/IPY_Skill.h"
#include "Platform/Interfaces/IGameTables.h"
%}

class GameSkill;
IPY_HANDLE(GameSkill)
class SkillManager;
IPY_HANDLE(SkillManager)
/* Templates of the shared data, handed on as they are. */
class IPY_VornEffect;
class IPY_VornSkill;

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_Skill)
IPY_VIEW(IPY_SkillManager)

class IPY_Skill {
public:
  IPY_Skill();
  virtual ~IPY_Skill();
  const char* GetSkillName();
  IPY_VornEffect* GetEffect(int index);
  IPY_VornSkill* GetSkillData();
%include "GameLogic/Script/Views/Skill/IPY_Skill_methods.i"
};

class IPY_SkillManager {
public:
  IPY_SkillManager();
  virtual ~IPY_SkillManager();
%include "GameLogic/Script/Views/Skill/IPY_SkillManager_methods.i"
};
