#pragma once
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"

// Script view of a player. The player methods arrive with the player views.
class IPY_Player : public IPY_GameObj {
public:
    IPY_Player() = default;
    ~IPY_Player() override = default;
};
