/*
 * Keeps the result lines and state of an identify, gambling or stone-break action and packs them
 * into the matching client record for the owner's player. Lines are made by SetCount, filled by
 * scripts and sent by one of the Notify methods; Clear zeroes them without dropping them.
 */
#include "GameLogic/GameWorld/Item/IdentifyManager.h"

#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"

IdentifyItem::~IdentifyItem() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void IdentifyItem::Reset() {
// Every field named in IDENTIFY_ITEM_FIELDS is set to 0 through the macro, so a field added to
// that list is zeroed as well.
#define IDENTIFY_ITEM_ZERO(name) m_##name = 0;
    IDENTIFY_ITEM_FIELDS(IDENTIFY_ITEM_ZERO)
#undef IDENTIFY_ITEM_ZERO
}

IdentifyManager::IdentifyManager(GameObj* owner) : m_Owner(owner) {
    // With a null owner Clear is skipped; the members start at the same values (-1, -1, 0, 0) and
    // there are no lines yet.
    if (owner != nullptr)
        Clear();
}

IdentifyManager::~IdentifyManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void IdentifyManager::Clear() {
    m_Result = -1;
    m_IdentifyIndex = -1;
    m_IdentifyCount = 0;
    m_CanContinue = 0;
    for (int i = 0; i < m_Items.Count(); ++i)
        m_Items.GetAt(i)->Reset();
}

void IdentifyManager::ExpireScriptViews() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    // The lines are dropped before Clear, so Clear finds none to zero.
    m_Items.Clear();
    Clear();
}

void IdentifyManager::SetCount(int count) {
    // An equal count keeps the lines, their values and the state: calling SetCount(3) twice makes
    // the second call do nothing.
    if (count == m_Items.Count())
        return;
    m_Items.Clear();
    for (int i = 0; i < count; ++i)
        m_Items.Add(new IdentifyItem());
    Clear();
}

template <class TRecord> void IdentifyManager::SendToOwner(TRecord& record) {
    if (m_Owner == nullptr)
        return;
    // The owner is looked up as a player by its index; an owner with no player there gets nothing
    // sent.
    IPlayerObj* player = GetGameObjEnv().FindPlayerByIndex(m_Owner->GetIndex());
    if (player == nullptr)
        return;
    const char* data = record.GetBuffer();
    player->SendToClient(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(record.GetLength()));
}

// The line count travels in one byte, the lines in full: the record says count modulo 256.
void IdentifyManager::NotifyIdentifyResult() {
    tagIdentifyResult result;
    // The values are narrowed to one byte, so an index or result still at -1 goes out as 255.
    result.IdentifyIndex = static_cast<uint8_t>(m_IdentifyIndex);
    result.Result = static_cast<uint8_t>(m_Result);
    result.CanContinue = static_cast<uint8_t>(m_CanContinue);
    for (int i = 0; i < m_Items.Count(); ++i) {
        const IdentifyItem* line = m_Items.GetAt(i);
        tagIdentifyItem item;
        // Each field is cut to its record width, for example a SoulProperty of 70000 goes out as
        // 4464.
        item.ID = static_cast<uint32_t>(line->GetID());
        item.StarLV = static_cast<uint8_t>(line->GetStarLV());
        item.SoulProperty = static_cast<uint16_t>(line->GetSoulProperty());
        item.Property = static_cast<uint8_t>(line->GetProperty());
        item.HoleCount = static_cast<uint8_t>(line->GetHoleCount());
        result.Items.push_back(item);
    }
    SendToOwner(result);
}

namespace {
template <class TRecord, class TLine>
void FillCountLines(TRecord& record, const AList<IdentifyItem>& lines, int index, int value) {
    // Gambling and stone-break records share this shape: index, result and, per line, an ID and a
    // count.
    record.IdentifyIndex = static_cast<uint8_t>(index);
    record.Result = static_cast<uint8_t>(value);
    for (int i = 0; i < lines.Count(); ++i) {
        TLine line;
        line.ID = static_cast<uint32_t>(lines.GetAt(i)->GetID());
        // The count is cut to 16 bits.
        line.Count = static_cast<uint16_t>(lines.GetAt(i)->GetCount());
        record.Items.push_back(line);
    }
}
} // namespace

void IdentifyManager::NotifyGamblingResult() {
    tagGamblingResult result;
    FillCountLines<tagGamblingResult, tagGamblingItem>(result, m_Items, m_IdentifyIndex, m_Result);
    SendToOwner(result);
}

void IdentifyManager::NotifyStoneBreakResult() {
    tagStoneBreakResult result;
    FillCountLines<tagStoneBreakResult, tagStoneBreakItem>(result, m_Items, m_IdentifyIndex, m_Result);
    SendToOwner(result);
}
