#pragma once

// Buff categories: one buff manager per category.
enum TBuffType {
    bfBuff = 1,
    bfDeBuff = 2,
    bfAura = 3,
    bfIncBuff = 4,
    btPassiveBuf = 5,
    bfEquipBuff = 6,
    bfMapBuff = 7,
    bfActionBuff = 8,
    bfProcessBuff = 9,
    bfProcessDeBuff = 10,
    btBufMax = 11,
};

// Categories a player does not save.
constexpr bool IsNotSaveBufType(int type) {
    return type == btPassiveBuf || type == bfEquipBuff || type == bfMapBuff;
}
