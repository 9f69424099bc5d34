#pragma once
#include "GameLogic/Script/Binding/ScriptView.h"

// Script view of any map object. The object methods arrive with the object views.
class IPY_GameObj : public ScriptViewBase {
public:
    IPY_GameObj() = default;
    ~IPY_GameObj() override = default;
};
