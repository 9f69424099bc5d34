#pragma once
#include <cstdint>
#include <string>

class Player;
struct tagPlayerHorseTable;

// The player's side of its escort truck, saved with the player: the truck's id, state and remaining
// escort time, the money it carries, an event id and the horse level. The truck on the map is a
// separate object (Truck) that knows its owner by id only.
class RoleTruck {
public:
    explicit RoleTruck(Player* owner) : m_Owner(owner) {}

    void Clear();
    // The save blob's horse/truck list: the count 0 alone while the player has no truck (truck id,
    // remain time and state all 0), else the count 1 and one record. The calc start time is not saved.
    std::string GetSaveData() const;
    // One record of that list, as a login reads it; the calc start time stays as it is.
    void LoadSaveData(const tagPlayerHorseTable& record);

    Player* GetOwner() const { return m_Owner; }
    int GetTruckID() const { return static_cast<int>(m_TruckID); }
    void SetTruckID(int id) { m_TruckID = static_cast<uint32_t>(id); }
    int GetHorseLV() const { return static_cast<int>(m_HorseLV); }
    void SetHorseLV(int value) { m_HorseLV = static_cast<uint32_t>(value); }
    int GetTruckRemainTime() const { return static_cast<int>(m_TruckRemainTime); }
    void SetTruckRemainTime(int value) { m_TruckRemainTime = static_cast<uint32_t>(value); }
    int GetTruckState() const { return static_cast<int>(m_TruckState); }
    void SetTruckState(int value) { m_TruckState = static_cast<uint32_t>(value); }
    int GetTruckMoney() const { return static_cast<int>(m_TruckMoney); }
    void SetTruckMoney(int value) { m_TruckMoney = static_cast<uint32_t>(value); }
    int GetTruckMoneyType() const { return static_cast<int>(m_TruckMoneyType); }
    void SetTruckMoneyType(int value) { m_TruckMoneyType = static_cast<uint32_t>(value); }
    int GetTruckCalcStartTime() const { return static_cast<int>(m_TruckCalcStartTime); }
    void SetTruckCalcStartTime(int value) { m_TruckCalcStartTime = static_cast<uint32_t>(value); }
    int GetTruckEventID() const { return static_cast<int>(m_TruckEventID); }
    void SetTruckEventID(int value) { m_TruckEventID = static_cast<uint32_t>(value); }

private:
    Player* m_Owner;
    uint32_t m_TruckID = 0;
    uint32_t m_HorseLV = 0;
    uint32_t m_TruckRemainTime = 0;
    uint32_t m_TruckState = 0;
    uint32_t m_TruckMoney = 0;
    uint32_t m_TruckMoneyType = 0;
    uint32_t m_TruckCalcStartTime = 0;
    uint32_t m_TruckEventID = 0;
};
