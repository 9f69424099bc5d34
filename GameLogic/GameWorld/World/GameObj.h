#pragma once
#include "GameLogic/GameWorld/World/GameWorldDict.h"
#include "GameLogic/GameWorld/World/tagInSightObj.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/TickManager.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameMapObj;
class IPY_GameObj;
class IWorldCopy;
class IPlayerObj;

// Base of everything that stands on a map: identity, position and straight-line movement, the link
// to the world copy and its grid, visibility attributes, a named dictionary, script timers, the
// alliance sight and the sight lists.
class GameObj {
public:
    GameObj();
    GameObj(const GameObj&) = delete;
    GameObj& operator=(const GameObj&) = delete;

    // Virtual operations in slot order.
    virtual bool IsValidPos(int x, int y);
    virtual void OnStartMove() {}
    virtual void OnStopMove() {}
    virtual ~GameObj();
    virtual bool Move(int x, int y);
    virtual int GetID() { return m_ID; }
    virtual int GetSight() { return m_Sight; }
    virtual int GetViewKind() { return m_ViewKind; }
    virtual int GetSpeed() { return 0; }
    virtual void SetID(int id) { m_ID = id; }
    virtual void SetSpeed(int speed);
    virtual std::string GetName() { return std::string(); }
    virtual uint32_t GetHP() { return 0; }
    virtual uint32_t GetHPEx() { return 0; }
    virtual int GetIndex() { return m_Index; }
    virtual void SetIndex(int index) { m_Index = index; }
    virtual void Clear();
    virtual void LeaveMap();
    virtual int GetPosX() { return -1; }
    virtual int GetPosY() { return -1; }
    virtual int GetDestPosX() { return m_DestPosX; }
    virtual int GetDestPosY() { return m_DestPosY; }
    virtual void SetDestPos(int x, int y);
    virtual int GetStartPosX() { return m_StartPosX; }
    virtual int GetStartPosY() { return m_StartPosY; }
    virtual void ChangePos(int /*x*/, int /*y*/) {}
    virtual void ResetPos() {}
    virtual int GetGameObjType() { return 0; }
    virtual bool IsEmpty() = 0;
    virtual bool IsMoving() = 0;
    virtual bool IsAlive() { return false; }
    // Passes a record to the players that see the object; a maximum of 0 means no limit.
    virtual void NotifyAll(const uint8_t* /*data*/, int /*length*/, bool /*includeSelf*/,
                           int /*maxReceivers*/) {}
    virtual void SetCurMoveType(int type) { m_CurMoveType = type; }
    virtual int GetCurMoveType() { return m_CurMoveType; }
    virtual void SetIsDefVisible(int flag) { m_IsDefVisible = flag ? 1 : 0; }
    virtual int GetIsDefVisible() { return m_IsDefVisible; }
    virtual void SetCurrentGameWorld(IWorldCopy* world) { m_CurrentGameWorld = world; }
    virtual IWorldCopy* GetCurrentGameWorld() { return m_CurrentGameWorld; }
    virtual int32_t GetDictByKey(const std::string& key);
    virtual void SetDict(const std::string& key, int32_t value);
    virtual void AddAllianceSight(GameObj* obj);
    virtual void DeleteAllianceSightByIndex(int i) { m_AllianceSight.Delete(i); }
    virtual GameObj* GetAllianceSightAt(int i) { return m_AllianceSight.GetAt(i); }
    virtual int GetAllianceSightCount() { return m_AllianceSight.Count(); }

    // Identity.
    uint32_t GetUID() const { return m_UID; }

    // The plain script view, made on the first request (defined with the view, in the script
    // interface). Clearing or freeing the object makes every view of it stale (ExpireScriptViews).
    IPY_GameObj* GetInterface();
    ScriptViewSlot<ScriptViewBase>& GetInterfaceSlot() { return m_Interface; }
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

    // Movement.
    void UpdatePos(uint32_t now);
    void StopMove();
    void MoveFail();
    int GetDestDist() const { return m_DestDist; }
    uint32_t GetMoveStartTick() const { return m_MoveStartTick; }

    // Visibility attributes.
    void SetVisible(int flag);
    int GetVisible() const { return m_Visible; }
    bool GetIsBlind() { return GetSight() == 0; }
    void SetIsBlind(bool) {}
    void SetSightLevel(int level) { m_SightLevel = level; }
    int GetSightLevel() const { return m_SightLevel; }
    void SetViewKind(int kind) { m_ViewKind = kind; }
    // While 0 every sight refresh does nothing.
    uint8_t GetViewRefreshEnabled() const { return m_ViewRefreshEnabled; }
    void SetViewRefreshEnabled(uint8_t flag) { m_ViewRefreshEnabled = flag; }

