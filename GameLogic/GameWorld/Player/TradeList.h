#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <vector>

class IPY_TradeList;
class Player;

// One player's side of a trade: the slots offered (each the item's index in the owner's pack, -1 for
// an empty slot) and the money put in. It only names the items: they stay in their pack until the
// scripts move them with the slot operations, so a trade cut short never leaves an item in two
// places or in none.
class TradeList {
public:
    explicit TradeList(Player* owner) : m_Owner(owner) {}
    ~TradeList();
    TradeList(const TradeList&) = delete;
    TradeList& operator=(const TradeList&) = delete;

    // count empty slots; the put-in count and the money stay. A negative count gives none.
    void SetTradeListCount(int count);
    // Puts a pack index into the first empty slot. Refused (false, nothing changed): a negative
    // index, one the list already holds, or no empty slot.
    bool AddItem(int index);
    // Every slot empty, the put-in count and the money 0.
    void Clear();
    // Empties the slot and, when the owner has a trade partner, tells both (partner first); true only
    // when told. An index outside the slots answers false and changes nothing.
    bool DeleteByIndex(int index);
    int GetTradeItem(int index) const;
    int GetTradeItemCount() const { return static_cast<int>(m_Slots.size()); }
    int GetPutInCount() const { return m_PutInCount; }

    void SetGold(int value) { m_Gold = static_cast<uint32_t>(value); }
    void SetGoldPaper(int value) { m_GoldPaper = static_cast<uint32_t>(value); }
    void SetSilver(int value) { m_Silver = static_cast<uint32_t>(value); }
    void SetSilverPaper(int value) { m_SilverPaper = static_cast<uint32_t>(value); }
    uint32_t GetGold() const { return m_Gold; }
    uint32_t GetGoldPaper() const { return m_GoldPaper; }
    uint32_t GetSilver() const { return m_Silver; }
    uint32_t GetSilverPaper() const { return m_SilverPaper; }
    // The money of a lock, as the client sent it.
    void SetMoney(uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper);

    // A pooled player's list forgets its slots and money and its views go stale.
    void Reset();
    // The view, made on the first request (defined with the view).
    IPY_TradeList* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    Player* m_Owner;
    std::vector<int32_t> m_Slots;
    uint32_t m_Gold = 0;
    uint32_t m_GoldPaper = 0;
    uint32_t m_Silver = 0;
    uint32_t m_SilverPaper = 0;
    int32_t m_PutInCount = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
