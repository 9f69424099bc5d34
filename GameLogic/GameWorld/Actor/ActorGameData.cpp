/*
 * Holds one process-wide game-data pointer. FindSkillTemplate checks it, so lookups made before
 * installation yield null.
 */
#include "GameLogic/GameWorld/Actor/ActorGameData.h"

#include "Platform/Interfaces/IGameData.h"

namespace {
IGameData* g_GameData = nullptr;
}

void SetActorGameData(IGameData* data) { g_GameData = data; }
IGameData* GetActorGameData() { return g_GameData; }

IPY_VornSkill* FindSkillTemplate(uint32_t skillID) {
    return g_GameData ? g_GameData->GetSkillBySkillID(skillID) : nullptr;
}
