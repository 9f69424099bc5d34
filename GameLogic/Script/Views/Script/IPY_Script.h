#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/Script/Views/Script/IPY_Script_methods.h"

#include <string>

// The scripts' hold on the script host: reload every script, trace the interpreter, apply the
// settings again. It has no state of its own, so any number of them behave as one.
class IPY_Script {
public:
    IPY_Script() = default;

    IPY_Script_METHODS;
};
