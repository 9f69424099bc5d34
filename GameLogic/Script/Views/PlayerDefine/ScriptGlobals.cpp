/*
 * Defines the scripts' error text, default-constructed at start-up.
 */
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"

String gErrorStr;
