/*
 * Moves a flying object along a straight line from its start to its destination at its type's
 * speed, hit-testing each position it reaches and calling class scripts on hits and on arrival.
 * Move fixes the start, destination, distance and start tick. UpdatePos turns the ticks since then
 * into distance covered and places the object through ChangePos. ChangePos refills m_AttackList
 * from the cells within the type's size, then runs the attack script. m_HitSet keeps every object
 * collected since the last Clear, so each object is collected once until then.
 */
#include "GameLogic/GameWorld/FlyObj/GameFlyObj.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/FlyObj/FlyObjScripts.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/Interfaces/IGameTables.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

#include <algorithm>

namespace {
// Depth of the flying-object script calls now running. Nested calls raise it further, so it
// returns to 0 only when the outermost call ends.
int g_ScriptsRunning = 0;

using ClassScriptCall = IGameObjEnv::ClassScriptCall;

// The scripts may clear the copy's flying objects while one of them calls: the manager then keeps
// their memory until no call runs.
ClassScriptCall CallScript(const char* className, int id) {
    ++g_ScriptsRunning;
    ClassScriptCall result = GetGameObjEnv().CallFlyObjScript(className, id);
    --g_ScriptsRunning;
    return result;
}
} // namespace

bool IsFlyObjScriptRunning() { return g_ScriptsRunning > 0; }

GameFlyObj::GameFlyObj() = default;

GameFlyObj::~GameFlyObj() = default;

int GameFlyObj::GetSpeed() { return m_Type ? m_Type->GetSpeed() : 0; }

int GameFlyObj::GetGameObjType() { return gotFlyObj; }

uint32_t GameFlyObj::GetTypeID() { return m_Type ? m_Type->GetTypeID() : 0; }

uint16_t GameFlyObj::GetSize() { return m_Type ? m_Type->GetSize() : 0; }

bool GameFlyObj::IsBombOnArrive() { return m_Type && m_Type->IsBombOnArrive(); }

bool GameFlyObj::IsDisapperaredOnHit() { return m_Type && m_Type->IsDisapperaredOnHit(); }

bool GameFlyObj::SetBaseInfoByTypeID(uint32_t typeID) {
    IGameData* data = GetActorGameData();
    // Missing game data or an unknown type id leaves the current type as it was and returns false.
    IPY_VornFlyObjType* type = data ? data->GetFlyObjTypeByID(typeID) : nullptr;
    if (!type) {
        LogError("GameFlyObjManager::AddGameFlyObj Type Error = %d", static_cast<int>(typeID));
        return false;
    }
    SetBaseInfo(type);
    return true;
}

void GameFlyObj::SetDestPos(int x, int y) {
    m_DestPosX = x;
    m_DestPosY = y;
}

void GameFlyObj::SetOwner(GameObj* owner) {
    if (owner)
        m_Owner.Bind(owner, owner->GetScriptTarget());
    else
        m_Owner.Reset();
}

GameObj* GameFlyObj::GetAttactObjByIndex(int index) const {
    if (index < 0 || index >= GetAttactListCount())
        return nullptr;
    return m_AttackList[static_cast<size_t>(index)]->Get();
}

void GameFlyObj::SetStartPos(int x, int y) {
    m_StartPosX = x;
    m_StartPosY = y;
}

void GameFlyObj::SetPos(int x, int y) {
    m_PosX = x;
    m_PosY = y;
}

bool GameFlyObj::Move(int x, int y) {
    // With no speed the object is stopped and Move fails. A target equal to the current position,
    // or at distance 0, also stops it but returns true.
    if (GetSpeed() == 0) {
        StopMove();
        return false;
    }
    if (x != m_PosX || y != m_PosY) {
        SetStartPos(m_PosX, m_PosY);
        SetDestPos(x, y);
        m_DestDist = PointDistance(m_StartPosX, m_StartPosY, x, y);
        if (m_DestDist != 0) {
            m_MoveStartTick = timeGetTime();
            OnStartMove();
            return true;
        }
    }
    StopMove();
    return true;
}

void GameFlyObj::UpdatePos(uint32_t tick) {
    int speed = GetSpeed();
    if (!m_IsAlive || !m_IsMoving || speed <= 0)
        return;
    // The unsigned difference survives the tick counter wrapping. A start tick later than tick
    // gives 0 or less, and nothing moves.
    int32_t elapsed = static_cast<int32_t>(tick - m_MoveStartTick);
    if (elapsed <= 0)
        return;
    // Speed is ticks per unit of distance: speed 20 with 130 ticks elapsed gives a distance of 6.
    int32_t moveDist = elapsed / speed;
    if (moveDist == 0)
        return;
    if (m_DestDist <= 0 || moveDist <= 0) {
        LogWarning("GameFlyObj::UpdatePos Id = %d ,(m_DestDist <= 0 || moveDist <= 0), m_DestDist = %d "
                   "moveDist = %d)",
                   GetID(), m_DestDist, moveDist);
        ChangePos(m_DestPosX, m_DestPosY);
        StopMove();
        return;
    }
    // Going past the destination, or already standing on it, puts the object on the destination
    // and stops it.
    if (moveDist > m_DestDist || (m_PosX == m_DestPosX && m_PosY == m_DestPosY)) {
        ChangePos(m_DestPosX, m_DestPosY);
        StopMove();
        return;
    }
    // 32-bit wrapping product, truncating division: the line is taken from the start each time.
    auto along = [&](int32_t start, int32_t dest) {
        // From start 40 to destination 10, with moveDist 6 and m_DestDist 30, the product wraps to
        // -180, and 40 + -180 / 30 gives 34.
        uint32_t product = static_cast<uint32_t>(moveDist) * static_cast<uint32_t>(dest - start);
        return start + static_cast<int32_t>(product) / m_DestDist;
    };
    // ChangePos runs the attack script and may stop the object, so the destination is read before
    // the call.
    int32_t destX = m_DestPosX;
    int32_t destY = m_DestPosY;
    ChangePos(along(m_StartPosX, destX), along(m_StartPosY, destY));
    // A script may have ended or deleted the object during the hit.
    if (!IsEmpty() && m_PosX == destX && m_PosY == destY) {
        ChangePos(destX, destY);
        StopMove();
    }
}

