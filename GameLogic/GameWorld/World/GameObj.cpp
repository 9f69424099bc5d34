/*
 * Implements the base game object's life cycle and straight-line movement. The constructor takes a
 * unique id from GameObjCounters and counts the object as live; the destructor expires its script
 * views and uncounts it. The constructor and Clear share ClearOwn, which empties the object's
 * state and takes it off the grid. Move records the start point, destination, distance and start
 * tick, and UpdatePos later derives the position from the time elapsed since that tick. StopMove
 * or MoveFail ends a move, and the tick slots, dictionary and alliance sight are small helpers
 * over their members.
 */
#include "GameLogic/GameWorld/World/GameObj.h"

#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

// Both sight lists are allocated here and deleted in the destructor; ClearOwn uses them, so they
// must exist before the body runs.
GameObj::GameObj()
    : m_AllianceSight(false, 10), m_Watchers(false), m_Dict(true), m_OldSight(new SightList),
      m_CurSight(new SightList) {
    // ClearOwn's LeaveMap returns at once here, because the world and zone pointers start as null.
    ClearOwn();
    m_ViewRefreshEnabled = 1;
    m_PlayersAdmitted = 0;
    m_Sight = 16;
    m_ViewKind = 0;
    m_CurMoveType = 0;
    m_ID = 0;
    m_Zone = nullptr;
    m_CurrentGameWorld = nullptr;
    // NextSerial pre-increments, so the first object gets UID 1.
    m_UID = GameObjCounters::NextSerial();
    GameObjCounters::OnCreate();
    m_TickManager.ResetAll();
}

GameObj::~GameObj() {
    // Script views go stale first, while the sight lists still exist.
    ExpireScriptViews();
    GameObjCounters::OnDestroy();
    delete m_CurSight;
    delete m_OldSight;
}

bool GameObj::IsValidPos(int x, int y) {
    // Without map data every position is invalid, so Move stops instead of starting.
    IPY_VornCurMapData* data = GetCurMapData();
    return data && data->IsValidPos(x, y);
}

void GameObj::Clear() {
    ExpireScriptViews();
    ClearOwn();
}

void GameObj::ExpireScriptViews() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

// The base's own reset; the constructor must not reach a subclass's Clear.
void GameObj::ClearOwn() {
    m_Dict.Clear();
    m_AllianceSight.Clear();
    m_IsDefVisible = 0;
    m_Visible = 0;
    m_SightLevel = 0;
    m_Watchers.Clear();
    ClearSight();
    m_TickManager.ResetAll();
    m_OldSight->Clear();
    m_PlayersAdmitted = 0;
    m_DestPosX = m_DestPosY = 0;
    m_StartPosX = m_StartPosY = 0;
    m_DestDist = 0;
    // The call is qualified so the base LeaveMap runs even when a subclass overrides it, as the
    // constructor relies on.
    GameObj::LeaveMap();
    for (auto& tick : m_TickArray)
        tick = 0;
}

// Also before start-up has finished and after Stop lowered it: an object left listed would keep
// its zone and its cells would keep it after the grid or the object is gone. An object on the grid
// always names its zone; one that names none has nothing to leave.
void GameObj::LeaveMap() {
    if (!m_CurrentGameWorld || !m_Zone)
        return;
    if (CGameMap* map = m_CurrentGameWorld->GetGameMap())
        map->DeleteObj(this);
}

bool GameObj::Move(int x, int y) {
    // UpdatePos divides elapsed milliseconds by the speed, so a speed of 0 can never start a move.
    if (GetSpeed() == 0) {
        StopMove();
        ObjLogError(GetIndex(), GetID(), "%s , speed = 0, obj id = %d type = %d", "GameObj::Move", GetID(),
                    GetGameObjType());
        return false;
    }
    if (!IsValidPos(x, y)) {
        StopMove();
        return false;
    }
    int curX = GetPosX();
    int curY = GetPosY();
    // Standing on the target counts as success, and any earlier move is stopped.
    if (x == curX && y == curY) {
        StopMove();
        return true;
    }
    m_StartPosX = curX;
    m_StartPosY = curY;
    m_DestPosX = x;
    m_DestPosY = y;
    m_DestDist = PointDistance(curX, curY, x, y);
    // A zero distance between distinct points would leave UpdatePos with a zero divisor, so the
    // move ends here.
    if (m_DestDist == 0) {
        StopMove();
        return true;
    }
    // UpdatePos measures all progress from this tick.
    m_MoveStartTick = timeGetTime();
    OnStartMove();
    return true;
}

void GameObj::StopMove() {
    SetCurMoveType(0);
    OnStopMove();
}

