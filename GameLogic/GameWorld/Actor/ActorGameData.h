#pragma once
#include <cstdint>

class IGameData;
class IPY_VornSkill;

// The shared data the actors read. The world manager installs the library's game-data root once it
// is bound; until then, and after SetActorGameData(nullptr), no skill is known.
void SetActorGameData(IGameData* data);
IGameData* GetActorGameData();

// The skill template of a skill id; null when the id is unknown or no shared data is installed.
IPY_VornSkill* FindSkillTemplate(uint32_t skillID);
