#pragma once
// Small stand-ins for what the world code is given by the rest of the server: the current map data,
// the world manager's environment, a world copy, and game objects of every kind.
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/ConfigEx.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TempDir;

class KitEffect final : public IPY_VornEffectRefreshData {
public:
    KitEffect(int x, int y, int r, int id) : m_X(x), m_Y(y), m_R(r), m_ID(id) {}
    int GetCenterX() override { return m_X; }
    int GetCenterY() override { return m_Y; }
    int GetRadius() override { return m_R; }
    int GetEffectID() override { return m_ID; }

private:
    int m_X, m_Y, m_R, m_ID;
};

// A map-info row whose getters answer Values[0] (Country) to Values[21] (AttackModels) in order.
class KitMapInfo final : public IPY_VornMapInfo {
public:
    std::array<int, 22> Values{};
    int GetCountry() override { return Values[0]; }
    int GetExistTime() override { return Values[1]; }
    int GetMapFBType() override { return Values[2]; }
    int GetAutoSize() override { return Values[3]; }
    int GetPeriod() override { return Values[4]; }
    int GetPeriodValue1() override { return Values[5]; }
    int GetPeriodHour1() override { return Values[6]; }
    int GetPeriodMinute1() override { return Values[7]; }
    int GetPeriodValue2() override { return Values[8]; }
    int GetPeriodHour2() override { return Values[9]; }
    int GetPeriodMinute2() override { return Values[10]; }
    int GetLocalReborn() override { return Values[11]; }
    int GetSkillReborn() override { return Values[12]; }
    int GetRebornMapID() override { return Values[13]; }
    int GetRebornMapX() override { return Values[14]; }
    int GetRebornMapY() override { return Values[15]; }
    int GetMapLV() override { return Values[16]; }
    int GetMapCanRide() override { return Values[17]; }
    int GetMapCanOutPet() override { return Values[18]; }
    int GetMapTreasureID() override { return Values[19]; }
    int GetInitAttackModel() override { return Values[20]; }
    int GetAttackModels() override { return Values[21]; }
};

// The shared data of one map: a rectangle of tiles, all walkable but the walls, with its ground
// effects, map-info rows and map list.
class KitMapData : public IPY_VornCurMapData {
public:
    KitMapData(int width, int height) : m_Width(width), m_Height(height) {}
    // Current map data.
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    bool CanMove(int x, int y) override { return IsValidPos(x, y) && !m_Walls.count({x, y}); }
    bool IsValidPos(int x, int y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    bool CanLineTo(int, int, int, int) override { return true; }
    bool CanJump(uint32_t, uint32_t, int) override { return true; }
    bool CanJumpTo(int, int, int, int, int) override { return true; }
    tagVornPoint GetExtendPos(int x, int y, int, int, int, int) override { return {x, y}; }
    tagVornPoint LineNearToPos(int x1, int y1, int, int, int) override { return {x1, y1}; }
    int GetCollisionCode(int x, int y) override { return IsValidPos(x, y) ? (CanMove(x, y) ? 0 : 1) : -1; }
    bool LoadCollisionFile(const char*) override { return false; }
    int GetEffectRefreshCount() { return static_cast<int>(m_Effects.size()); }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int i) {
        return m_Effects.at(static_cast<size_t>(i)).get();
    }
    IPY_VornMapInfo* GetMapInfo(int mapID) {
        auto it = MapInfos.find(mapID);
        return it == MapInfos.end() ? nullptr : &it->second;
    }
    const tagVornMapFile* GetMapFileByDataMapID(int dataMapID) {
        auto it = MapFiles.find(dataMapID);
        return it == MapFiles.end() ? nullptr : &it->second;
    }

    void AddWall(int x, int y) { m_Walls.insert({x, y}); }
    void AddEffect(int x, int y, int r, int id) {
        m_Effects.push_back(std::make_unique<KitEffect>(x, y, r, id));
    }

