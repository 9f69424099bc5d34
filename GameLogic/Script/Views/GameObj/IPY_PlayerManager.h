#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager_methods.h"

class IPY_NotifyCodeList;
class IPY_Player;
class IPY_PlayerExam;
class MapCopyPlayerManager;
class PlayerManager;

// The scripts' player registry: always the current world manager's, whichever copy the script
// works on. It holds nothing, so every world view hands out the one shared instance.
class IPY_PlayerManager {
public:
    IPY_PlayerManager_METHODS;

    static IPY_PlayerManager* GetShared();

private:
    static PlayerManager* Registry();
    // The current copy's players; fails "curGameWorld" outside a copy's step.
    static MapCopyPlayerManager* CurrentWorldPlayers();
};

// The players of one world copy.
class IPY_MapCopyPlayerManager : public ScriptViewBase {
public:
    IPY_MapCopyPlayerManager_METHODS;

    void Bind(MapCopyPlayerManager* players, ScriptTarget& target) { m_Instance.Bind(players, target); }

private:
    ScriptRef<MapCopyPlayerManager> m_Instance;
};
