/*
 * Keeps one player's trade offer as a row of slots holding pack indexes, with -1 marking an empty
 * slot, plus four money amounts and a count of items put in. SetTradeListCount sizes the row.
 * AddItem fills the first empty slot. DeleteByIndex empties one slot and sends the slot-cleared
 * record to the partner and then the owner. Clear empties the slots and zeroes the money and
 * count; Reset also drops the slots, expires the script target and releases the view.
 */
#include "GameLogic/GameWorld/Player/TradeList.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>

namespace {
// The slot-cleared record carries the slot in one byte: more slots could not be told apart.
constexpr int kMaxTradeSlots = 256;
} // namespace

TradeList::~TradeList() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void TradeList::SetTradeListCount(int count) {
    if (count < 0 || count > kMaxTradeSlots) {
        LogError("TradeList::SetTradeListCount count = %d out of range, kept within 0 .. %d", count,
                 kMaxTradeSlots);
        // For example, 300 becomes 256 and -5 becomes 0, so every slot index fits the one-byte
        // field of the slot-cleared record.
        count = std::clamp(count, 0, kMaxTradeSlots);
    }
    m_Slots.assign(static_cast<size_t>(count), -1);
}

bool TradeList::AddItem(int index) {
    if (index < 0 || std::find(m_Slots.begin(), m_Slots.end(), index) != m_Slots.end())
        return false;
    const auto empty = std::find(m_Slots.begin(), m_Slots.end(), -1);
    if (empty == m_Slots.end())
        return false;
    *empty = index;
    ++m_PutInCount;
    return true;
}

void TradeList::Clear() {
    std::fill(m_Slots.begin(), m_Slots.end(), -1);
    SetMoney(0, 0, 0, 0);
    m_PutInCount = 0;
}

bool TradeList::DeleteByIndex(int index) {
    if (index < 0 || index >= GetTradeItemCount())
        return false;
    int32_t& slot = m_Slots[static_cast<size_t>(index)];
    // The put-in count drops only when the slot held an index, so deleting the same slot twice
    // lowers it once.
    if (slot != -1)
        --m_PutInCount;
    slot = -1;
    // The slot is already empty by now, so a false answer here still leaves the slot cleared.
    Player* partner = m_Owner->GetActionPlayer();
    if (partner == nullptr)
        return false;
    tagTradeItemDelete record;
    record.PlayerID = static_cast<uint32_t>(m_Owner->GetID());
    record.Index = static_cast<uint8_t>(index);
    SendRecord(*partner, record, pskClient);
    SendRecord(*m_Owner, record, pskClient);
    return true;
}

int TradeList::GetTradeItem(int index) const {
    return index < 0 || index >= GetTradeItemCount() ? -1 : m_Slots[static_cast<size_t>(index)];
}

void TradeList::SetMoney(uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper) {
    m_Gold = gold;
    m_GoldPaper = goldPaper;
    m_Silver = silver;
    m_SilverPaper = silverPaper;
}

void TradeList::Reset() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    m_Slots.clear();
    SetMoney(0, 0, 0, 0);
    m_PutInCount = 0;
}
