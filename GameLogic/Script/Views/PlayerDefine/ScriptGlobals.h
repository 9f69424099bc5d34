#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"

// The scripts' error text variable (`cvar.gErrorStr` of the player module), empty at start-up.
extern String gErrorStr;
