#pragma once
#include <cstdint>
#include <string>

class GameObj;
class Team;

// What the world code needs of the game classes that come later (the player, the NPC kinds and the
// ground items). Each later class implements its interface beside being a GameObj; GetObj answers
// that object.

// A player as the sight lists, watchers and teams see it.
class IPlayerObj {
public:
    virtual ~IPlayerObj() = default;
    virtual GameObj* GetObj() = 0;
    // One record to this player's client (routing kind 1, send flag 0).
    virtual void SendToClient(const uint8_t* data, uint32_t length) = 0;
    // The player's appearance record for another player's client.
    virtual void GetAreaInfoData(std::string& out) = 0;
    // Resends position and destination to the client and stops.
    virtual void MoveFail() = 0;
    // Finished its login initialisation.
    virtual bool GetInitOK() = 0;
    // Its client reported the map loaded.
    virtual bool IsMapLoaded() { return true; }
    virtual void PackTeamMemberHPMP(std::string& out) = 0; // Cmd 9, SubCmd 17
    virtual void PackTeamMemberPos(std::string& out) = 0;  // Cmd 9, SubCmd 16
    virtual uint32_t GetVIPLv() = 0;
    virtual void SetTeam(Team* team) = 0;
};

// An NPC of any kind, found in its copy's NPC manager.
class INPCObj {
public:
    virtual ~INPCObj() = default;
    virtual GameObj* GetObj() = 0;
    virtual int GetGameNPCObjType() = 0;
    virtual int GetType() = 0; // the kind of its NPC type record; 0 is never seen by other NPCs
    virtual uint32_t GetNPCTypeID() = 0;
    virtual uint32_t GetMaxHP() = 0;
    virtual uint32_t GetMaxHPEx() = 0;
    virtual uint16_t GetCurLV() = 0;
    virtual uint8_t GetCountry() = 0;
    virtual int GetCurAction() = 0;
    virtual void SetIsSeenByPlayer(bool seen) = 0;
    virtual void PackNPCDetail(std::string& out) = 0; // Cmd 4, SubCmd 23
};

class ISummonObj : public INPCObj {
public:
    virtual ~ISummonObj() = default;
    virtual GameObj* GetOwner() = 0;
    virtual std::string GetTypeName() = 0; // the name of its own type record; empty when none
};

class ITruckObj : public INPCObj {
public:
    virtual ~ITruckObj() = default;
    virtual uint16_t GetRefreshPointValue() = 0;
    virtual int GetOwnerID() = 0;
};

class IPetObj {
public:
    virtual ~IPetObj() = default;
    virtual void PackAppear(std::string& out) = 0;
};

// What a ground item shows when it comes into sight.
struct MapItemDropInfo {
    uint8_t Dropping = 0;
    uint16_t ItemID = 0;
    uint32_t ItemTypeID = 0;
    uint16_t PosX = 0;
    uint16_t PosY = 0;
    uint8_t OwnerType = 0;
    uint32_t OwnerID = 0;
    uint32_t RemainTick = 0;
    uint32_t DropObjID = 0;
    uint32_t DropTick = 0;
    std::string UserData;
};

class IMapItemObj {
public:
    virtual ~IMapItemObj() = default;
    virtual bool HasItem() = 0;
    virtual void GetDropInfo(MapItemDropInfo& out) = 0;
};
