#pragma once
#include "GameLogic/GameWorld/World/GameObj.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <memory>
#include <vector>

class IPY_GameFlyObj;
class IPY_VornFlyObjType;

// A projectile the scripts launch in a world copy. It flies a straight line by elapsed time, collects
// the objects within its size around every tile it is placed on (each once per flight) and hands the
// hits and its arrival to the class scripts "FlyObjAttack" and "FlyObjBombOnArrive". It never joins
// the grid, so nobody sees it.
class GameFlyObj final : public GameObj {
public:
    GameFlyObj();
    ~GameFlyObj() override;

    void OnStartMove() override { m_IsMoving = 1; }
    void OnStopMove() override;
    bool Move(int x, int y) override;
    int GetSpeed() override;
    void Clear() override;
    int GetPosX() override { return m_PosX; }
    int GetPosY() override { return m_PosY; }
    int GetDestPosX() override { return m_DestPosX; }
    int GetDestPosY() override { return m_DestPosY; }
    void SetDestPos(int x, int y) override;
    int GetStartPosX() override { return m_StartPosX; }
    int GetStartPosY() override { return m_StartPosY; }
    void ChangePos(int x, int y) override;
    int GetGameObjType() override;
    bool IsEmpty() override { return GetID() == 0; }
    bool IsMoving() override { return m_IsMoving != 0; }
    bool IsAlive() override { return m_IsAlive != 0; }

    uint32_t GetTypeID();
    uint16_t GetSize();
    bool IsBombOnArrive();
    bool IsDisapperaredOnHit();
    void SetBaseInfo(IPY_VornFlyObjType* type) { m_Type = type; }
    bool SetBaseInfoByTypeID(uint32_t typeID);
    // Null once the owner was cleared, reused or freed.
    GameObj* GetOwner() { return m_Owner.Get(); }
    void SetOwner(GameObj* owner);
    void SetCollodeCnt(int count) { m_CollideCnt = count; }
    int GetCollideCnt() const { return m_CollideCnt; }
    void SetStartPos(int x, int y);
    void SetPos(int x, int y);
    void SetIsAlive(bool flag) { m_IsAlive = flag ? 1 : 0; }
    void UpdatePos(uint32_t tick);
    int CollectAttackObj(int x, int y);
    void OnCollisionAttack();
    uint32_t GetUserData() const { return m_UserData; }
    void SetUserData(uint32_t value) { m_UserData = value; }
    // Null out of range, and for an object that was cleared, reused or freed since the hit.
    GameObj* GetAttactObjByIndex(int index) const;
    int GetAttactListCount() const { return static_cast<int>(m_AttackList.size()); }
    int GetFlyDestDist() const { return m_DestDist; }

    // The object's own view, made on the first request (defined with the view). Clearing the
    // object makes every view of it stale.
    IPY_GameFlyObj* GetInterface();

private:
    // Objects are held through their anchors: a script may read them frames after the hit.
    ScriptRef<GameObj> m_Owner;
    IPY_VornFlyObjType* m_Type = nullptr;
    ScriptViewSlot<ScriptViewBase> m_FlyInterface;
    int32_t m_CollideCnt = 0;
    int32_t m_StartPosX = -1;
    int32_t m_StartPosY = -1;
    int32_t m_DestPosX = -1;
    int32_t m_DestPosY = -1;
    int32_t m_PosX = -1;
    int32_t m_PosY = -1;
    int32_t m_DestDist = 0;
    uint8_t m_IsMoving = 0;
    uint8_t m_IsAlive = 0;
    uint32_t m_MoveStartTick = 0;
    AIndexListPro<uint32_t, GameObj> m_HitSet;
    std::vector<std::unique_ptr<ScriptRef<GameObj>>> m_AttackList;
    uint32_t m_UserData = 0;
};
