#pragma once
#include "GameLogic/GameWorld/Player/BattleFormation.h"
#include "GameLogic/GameWorld/Player/PetExpiation.h"
#include "GameLogic/GameWorld/Player/PlayerDienstgrad.h"
#include "GameLogic/GameWorld/Player/RoleMission.h"
#include "GameLogic/GameWorld/Player/RoleNomalDict.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/GameWorld/Player/RoleRepeatEvent.h"
#include "ShareDefine/AList.h"

class Player;

// The player's quests, repeat events, GM operations, dictionary, titles, battle formations, pets and
// pet compensations. Kept apart from Player.h so that its includers do not see them.
struct PlayerManagers {
    explicit PlayerManagers(Player* owner)
        : Missions(owner), RepeatEvents(owner), GMOpers(owner), NomalDict(owner), Dienstgrads(owner),
          BattleFormations(owner), Pets(owner) {}

    RoleMissionManager Missions;
    RoleRepeatEventManager RepeatEvents;
    GMOperManager GMOpers;
    CRoleNomalDict NomalDict;
    CPlayerDienstgradManager Dienstgrads;
    CBattleFormation BattleFormations;
    RolePetMgr Pets;
    AList<PetExpiation> PetExpiations{true, 10};

    // Everything emptied; views of the managers themselves go stale too.
    void Clear() {
        Missions.Clear();
        RepeatEvents.ClearRepeat();
        GMOpers.Clear();
        GMOpers.ExpireScriptViews();
        NomalDict.ClearAllNomalDict();
        Dienstgrads.Clear();
        Dienstgrads.ExpireScriptViews();
        BattleFormations.Clear();
        BattleFormations.ExpireScriptViews();
        PetExpiations.Clear();
        Pets.Clear();
        Pets.ExpireScriptViews();
    }
};