    std::map<int, KitMapInfo> MapInfos;     // by real map id
    std::map<int, tagVornMapFile> MapFiles; // by data map id

private:
    int m_Width, m_Height;
    std::set<std::pair<int, int>> m_Walls;
    std::vector<std::unique_ptr<KitEffect>> m_Effects;
};

// Installs itself as the environment for its lifetime.
class KitEnv final : public IGameObjEnv {
public:
    KitEnv();
    ~KitEnv() override;
    bool GetInitOK() override { return InitOK; }
    IPY_VornCurMapData* GetCurMapData() override { return Map; }
    int GetEffectRefreshCount() override { return Map ? Map->GetEffectRefreshCount() : 0; }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int i) override {
        return Map ? Map->GetEffectRefreshAt(i) : nullptr;
    }
    IPY_VornMapInfo* GetMapInfo(int mapID) override { return Map ? Map->GetMapInfo(mapID) : nullptr; }
    const tagVornMapFile* GetMapFileByDataMapID(int id) override {
        return Map ? Map->GetMapFileByDataMapID(id) : nullptr;
    }
    int GetRealMapID() override { return RealMapID; }
    int GetMapID() override { return DataMapID; }
    CConfigEx* GetConfig() override { return m_Config.get(); }
    IPlayerObj* FindPlayerByIndex(int index) override;
    bool IsDebugMarkerPresent() override { return DebugMarker; }
    void OnNPCAppearWarn(uint32_t tick, int npcID) override { AppearWarns.push_back({tick, npcID}); }
    void QueuePlayerEvent(int playerIndex, const char* eventName) override {
        PlayerEvents.push_back({playerIndex, eventName, Tick});
    }
    void DeletePlayerByIndex(int playerIndex) override;
    uint32_t GetTick() override { return Tick; }
    // Flying-object scripts as called (class, id, tick); OnFlyObjScript answers (default: done).
    ClassScriptCall CallFlyObjScript(const char* className, int flyObjID) override {
        FlyObjCalls.push_back({flyObjID, className, Tick});
        return OnFlyObjScript ? OnFlyObjScript(className, flyObjID) : ClassScriptCall::Done;
    }
    int GetLineID() override { return LineID; }
    void SendToGameServer(const char* data, int length) override {
        GameServerRecords.emplace_back(data, data ? static_cast<size_t>(length) : 0);
    }
    bool SetCopyPropertyID(int copyIndex, uint32_t propertyID) override {
        if (copyIndex < 0 || copyIndex >= CopyCount)
            return false;
        CopyProperties[copyIndex] = propertyID;
        return true;
    }
    int GetMapLineNo(int mapID, int copyMapID) override;
    const tagVornMapFile* GetMapFileByID(int mapID) override {
        auto it = MapFilesByID.find(mapID);
        return it == MapFilesByID.end() ? nullptr : &it->second;
    }
    int GetMapCopyEntryCount(int dataMapID) override {
        auto it = MapCopyEntries.find(dataMapID);
        return it == MapCopyEntries.end() ? 0 : static_cast<int>(it->second.size());
    }
    const tagVornMapCopyEntry* GetMapCopyEntryAt(int dataMapID, int index) override {
        auto it = MapCopyEntries.find(dataMapID);
        if (it == MapCopyEntries.end() || index < 0 || index >= static_cast<int>(it->second.size()))
            return nullptr;
        return &it->second[static_cast<size_t>(index)];
    }
    // The bounds asked for are kept; without RandomSource the process's source answers.
    int Random(int bound) override {
        RandomBounds.push_back(bound);
        return RandomSource ? RandomSource(bound) : IGameObjEnv::Random(bound);
    }

    // The four sight settings, written as a settings table and loaded.
    void SetViewSettings(bool newViewRefresh, bool spreadView, bool visionFix, int viewListMax);
    // A settings table of these keys and values alone, selected.
    void SetSettings(const std::vector<std::pair<std::string, std::string>>& settings);

    bool InitOK = true;
    bool DebugMarker = false;
    KitMapData* Map = nullptr;
    int RealMapID = 0;
    int DataMapID = 0;
    // Hashed, as the real pools answer an index at once.
    std::unordered_map<int, IPlayerObj*> Players; // the player pool by index
    std::vector<std::pair<uint32_t, int>> AppearWarns;
    std::vector<std::string> GameServerRecords; // what the server itself sent the GameServer
    // Player events as queued, each with the world tick of its frame.
    struct QueuedEvent {
        int PlayerIndex;
        std::string Name;
        uint32_t Tick;
        bool operator==(const QueuedEvent&) const = default;
    };
    std::vector<QueuedEvent> PlayerEvents;
    std::vector<QueuedEvent> FlyObjCalls; // the flying object's id in PlayerIndex
    std::function<ClassScriptCall(const char* className, int flyObjID)> OnFlyObjScript;
    uint32_t Tick = 0;
    // Pool indexes handed to the player manager, in order; OnDeletePlayer does the manager's part.
    std::vector<int> DeletedPlayers;
    std::function<void(int playerIndex)> OnDeletePlayer;
    int LineID = -1;
    // The world copies the player code can name by index, and the property ids set on them.
    int CopyCount = 0;
    std::map<int, uint32_t> CopyProperties;
    std::map<std::pair<int, int>, int> MapLineNos; // (map id, copy-map id) -> line number
    std::map<int, tagVornMapFile> MapFilesByID; // the map list's records by real map id
    std::map<int, std::vector<tagVornMapCopyEntry>> MapCopyEntries; // a data map's lines
    std::function<int(int bound)> RandomSource;
    std::vector<int> RandomBounds;