void GameFlyObj::ChangePos(int x, int y) {
    SetPos(x, y);
    LogNotice("GameFlyObj ID = %d,ChangePos (%d, %d)", GetID(), x, y);
    // Only this position's new hits go to the script: the list is emptied, and m_HitSet leaves out
    // objects collected at earlier positions.
    m_AttackList.clear();
    CollectAttackObj(x, y);
    int size = GetSize();
    if (size > 0) {
        // The square around the centre is clipped at 0 and trimmed by distance to the cells within
        // size. The centre comes up again, but m_HitSet keeps its objects from being added twice.
        for (int i = std::max(0, x - size); i <= x + size; ++i)
            for (int j = std::max(0, y - size); j <= y + size; ++j)
                if (IsValidPos(i, j) && PointDistance(i, j, x, y) <= size)
                    CollectAttackObj(i, j);
    }
    OnCollisionAttack();
    // A dead object is skipped by later UpdatePos calls.
    if (IsDisapperaredOnHit() && !m_AttackList.empty()) {
        StopMove();
        m_IsAlive = 0;
    }
}

int GameFlyObj::CollectAttackObj(int x, int y) {
    IWorldCopy* world = GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    CGameMapObj* cell = map ? map->GetPosObj(x, y) : nullptr;
    if (!cell)
        return 0;
    GameObj* owner = m_Owner.Get();
    // The count returned covers every object in the cell, the owner and earlier hits included.
    int count = cell->GetObjCount();
    for (int i = 0; i < count; ++i) {
        GameObj* obj = cell->GetObjByIndex(i);
        if (!obj || (owner && obj->GetUID() == owner->GetUID()))
            continue;
        // AddEx fails for a UID already in the set, so an object enters the attack list only once.
        if (m_HitSet.AddEx(obj->GetUID(), obj)) {
            m_AttackList.push_back(std::make_unique<ScriptRef<GameObj>>());
            m_AttackList.back()->Bind(obj, obj->GetScriptTarget());
        }
    }
    return count;
}

void GameFlyObj::OnCollisionAttack() {
    if (m_AttackList.empty() || IsEmpty())
        return;
    switch (CallScript(FlyObjScript::Attack, GetID())) {
    case ClassScriptCall::Missing:
        LogError("GameFlyObj::OnCollisionAttack   FlyObjAttack scriptInfo is Null!");
        break;
    case ClassScriptCall::Failed:
        LogError("GameFlyObj::OnCollisionAttack RunFunc FlyObjAttack Fail!");
        break;
    case ClassScriptCall::Done:
        break;
    }
}

void GameFlyObj::OnStopMove() {
    LogNotice("GameFlyObj::OnStopMove   (%d , %d)", m_PosX, m_PosY);
    if (IsBombOnArrive() && !IsEmpty()) {
        switch (CallScript(FlyObjScript::BombOnArrive, GetID())) {
        // A missing script returns before the state below is reset, while a failed one still
        // resets it.
        case ClassScriptCall::Missing:
            LogError("GameFlyObj::OnStopMove   FlyObjBombOnArrive scriptInfo is Null!");
            return;
        case ClassScriptCall::Failed:
            LogError("GameFlyObj::OnStopMove RunFunc FlyObjAttack Fail!");
            break;
        case ClassScriptCall::Done:
            break;
        }
    }
    m_IsMoving = 0;
    m_IsAlive = 0;
    m_StartPosX = m_StartPosY = 0;
    m_DestPosX = m_DestPosY = 0;
}

void GameFlyObj::Clear() {
    m_Owner.Reset();
    m_Type = nullptr;
    m_FlyInterface.Reset();
    m_CollideCnt = 0;
    // Clear marks the positions with -1, whereas OnStopMove sets the start and destination to 0.
    m_StartPosX = m_StartPosY = m_DestPosX = m_DestPosY = m_PosX = m_PosY = -1;
    m_DestDist = 0;
    m_IsMoving = 0;
    m_IsAlive = 0;
    m_MoveStartTick = 0;
    m_HitSet.Clear();
    m_AttackList.clear();
    GameObj::Clear();
}
