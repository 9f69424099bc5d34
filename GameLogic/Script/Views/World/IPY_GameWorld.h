#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/Script/Views/World/IPY_GameWorld_methods.h"

#include <string>

class GameWorld;
class IPY_AllFbNPCManager;
class IPY_BMChangeMapAsk;
class IPY_DBMapServerInfoManager;
class IPY_DBMissionPubManager;
class IPY_GameFB;
class IPY_GameFlyObjManager;
class IPY_GameMap;
class IPY_GameNPCManager;
class IPY_GameObj;
class IPY_Mail;
class IPY_Script;
class IPY_MapCopyPlayerManager;
class IPY_MapItemManager;
class IPY_Player;
class IPY_PlayerManager;
class IPY_TeamManager;

// The scripts' entry to the world. Scripts construct it themselves; unbound it follows the world
// manager's current copy at each call, bound it always works on the copy at its index.
class IPY_GameWorld {
public:
    IPY_GameWorld();
    explicit IPY_GameWorld(int index);

    IPY_GameWorld_METHODS;

private:
    // The bound copy, else the current one; fails the "curGameWorld" check when there is none.
    GameWorld* CurrentWorld();
    // The copy at that index whatever the binding; fails "curGameWorld" when there is none.
    static GameWorld* WorldByIndex(int index);

    // The copy is kept by index, never by address: Stop frees the copies, and a view a script kept
    // across Stop and Start then names the new copy at that index, or none.
    int m_GameWorldIndex = -1;
};
