#pragma once

class Actor;
class CGameMap;
class INPCObj;
class ISummonObj;
class ITruckObj;
class IPetObj;
class IMapItemObj;
class IPlayerObj;
class NPCManager;

// A world copy as the objects living in it see it: its grid and its managers' lookups.
class IWorldCopy {
public:
    virtual ~IWorldCopy() = default;
    virtual CGameMap* GetGameMap() = 0;
    virtual INPCObj* FindNPCByIndex(int index) = 0;
    virtual ISummonObj* FindSummonNPCByID(int id) = 0;
    virtual ITruckObj* FindTruckByID(int id) = 0;
    virtual IPetObj* FindPetByID(int id) = 0;
    virtual IMapItemObj* FindMapItemByIndex(int index) = 0;
    // A player of this copy by its id; null when none is here.
    virtual IPlayerObj* FindPlayerInCopyByID(int /*id*/) { return nullptr; }
    // A player (object type 1) or an NPC of any kind (2) of the copy by object id; null otherwise.
    virtual Actor* FindActorByID(int /*objType*/, int /*id*/) { return nullptr; }
    // The copy's NPC registry, where summons are made; none in a copy that keeps no NPCs.
    virtual NPCManager* GetNPCManager() { return nullptr; }
};
