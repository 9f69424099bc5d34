%module IPY_PlayerDefine
%include "IPY_Common.swg"

%{
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"
%}

String gErrorStr;