private:
    IGameObjEnv* m_Previous;
    std::unique_ptr<TempDir> m_Dir;
    std::unique_ptr<CConfigEx> m_Config;
};

class KitObj : public GameObj {
public:
    explicit KitObj(int type = gotNone) : m_Type(type) {}
    ~KitObj() override { Clear(); }

    int GetPosX() override { return m_X; }
    int GetPosY() override { return m_Y; }
    // Moves on the grid of its world copy, as the subclasses' position setters do.
    void ChangePos(int x, int y) override;
    int GetGameObjType() override { return m_Type; }
    bool IsEmpty() override { return GetID() == 0; }
    bool IsMoving() override { return GetCurMoveType() != 0; }
    bool IsAlive() override { return Alive; }
    int GetSpeed() override { return Speed; }
    std::string GetName() override { return Name; }
    uint32_t GetHP() override { return HP; }
    uint32_t GetHPEx() override { return HPEx; }

    // Places the object without a move, as a login or a spawn does.
    void PlaceAt(IWorldCopy* world, int x, int y);

    int Speed = 0;
    bool Alive = true;
    std::string Name;
    uint32_t HP = 0;
    uint32_t HPEx = 0;

private:
    int m_Type;
    int m_X = -1;
    int m_Y = -1;
};

// A player whose client link records every record sent to it.
class KitPlayer final : public KitObj, public IPlayerObj {
public:
    KitPlayer(KitEnv& env, int index, int id);
    ~KitPlayer() override;

    GameObj* GetObj() override { return this; }
    void SendToClient(const uint8_t* data, uint32_t length) override {
        Sent.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void GetAreaInfoData(std::string& out) override { out = AreaInfo; }
    void MoveFail() override { ++MoveFails; }
    bool GetInitOK() override { return InitOK; }
    void PackTeamMemberHPMP(std::string& out) override { out = "HPMP:" + std::to_string(GetID()); }
    void PackTeamMemberPos(std::string& out) override { out = "POS:" + std::to_string(GetID()); }
    uint32_t GetVIPLv() override { return VIPLv; }
    void SetTeam(Team* team) override { CurTeam = team; }

    std::vector<std::string> Sent;
    std::string AreaInfo;
    bool InitOK = true;
    uint32_t VIPLv = 0;
    Team* CurTeam = nullptr;
    int MoveFails = 0;

private:
    KitEnv& m_Env;
};

// An NPC of any kind: ordinary, summon (with an owner) or truck; answers as its own manager entry.
class KitNPC : public KitObj, public ISummonObj {
public:
    explicit KitNPC(int npcKind = gnotNormal) : KitObj(gotNPC), Kind(npcKind) {}
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override { return Kind; }
    int GetType() override { return TypeKind; }
    uint32_t GetNPCTypeID() override { return NPCTypeID; }
    uint32_t GetMaxHP() override { return MaxHP; }
    uint32_t GetMaxHPEx() override { return MaxHPEx; }
    uint16_t GetCurLV() override { return Level; }
    uint8_t GetCountry() override { return Country; }
    int GetCurAction() override { return Action; }
    void SetIsSeenByPlayer(bool seen) override { SeenByPlayer = seen; }
    void PackNPCDetail(std::string& out) override { out = "DETAIL:" + std::to_string(GetID()); }
    GameObj* GetOwner() override { return Owner; }
    std::string GetTypeName() override { return TypeName; }

