#pragma once
#include "GameLogic/GameWorld/NPC/SummonNPC.h"

#include <cstdint>
#include <string>

class IPY_Truck;
struct tagMGTruckChangeMap;

// An escort truck: a summon that stays where it is when destroyed, keeps its owner's id even when
// the owner is gone and carries money and a name of its own. Its id is the owner's id times ten, so
// a player has at most one per copy; a truck object keeps its id once used.
class Truck : public SummonNPC, public ITruckObj {
public:
    // The id of an owner's truck: the owner's id times ten in the 32 bits every truck record gives
    // it, wrapping as the peers compute it rather than overflowing.
    static int MakeTruckID(int ownerID) { return static_cast<int>(static_cast<uint32_t>(ownerID) * 10u); }

    Truck(IWorldCopy* world, NPCManager* manager);
    ~Truck() override;

    // One object, reached as an NPC, a summon and a truck by the sight code.
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override;
    int GetType() override { return GameNPC::GetType(); }
    uint32_t GetNPCTypeID() override { return GameNPC::GetNPCTypeID(); }
    uint32_t GetMaxHP() override { return GameNPC::GetMaxHP(); }
    uint32_t GetMaxHPEx() override { return GameNPC::GetMaxHPEx(); }
    uint16_t GetCurLV() override { return GameNPC::GetCurLV(); }
    uint8_t GetCountry() override { return GameNPC::GetCountry(); }
    int GetCurAction() override { return GameNPC::GetCurAction(); }
    void SetIsSeenByPlayer(bool seen) override { GameNPC::SetIsSeenByPlayer(seen); }
    void PackNPCDetail(std::string& out) override { GameNPC::PackNPCDetail(out); }
    uint16_t GetRefreshPointValue() override { return static_cast<uint16_t>(GetRefreshPointFlag()); }

    std::string GetName() override { return m_Name; }
    bool IsAlive() override { return true; }
    // Its disappearance, in the place of a plain NPC's leaving every sight.
    void LeaveAllSight() override;
    void SetDead(int value1, int value2, int value3) override;
    void SetOwner(GameObj* owner) override;
    int GetOwnerID() override { return static_cast<int>(m_OwnerID); }

    void SetOwnerID(int id) { m_OwnerID = static_cast<uint32_t>(id); }
    // The owner leaves: the truck keeps its owner's id but no pointer to the object.
    void ForgetOwner() { SummonNPC::SetOwner(nullptr); }
    uint32_t GetMoney() const { return m_Money; }
    void SetMoney(uint32_t money) { m_Money = money; }
    uint32_t GetMoneyType() const { return m_MoneyType; }
    void SetMoneyType(uint32_t type) { m_MoneyType = type; }
    uint32_t GetMode() const { return m_Mode; }
    void SetMode(uint32_t mode) { m_Mode = mode; }
    void SetName(const std::string& name) { m_Name = name; }
    int GetIsDisappear() const { return m_IsDisappear; }
    void SetIsDisappear(int flag) { m_IsDisappear = static_cast<uint8_t>(flag); }
    uint32_t GetLastUnderAttackNotifyTick() const { return m_LastUnderAttackNotifyTick; }
    void SetLastUnderAttackNotifyTick(uint32_t tick) { m_LastUnderAttackNotifyTick = tick; }

    // The truck as the remap of its owner's change of map server carries it.
    void FillChangeMapRecord(tagMGTruckChangeMap& record);

    // Reports to the GameServer, which follows every truck of the cluster: its appearance (3/1),
    // its state (3/2), a message (3/3) and the map it is on (3/5). State and message keep their low
    // 8 bits.
    void GameServer_Sync_TruckAppear();
    void GameServer_Sync_TruckState(int state);
    void GameServer_TruckMsg(int msg);
    void GameServer_Sync_TruckMapID();

    IPY_Truck* GetInterface();

protected:
    // Out of the copy's truck and NPC indexes; the truck keeps its id.
    void LeaveManager() override;

private:
    void ResetTruck();

    uint32_t m_OwnerID = 0;
    uint32_t m_LastUnderAttackNotifyTick = 0;
    uint32_t m_Money = 0;
    uint32_t m_MoneyType = 0;
    ScriptViewSlot<ScriptViewBase> m_TruckInterface;
    uint32_t m_Mode = 0;
    std::string m_Name;
    uint8_t m_IsDisappear = 0;
};