    // Grid link, kept by the grid cells.
    CGameMapObj* GetZone() const { return m_Zone; }
    void SetZone(CGameMapObj* zone) { m_Zone = zone; }

    // Script timers.
    void ClearAllTick();
    void SetTickTypeCount(int count);
    int GetTickTypeCount() const { return static_cast<int>(m_TickArray.size()); }
    int GetTickByType(int type) const;
    void SetTickByType(int type, int value);
    TickManager& GetTickManager() { return m_TickManager; }
    int GetDictCount() const { return m_Dict.Count(); }

    // Players that currently see this object, keyed by player id.
    AIndexList<IPlayerObj>& GetWatchers() { return m_Watchers; }
    int GetWatcherCount() const { return m_Watchers.Count(); }
    IPlayerObj* GetWatcherAt(int i) const { return m_Watchers.GetAt(i); }
    // Whether a watcher gets this object's records: not while blind or before its client loaded the
    // map, and only when its sight level is this object's or either level is 1.
    bool WatcherReceives(IPlayerObj* watcher);

    // Sight (see GameObjSight.cpp).
    void RefreshView();
    void RefreshView_org();
    void RefreshView_set();
    void RefreshView_NPCReborn();
    void ClearSight();
    void SetSight(int radius);
    bool CanSeeOther(GameObj* obj);
    GameObj* GetInSightObjByIndex(int i);
    int GetInSightObjCount() const { return m_CurSight->Count(); }
    tagInSightObj* GetInSightEntryAt(int i) const { return m_CurSight->GetAt(i); }
    int GetPlayersAdmitted() const { return m_PlayersAdmitted; }
    // Forgets an object without telling the client (a dead NPC's death record says it), in the
    // sight before last too, so no list keeps an object that may go.
    void DropFromSight(uint32_t uid);
    // Forgets every object of that type the same way (the copy's NPCs, before the copy frees them).
    void DropTypeFromSight(int type);

    static void NotifyObjAppear(GameObj* viewer, GameObj* obj);
    static void NotifyObjDisappear(GameObj* viewer, const std::vector<tagInSightObj*>& entries);
    static void NotifyObjMove(GameObj* viewer, tagInSightObj* entry);
    static bool IsSightObjChanged(GameObj* obj, const tagInSightObj* entry);

protected:
    void ExpireScriptViews();
    // The object's own state back to empty and off the map, while its script views stay valid.
    void ClearKeepingViews() { ClearOwn(); }

private:
    enum class ScanKind { OrgSpread, OrgZone, Set };
    struct ScanState;

    void ClearOwn();
    ScanState BeginScan();
    void ScanAround(GameObj* centre, bool spread, ScanKind kind, ScanState& state);
    void SpreadScan(GameObj* centre, ScanKind kind, ScanState& state);
    void ZoneScan(GameObj* centre, ScanKind kind, ScanState& state);
    void ScanCell(CGameMapObj* cell, GameObj* centre, int cellX, int cellY, bool spread, ScanKind kind,
                  ScanState& state);
    bool CanAdmit(GameObj* obj, ScanKind kind, ScanState& state);
    void AddToSight(GameObj* obj, bool spread, int cellX, int cellY, int cellIndex, ScanState& state);
    void AppearStep();
    void NotifyObjState();
    void DisappearAllSight();
    void ReleaseWatchers();

    uint8_t m_ViewRefreshEnabled = 1;
    AList<GameObj> m_AllianceSight;
    std::vector<tagInSightObj*> m_DisappearScratch;
    uint32_t m_UID = 0;
    int32_t m_Index = 0;
    int32_t m_CurMoveType = 0;
    uint8_t m_Visible = 0;
    int32_t m_SightLevel = 0;
    uint8_t m_IsDefVisible = 0;
    IWorldCopy* m_CurrentGameWorld = nullptr;
    CGameMapObj* m_Zone = nullptr;
    AIndexList<IPlayerObj> m_Watchers;
    TickManager m_TickManager;
    int32_t m_ID = 0;
    int32_t m_Sight = 16;
    int32_t m_ViewKind = 0;
    int32_t m_DestPosX = 0;
    int32_t m_DestPosY = 0;
    int32_t m_StartPosX = 0;
    int32_t m_StartPosY = 0;
    int32_t m_DestDist = 0;
    GameWorldDict m_Dict;
    uint32_t m_MoveStartTick = 0;
    SightList* m_OldSight;
    SightList* m_CurSight;
    int32_t m_PlayersAdmitted = 0;
    uint64_t m_AdmittedBy = 0; // the refresh that last listed this object (GameObjSight.cpp)
    std::vector<int32_t> m_TickArray;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