    int Kind;
    int TypeKind = 1;
    uint32_t NPCTypeID = 0;
    uint32_t MaxHP = 0;
    uint32_t MaxHPEx = 0;
    uint16_t Level = 0;
    uint8_t Country = 0;
    int Action = 0;
    bool SeenByPlayer = false;
    GameObj* Owner = nullptr;
    std::string TypeName;
};

class KitTruck final : public KitObj, public ITruckObj {
public:
    KitTruck() : KitObj(gotNPC) {}
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override { return gnotTruck; }
    int GetType() override { return 1; }
    uint32_t GetNPCTypeID() override { return NPCTypeID; }
    uint32_t GetMaxHP() override { return 0; }
    uint32_t GetMaxHPEx() override { return 0; }
    uint16_t GetCurLV() override { return 0; }
    uint8_t GetCountry() override { return Country; }
    int GetCurAction() override { return 0; }
    void SetIsSeenByPlayer(bool) override {}
    void PackNPCDetail(std::string& out) override { out.clear(); }
    uint16_t GetRefreshPointValue() override { return RefreshValue; }
    int GetOwnerID() override { return OwnerID; }

    uint32_t NPCTypeID = 0;
    uint8_t Country = 0;
    uint16_t RefreshValue = 0;
    int OwnerID = 0;
};

class KitMapItem final : public KitObj, public IMapItemObj {
public:
    KitMapItem() : KitObj(gotItem) {}
    bool HasItem() override { return ItemPresent; }
    void GetDropInfo(MapItemDropInfo& out) override { out = Info; }

    bool ItemPresent = true;
    MapItemDropInfo Info;
};

class KitPet final : public IPetObj {
public:
    void PackAppear(std::string& out) override { out = Record; }
    std::string Record;
};

// A world copy with its grid and its managers' lookups.
class KitWorld final : public IWorldCopy {
public:
    KitWorld() { m_Map.Init(); }
    CGameMap* GetGameMap() override { return &m_Map; }
    INPCObj* FindNPCByIndex(int index) override;
    ISummonObj* FindSummonNPCByID(int id) override;
    ITruckObj* FindTruckByID(int id) override;
    IPetObj* FindPetByID(int id) override;
    IMapItemObj* FindMapItemByIndex(int index) override;
    IPlayerObj* FindPlayerInCopyByID(int id) override {
        const auto found = Players.find(id);
        return found == Players.end() ? nullptr : found->second;
    }
    NPCManager* GetNPCManager() override { return NPCRegistry; }

    std::unordered_map<int, IPlayerObj*> Players; // by id
    std::unordered_map<int, INPCObj*> NPCs;       // by index
    std::unordered_map<int, ISummonObj*> Summons; // by id
    std::unordered_map<int, ITruckObj*> Trucks;   // by id
    std::unordered_map<int, IPetObj*> Pets;       // by id
    std::unordered_map<int, IMapItemObj*> Items;  // by index
    NPCManager* NPCRegistry = nullptr;  // where players make their summons; none by default

private:
    CGameMap m_Map;
};
