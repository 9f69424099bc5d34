#pragma once
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"

// Object type codes and kinds of NPC, as the clients and the scripts know them: the scripts'
// constant table (GameLogic/ScriptBase/Constants/PlayerDefine.tsv) is their one definition.
using enum PlayerDefine::eGameObjType;    // gotNone .. gotMax; gotNPC covers every NPC kind
using enum PlayerDefine::eGameNPCObjType; // gnotNormal, gnotSummon, gnotTruck, gnotPet
using PlayerDefine::eGameNPCObjType;
using PlayerDefine::eGameObjType;

// View kinds an object can have besides the default 0.
constexpr int ViewKindNarrow = 1;    // sees no ordinary NPCs and no ground items
constexpr int ViewKindOwnerOnly = 4; // seen only by its owner