void GameObj::UpdatePos(uint32_t now) {
    if (!IsMoving())
        return;
    int speed = GetSpeed();
    if (speed == 0)
        return;
    // The unsigned difference is cast to signed, so a wrapped clock still gives a small positive
    // value, while a start tick in the future gives a negative one and nothing happens.
    int32_t elapsed = static_cast<int32_t>(now - m_MoveStartTick);
    if (elapsed <= 0)
        return;
    // Counts whole tiles covered. For example, a speed of 200 and 650 ms elapsed give 3; anything
    // under one tile waits for a later call.
    int tiles = elapsed / speed;
    if (tiles == 0)
        return;
    // A negative speed yields negative tiles. In that case, or with no distance, the object snaps
    // to the destination and the move fails.
    if (m_DestDist <= 0 || tiles < 0) {
        ObjLogWarning(GetIndex(), GetID(),
                      "%s, if(m_DestDist <= 0 || moveDist <= 0), m_DestDist = %d moveDist = %d)",
                      "GameObj::UpdatePos", m_DestDist, tiles);
        ChangePos(m_DestPosX, m_DestPosY);
        MoveFail();
        return;
    }
    // An overshoot snaps the object to the destination and stops the move.
    if (tiles > m_DestDist || (GetPosX() == m_DestPosX && GetPosY() == m_DestPosY)) {
        ChangePos(m_DestPosX, m_DestPosY);
        StopMove();
        return;
    }
    // Always from the start, so missed frames cost no accuracy. In 64 bits: the product of a long
    // distance and its tile count does not fit in 32.
    int64_t newX = m_StartPosX + (static_cast<int64_t>(m_DestPosX) - m_StartPosX) * tiles / m_DestDist;
    // For example, start (10,10), destination (20,30), distance 20 and 5 tiles give x = 10 +
    // 10*5/20 = 12 and y = 10 + 20*5/20 = 15.
    int64_t newY = m_StartPosY + (static_cast<int64_t>(m_DestPosY) - m_StartPosY) * tiles / m_DestDist;
    ChangePos(static_cast<int>(newX), static_cast<int>(newY));
    // Rounding can land the object exactly on the destination before tiles reaches the distance,
    // and that also ends the move.
    if (GetPosX() == m_DestPosX && GetPosY() == m_DestPosY) {
        ChangePos(m_DestPosX, m_DestPosY);
        StopMove();
    }
}

void GameObj::MoveFail() {
    // A player's failure is handed to its pool entry; other types simply stop.
    if (GetGameObjType() == gotPlayer) {
        if (IPlayerObj* player = GetGameObjEnv().FindPlayerByIndex(GetIndex())) {
            player->MoveFail();
            return;
        }
        ObjLogError(GetIndex(), GetID(), "GameObj::MoveFail : index = %d", GetIndex());
        return;
    }
    StopMove();
}

void GameObj::SetDestPos(int x, int y) {
    m_DestPosX = x;
    m_DestPosY = y;
    // The distance is measured from the recorded start, because UpdatePos interpolates from there.
    m_DestDist = PointDistance(m_StartPosX, m_StartPosY, x, y);
}

// The argument is not stored here. A move in progress restarts toward the same destination, so its
// start point and tick are reset from the current position.
void GameObj::SetSpeed(int /*speed*/) {
    if (!IsMoving())
        return;
    int destX = m_DestPosX;
    int destY = m_DestPosY;
    StopMove();
    Move(destX, destY);
}

void GameObj::SetVisible(int flag) {
    // This only warns; the flag is set either way.
    if (flag && GetGameObjType() == gotNPC && !IsAlive())
        LogWarning("Dead NPC(%d) should not call SetVisible(true)", GetID());
    m_Visible = flag ? 1 : 0;
}

int32_t GameObj::GetDictByKey(const std::string& key) { return ReadDictValue(m_Dict, key); }

void GameObj::SetDict(const std::string& key, int32_t value) { WriteDictValue(m_Dict, key, value); }

void GameObj::AddAllianceSight(GameObj* obj) {
    // A linear search keeps each object listed at most once.
    for (int i = 0; i < m_AllianceSight.Count(); ++i)
        if (m_AllianceSight.GetAt(i) == obj)
            return;
    m_AllianceSight.Add(obj);
}

void GameObj::ClearAllTick() {
    for (auto& tick : m_TickArray)
        tick = 0;
}

void GameObj::SetTickTypeCount(int count) {
    // A negative count gives an empty array, and every slot restarts at 0.
    m_TickArray.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
}

int GameObj::GetTickByType(int type) const {
    // Reads out of range answer -1, and writes out of range are ignored.
    if (type < 0 || type >= GetTickTypeCount())
        return -1;
    return m_TickArray[static_cast<size_t>(type)];
}

void GameObj::SetTickByType(int type, int value) {
    if (type < 0 || type >= GetTickTypeCount())
        return;
    m_TickArray[static_cast<size_t>(type)] = value;
}

bool GameObj::WatcherReceives(IPlayerObj* watcher) {
    if (watcher == nullptr)
        return false;
    GameObj* obj = watcher->GetObj();
    if (obj->GetIsBlind() || !watcher->IsMapLoaded())
        return false;
    const int level = GetSightLevel();
    const int other = obj->GetSightLevel();
    // For example, levels 2 and 2 deliver, 2 and 1 deliver, and 2 and 3 do not.
    return other == level || other == 1 || level == 1;
}
