#pragma once
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"

// Buff categories: one buff manager per category. Defined once, in the scripts' constant table
// (GameLogic/ScriptBase/Constants/PlayerDefine.tsv): bfBuff 1 .. btBufMax 11.
using PlayerDefine::TBuffType;
using enum PlayerDefine::TBuffType;

// Categories a player does not save.
constexpr bool IsNotSaveBufType(int type) {
    return type == btPassiveBuf || type == bfEquipBuff || type == bfMapBuff;
}
