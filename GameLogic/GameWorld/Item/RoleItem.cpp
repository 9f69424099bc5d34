/*
 * Keeps a player's pack slots, their packs and the manager of all packs, and sends the owning
 * player a record for each change. A RoleItem holds at most one SingleItem and sets itself as that
 * item's holder. Moving an item to a slot first makes the previous slot let go of it and takes it
 * off any ground item. Setters change the item and then resync the slot. RoleItemManager builds
 * the packs from the item settings, loads and saves their items, and keeps the raw records a login
 * could not place so they are written back unchanged.
 */
#include "GameLogic/GameWorld/Item/RoleItem.h"

#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kSourceFile = "GameLogic/GameWorld/Item/RoleItem";

// File name and line, for log lines about a missing owner player.
std::string SourcePosition(int line) { return FormatText("%s : %d", kSourceFile, line); }

template <class TRecord> void SendRecord(IPlayerObj* player, TRecord& record) {
    const char* data = record.GetBuffer();
    // Sends the record's serialized buffer as is, so the record must already be filled.
    player->SendToClient(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(record.GetLength()));
}

// A record about one slot opens with the slot's pack and place.
template <class TRecord>
void SendSlotRecord(IPlayerObj* player, TRecord& record, int placeType, int placeIndex) {
    // Both are narrowed to one byte, so pack types and places above 255 wrap.
    record.PackType = static_cast<uint8_t>(placeType);
    record.ItemPlaceIndex = static_cast<uint8_t>(placeIndex);
    SendRecord(player, record);
}

// The owner's player: none, not a player or not found answer null; the missing cases are logged.
IPlayerObj* OwnerPlayer(GameObj* owner, int line) {
    if (owner == nullptr) {
        ObjLogError(0, 0, "%s", SourcePosition(line).c_str());
        return nullptr;
    }
    // An owner that is not a player is not an error and is not logged; such slots simply send
    // nothing.
    if (owner->GetGameObjType() != gotPlayer)
        return nullptr;
    // Found through the object environment by index; a failed lookup is logged with the owner's
    // index and id.
    IPlayerObj* player = GetGameObjEnv().FindPlayerByIndex(owner->GetIndex());
    if (player == nullptr)
        ObjLogError(owner->GetIndex(), owner->GetID(), "%s", SourcePosition(line).c_str());
    return player;
}

// The item values of a slot refresh, shared by 7/4 and the entries of 7/37.
template <class TRecord> void FillItemValues(TRecord& record, SingleItem* item) {
    // Dereferences the item's record, so only items that have one may be passed, as both callers
    // check.
    record.ItemTypeID = static_cast<uint32_t>(item->GetRoleItem()->ItemTypeID);
    record.IsLocked = static_cast<uint8_t>(item->GetIsLocked());
    record.Count = static_cast<uint16_t>(item->GetCount());
    record.IsBind = static_cast<uint8_t>(item->GetIsBind());
    record.GearScore = item->GetGearScore();
    record.RemainHour = static_cast<uint32_t>(item->GetRemainHour());
    record.IsSuite = item->GetIsSuite() ? 1 : 0;
    record.SetUserData(item->GetUserData());
    // Copies exactly the record's GUID width from the item's record.
    std::memcpy(record.GUID, item->GetRoleItem()->ItemGUID, sizeof(record.GUID));
}
} // namespace

// ---- RoleItem

RoleItem::RoleItem(GameObj* owner, int placeType, int placeIndex, RoleItemClearHandler onClear)
    : m_Owner(owner), m_ItemPlaceType(static_cast<uint16_t>(placeType)),
      m_ItemPlaceIndex(static_cast<uint16_t>(placeIndex)), m_OnClear(std::move(onClear)) {}

// Script views expire before the item is let go, so scripts cannot reach a slot being destroyed.
// Release only drops the holder link and never clears the item.
RoleItem::~RoleItem() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    Release();
}

// For the same item nothing changes, so a re-assign keeps the holder link. The old item's holder
// is reset only if it still points here, so an item already moved to another slot keeps that slot
// as its holder.
void RoleItem::Hold(SingleItem* item) {
    if (m_Item == item)
        return;
    if (m_Item != nullptr && m_Item->GetHolder() == this)
        m_Item->SetHolder(nullptr);
    m_Item = item;
    if (m_Item != nullptr)
        m_Item->SetHolder(this);
}

void RoleItem::Release() { Hold(nullptr); }

// 0 when the slot has no owner.
int RoleItem::GetPlayerID() { return m_Owner ? m_Owner->GetID() : 0; }

IPlayerObj* RoleItem::GetOwnerPlayer(int line) { return OwnerPlayer(m_Owner, line); }

// Place type 0 marks a slot outside any pack, and nothing is sent for it. An empty slot, or one
// whose item has no record, sends a clear record; otherwise the full item values are sent. flag
// reaches only the clear record.
void RoleItem::SyncSlot(int flag) {
    if (m_ItemPlaceType == 0)
        return;
    IPlayerObj* player = GetOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    if (m_Item == nullptr || m_Item->GetRoleItem() == nullptr) {
        tagItemClear clear;
        clear.SyncFlag = static_cast<uint8_t>(flag);
        SendSlotRecord(player, clear, m_ItemPlaceType, m_ItemPlaceIndex);
        return;
    }
    tagRolePackRefresh refresh;
    FillItemValues(refresh, m_Item);
    SendSlotRecord(player, refresh, m_ItemPlaceType, m_ItemPlaceIndex);
}

// A non-null item gets this slot's player id, place type and place index after the holder changes.
// With sync false, as when loading, nothing is sent.
void RoleItem::AssignItem(SingleItem* item, bool sync) {
    // An item another slot holds moves here: it is never held, saved or cleared twice.
    RoleItem* previous = item ? item->GetHolder() : nullptr;
    if (previous != nullptr && previous != this) {
        previous->Release();
        // The old slot tells its client it is now empty, with flag 1.
        previous->SyncSlot(1);
    }
    // An item still lying on the ground is taken off it, as a pickup takes it: the ground item's
    // removal or expiry then clears nothing of the pack.
    if (MapItem* ground = item ? item->GetGroundHolder() : nullptr)
        ground->SetDropItem(nullptr);
    Hold(item);
    if (sync)
        SyncSlot(1);
    // With a null item the slot is just emptied, and the synced clear record is all that happens.
    if (m_Item == nullptr)
        return;
    m_Item->SetPlayerID(GetPlayerID());
    m_Item->SetItemPlaceType(m_ItemPlaceType);
    m_Item->SetItemPlaceIndex(m_ItemPlaceIndex);
}

// Moves only from a filled other slot into this empty one; otherwise it returns false and nothing
// changes.
bool RoleItem::PutIn(RoleItem* other) {
    if (other == nullptr || other == this || m_Item != nullptr || other->m_Item == nullptr)
        return false;
    SingleItem* moved = other->m_Item;
    // The source lets go first: the item is never held by two slots.
    other->Release();
    // AssignItem finds no previous holder because other has already let go, so other's sync is
    // sent here instead.
    AssignItem(moved, true);
    other->SyncSlot(1);
    return true;
}

bool RoleItem::Switch(RoleItem* other) {
    if (other == nullptr)
        return false;
    // Switching with itself resends the slot and rewrites the item's place.
    if (other == this) {
        AssignItem(m_Item, true);
        return true;
    }
    SingleItem* mine = m_Item;
    SingleItem* theirs = other->m_Item;
    // Both slots let go first. If this slot still held mine, other->AssignItem(mine) would release
    // this slot, which by then holds theirs.
    Release();
    other->Release();
    AssignItem(theirs, true);
    other->AssignItem(mine, true);
    return true;
}

// Lets go of the item without clearing it and sends a clear record with flag 0.
void RoleItem::Wipe() {
    Release();
    SyncSlot(0);
}

// Clearing is left to the handler the slot was made with. The manager's packs pass DeleteItem,
// which clears the item and syncs the slot.
void RoleItem::Clear() {
    if (m_OnClear)
        m_OnClear(this);
}

void RoleItem::SetCount(int count) {
    if (m_Item == nullptr) {
        ObjLogError(m_Owner ? m_Owner->GetIndex() : 0, GetPlayerID(),
                    "m_Item = NULL!m_ItemPlaceType = %d, m_ItemPlaceIndex=%d", m_ItemPlaceType, m_ItemPlaceIndex);
        return;
    }
    // A zero or negative count clears the slot through the handler instead of being stored.
    if (count <= 0) {
        Clear();
        return;
    }
    m_Item->SetCount(count);
    IPlayerObj* player = GetOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    // Only the count is sent, narrowed to 16 bits, so counts above 65535 wrap on the client.
    tagItemCountRefresh refresh;
    refresh.Count = static_cast<uint16_t>(count);
    SendSlotRecord(player, refresh, m_ItemPlaceType, m_ItemPlaceIndex);
}

void RoleItem::SetIsLocked(bool flag) {
    if (m_Item == nullptr)
        return;
    m_Item->SetIsLocked(flag ? 1 : 0);
    IPlayerObj* player = GetOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    tagItemLockState state;
    state.IsLocked = flag ? 1 : 0;
    SendSlotRecord(player, state, m_ItemPlaceType, m_ItemPlaceIndex);
}

void RoleItem::SetRemainHour(int hours) {
    if (m_Item == nullptr)
        return;
    m_Item->SetRemainHour(hours);
    IPlayerObj* player = GetOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    tagItemRemainHour remain;
    remain.RemainHour = static_cast<uint32_t>(hours);
    SendSlotRecord(player, remain, m_ItemPlaceType, m_ItemPlaceIndex);
}

// The resync is sent before the field changes, so it is addressed to the old place type. An empty
// slot only changes the field.
void RoleItem::SetItemPlaceType(int type) {
    if (m_Item != nullptr) {
        m_Item->SetItemPlaceType(type);
        SyncSlot(0);
    }
    m_ItemPlaceType = static_cast<uint16_t>(type);
}

void RoleItem::SetItemPlaceIndex(int index) {
    if (m_Item != nullptr) {
        m_Item->SetItemPlaceIndex(index);
        SyncSlot(0);
    }
    m_ItemPlaceIndex = static_cast<uint16_t>(index);
}

// The setters from here on change the item and then resend the whole slot with flag 0; an empty
// slot is left alone.
void RoleItem::SetIsBind(int flag) {
    if (m_Item == nullptr)
        return;
    m_Item->SetIsBind(flag);
    SyncSlot(0);
}

void RoleItem::SetGearScore(uint32_t value) {
    if (m_Item == nullptr)
        return;
    m_Item->SetGearScore(value);
    SyncSlot(0);
}

void RoleItem::SetIsSuite(bool flag) {
    if (m_Item == nullptr)
        return;
    m_Item->SetIsSuite(flag);
    SyncSlot(0);
}

void RoleItem::SetUserAttr(int key, int value) {
    if (m_Item == nullptr)
        return;
    m_Item->SetUserAttr(key, value);
    SyncSlot(0);
}

void RoleItem::ClearUserAttr(int key) {
    if (m_Item == nullptr)
        return;
    m_Item->ClearUserAttr(key);
    SyncSlot(0);
}

// Sends only when the item reports success.
bool RoleItem::AddUserAttr(int key, int value) {
    if (m_Item == nullptr || !m_Item->AddUserAttr(key, value))
        return false;
    SyncSlot(0);
    return true;
}

bool RoleItem::DelUserAttr(int key, int value) {
    if (m_Item == nullptr || !m_Item->DelUserAttr(key, value))
        return false;
    SyncSlot(0);
    return true;
}

bool RoleItem::UpdataUserAttrByIndex(int key, int index, int value) {
    if (m_Item == nullptr || !m_Item->UpdataUserAttrByIndex(key, index, value))
        return false;
    SyncSlot(0);
    return true;
}

void RoleItem::SetPlayerID(int id) {
    if (m_Item)
        m_Item->SetPlayerID(id);
}

void RoleItem::SetGUID(const std::string& guid) {
    if (m_Item)
        m_Item->SetGUID(guid);
}

void RoleItem::SetCreateTime(const std::string& text) {
    if (m_Item)
        m_Item->SetCreateTime(text);
}

bool RoleItem::GetIsLocked() { return m_Item != nullptr && m_Item->GetIsLocked() != 0; }

// Empty text for an empty slot; otherwise the item's save bytes in Base64.
std::string RoleItem::GetB64ItemData() {
    if (m_Item == nullptr)
        return {};
    return Base64Encode(m_Item->GetSaveData());
}

// Each listed query answers 0 for an empty slot.
#define ROLE_ITEM_INT_QUERY(name)                                                                       \
    int RoleItem::Get##name() { return m_Item ? static_cast<int>(m_Item->Get##name()) : 0; }
ROLE_ITEM_INT_QUERIES(ROLE_ITEM_INT_QUERY)
#undef ROLE_ITEM_INT_QUERY
IPY_VornEffect* RoleItem::GetEffectByIndex(int index) { return m_Item ? m_Item->GetEffectByIndex(index) : nullptr; }
int RoleItem::JobCanUse(int job) { return m_Item ? m_Item->JobCanUse(job) : 0; }
int RoleItem::GetAddSkill(int index) { return m_Item ? m_Item->GetAddSkill(index) : 0; }
int RoleItem::IsBothHands() { return m_Item ? m_Item->IsBothHands() : 0; }
bool RoleItem::GetIsSuite() { return m_Item != nullptr && m_Item->GetIsSuite(); }
std::string RoleItem::GetName() { return m_Item ? m_Item->GetName() : std::string(); }
std::string RoleItem::GetGUID() { return m_Item ? m_Item->GetGUID() : std::string(); }
std::string RoleItem::GetCreateTime() { return m_Item ? m_Item->GetCreateTime() : std::string(); }
std::string RoleItem::GetUserData() { return m_Item ? m_Item->GetUserData() : std::string(); }
int RoleItem::GetUserAttr(int key) { return m_Item ? m_Item->GetUserAttr(key) : 0; }
int RoleItem::GetUserAttrCount(int key) { return m_Item ? m_Item->GetUserAttrCount(key) : 0; }
int RoleItem::GetUserAttrByIndex(int key, int index) { return m_Item ? m_Item->GetUserAttrByIndex(key, index) : 0; }

// ---- RolePack

RolePack::RolePack(GameObj* owner, int packType, RoleItemClearHandler onClear)
    : m_Owner(owner), m_PackType(packType), m_OnClear(std::move(onClear)) {}

// Expires only the pack's own script views; the slots are not touched here.
RolePack::~RolePack() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

IPlayerObj* RolePack::FindOwnerPlayer(int line) { return OwnerPlayer(m_Owner, line); }

// Rebuilds count slots numbered from 0, each sharing the pack's clear handler. The usable count
// restarts at 0.
void RolePack::InitItems(int count) {
    m_Count = 0;
    m_Items.Clear();
    for (int i = 0; i < count; ++i)
        m_Items.Add(new RoleItem(m_Owner, m_PackType, i, m_OnClear));
}

// Capped at GetMaxCount(): with a max of 36, SetCount(50) gives 36.
void RolePack::SetCount(int count) { m_Count = std::min(count, GetMaxCount()); }

// A bad range only draws a warning. Slots from max(first, 0) through last, stopping below
// GetMaxCount(), still let go without their items being cleared, and the client gets the range as
// given.
void RolePack::WipePack(int first, int last) {
    if (first < 0 || first > last || last >= m_Count)
        LogWarning("Valid ItemIndex: ItemCount = %d, nItemBeginIndex = %d, nItemEndIndex = %d", m_Count, first,
                   last);
    for (int i = std::max(first, 0); i <= last && i < GetMaxCount(); ++i)
        m_Items.GetAt(i)->Release();
    IPlayerObj* player = FindOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    tagPackWipe wipe;
    wipe.PackType = static_cast<uint8_t>(m_PackType);
    wipe.FromIndex = static_cast<uint16_t>(first);
    wipe.ToIndex = static_cast<uint16_t>(last);
    SendRecord(player, wipe);
}

// Unlike WipePack, this also clears every slot's item, and it sends nothing.
void RolePack::Clear() {
    m_Count = 0;
    for (int i = 0; i < m_Items.Count(); ++i) {
        RoleItem* slot = m_Items.GetAt(i);
        if (SingleItem* item = slot->GetItem()) {
            // Released before Clear, so the item no longer names this slot as holder when it is
            // emptied.
            slot->Release();
            item->Clear();
        }
    }
}

void RolePack::ExpireScriptViews() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    for (int i = 0; i < m_Items.Count(); ++i)
        m_Items.GetAt(i)->ExpireScriptViews();
}

// Only slots below the usable count that hold an item with a record go into the list. Each entry
// takes its place index from the item, and Count is the number of entries.
void RolePack::Sync_Refresh() {
    IPlayerObj* player = FindOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    tagRolePackRefreshEx refresh;
    refresh.PackType = static_cast<uint8_t>(m_PackType);
    for (int i = 0; i < m_Count; ++i) {
        SingleItem* item = m_Items.GetAt(i)->GetItem();
        if (item == nullptr || item->GetRoleItem() == nullptr)
            continue;
        tagRoleItemRefresh entry;
        entry.ItemPlaceIndex = static_cast<uint8_t>(item->GetItemPlaceIndex());
        FillItemValues(entry, item);
        refresh.Items.push_back(std::move(entry));
    }
    refresh.Count = static_cast<uint16_t>(refresh.Items.size());
    SendRecord(player, refresh);
}

void RolePack::Sync_PackCanUseCount() {
    IPlayerObj* player = FindOwnerPlayer(__LINE__);
    if (player == nullptr)
        return;
    tagPackCanUseCount count;
    count.PackType = static_cast<uint8_t>(m_PackType);
    count.CanUseCount = static_cast<uint16_t>(m_Count);
    SendRecord(player, count);
}

// ---- RoleItemManager

namespace {
// Ends each refusal line of the item list read: the record is not lost.
constexpr const char* kKeptNote = " (the record is kept and saved back unchanged)";
} // namespace

RoleItemManager::RoleItemManager(GameObj* owner) : m_Owner(owner) {}

RoleItemManager::~RoleItemManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

// The pack settings decide the layout: PackTypeCnt packs, with pack i sized by PackCnt%02d, so
// pack 3 reads PackCnt03. Packs are appended after any that exist, and m_Configured records every
// pack's max count for Clear to restore.
void RoleItemManager::Init() {
    IItemEnv& env = GetItemEnv();
    const int typeCount = env.GetPackSetting("PackTypeCnt");
    if (typeCount <= 0) {
        ObjLogError(m_Owner ? m_Owner->GetIndex() : 0, m_Owner ? m_Owner->GetID() : 0,
                    "RoleItemManager::Init, PackTypeCnt ==0 ,Please Check the Cofig for PackCount");
        return;
    }
    const int first = m_Packs.Count();
    InitPackType(typeCount);
    for (int i = 0; i < typeCount; ++i)
        m_Packs.GetAt(first + i)->InitItems(env.GetPackSetting(FormatText("PackCnt%02d", i)));
    m_Configured.clear();
    for (int i = 0; i < m_Packs.Count(); ++i)
        m_Configured.push_back(m_Packs.GetAt(i)->GetMaxCount());
}

void RoleItemManager::InitPackType(int count) {
    for (int i = 0; i < count; ++i)
        m_Packs.Add(new RolePack(m_Owner, i, [this](RoleItem* slot) { return DeleteItem(slot); }));
}

// Returns false for no slot or an empty one. Otherwise it releases before clearing, then tells the
// client the slot is empty.
bool RoleItemManager::DeleteItem(RoleItem* slot) {
    if (slot == nullptr || slot->GetItem() == nullptr)
        return false;
    SingleItem* item = slot->GetItem();
    slot->Release();
    item->Clear();
    slot->SyncSlot(0);
    return true;
}

// Packs below kFirstSavedPack are never written.
std::string RoleItemManager::GetSaveData() {
    // The count goes in front once the items are counted; the records are written after it directly.
    std::string out(4, '\0');
    uint32_t count = 0;
    for (int type = kFirstSavedPack; type < m_Packs.Count(); ++type) {
        RolePack* pack = m_Packs.GetAt(type);
        for (int i = 0; i < pack->GetMaxCount(); ++i) {
            SingleItem* item = pack->GetAt(i)->GetItem();
            if (item == nullptr || item->GetRoleItem() == nullptr)
                continue;
            item->AppendSaveData(out);
            ++count;
        }
    }
    // What a login could not place goes back as it came, so that a map configured otherwise finds it.
    out += m_Kept;
    count += m_KeptCount;
    // The cursor starts at 0, so the total overwrites the four zero bytes reserved at the front;
    // for example, 5 placed items and 2 kept records write 7.
    int cursor = 0;
    WriteDWordAt(out.data(), cursor, count);
    return out;
}

// Reads up to count records from data and returns how many were placed. Every record refused for a
// missing type, an unsaved pack, a bad or filled slot, or a failed creation is kept raw for the
// next save. A record that cannot be measured or read ends the loop, and what follows it is
// neither placed nor kept.
int RoleItemManager::LoadSaveData(const char* data, int length, uint32_t count) {
    const int id = m_Owner ? m_Owner->GetID() : 0;
    const int index = m_Owner ? m_Owner->GetIndex() : 0;
    ItemFactory* factory = GetItemEnv().GetItemFactory();
    // Records kept by an earlier load are dropped, so a reload does not save them twice.
    ClearKept();
    int placed = 0;
    int at = 0;
    for (uint32_t n = 0; n < count && at < length; ++n) {
        // Each record on its own bytes: the frame walked the list, so only a damaged list ends here.
        const int used = tagRoleItem::MeasureLength(data + at, length - at);
        tagRoleItem record;
        if (used == 0 || record.ReadData(data + at, used) == 0)
            break;
        // Hex of everything left from this record on, built only when a log line needs it.
        auto rest = [&] { return HexDump(data + at, static_cast<size_t>(length - at)); };
        const char* entry = data + at;
        const int entryLength = used;
        if (GetItemEnv().FindItemData(static_cast<int>(record.ItemTypeID)) == nullptr) {
            ObjLogError(index, id, "role %d item %d Not Exist!%s", id, static_cast<int>(record.ItemTypeID), kKeptNote);
            Keep(entry, entryLength);
            at += used;
            continue;
        }
        // A pack the save does not write is one this map cannot keep: placed there, the item would
        // be gone at the next save.
        RolePack* pack = record.ItemPlaceType >= kFirstSavedPack ? GetPack(record.ItemPlaceType) : nullptr;
        if (pack == nullptr) {
            ObjLogError(index, id, "%d Player::ReadInitData , 人物物品出错! : %s%s", id, rest().c_str(), kKeptNote);
            Keep(entry, entryLength);
            at += used;
            continue;
        }
        RoleItem* slot = pack->GetAt(record.ItemPlaceIndex);
        // A second record for a filled slot would push the first item out of every list: refused.
        if (slot == nullptr || !slot->IsEmpty()) {
            ObjLogError(index, id,
                        "%d Player::ReadInitData roleItem, 人物物品出错! curItem.ItemPlaceIndex = %d ,RolePackType = %d "
                        "rolePack->GetCount() = %d, rolePack->GetMaxCount() = %d,: %s%s",
                        id, record.ItemPlaceIndex, record.ItemPlaceType, pack->GetCount(), pack->GetMaxCount(),
                        rest().c_str(), kKeptNote);
            Keep(entry, entryLength);
            at += used;
            continue;
        }
        // The item is built from this record's bytes alone, not from the parsed copy.
        SingleItem* item = factory ? factory->CreateItemFromRecord(entry, entryLength) : nullptr;
        if (item == nullptr) {
            ObjLogError(index, id, "%d Player::ReadInitData CreateItem, 人物物品出错! : %s%s", id, rest().c_str(),
                        kKeptNote);
            Keep(entry, entryLength);
            at += used;
            continue;
        }
        // Nothing is sent to the client while loading; the slot takes the item and writes its
        // place back into it.
        slot->AssignItem(item, false);
        ++placed;
        at += used;
    }
    return placed;
}

// Every slot's item is cleared and every kept record dropped before the packs are trimmed, so
// removed packs hold nothing.
void RoleItemManager::Clear() {
    for (int i = 0; i < m_Packs.Count(); ++i)
        m_Packs.GetAt(i)->Clear();
    ClearKept();
    // Packs a script added, and slot counts it changed, would reach the next player of the pool
    // entry: the packs go back to the configured ones.
    while (m_Packs.Count() > static_cast<int>(m_Configured.size()))
        m_Packs.Delete(m_Packs.Count() - 1);
    for (int i = 0; i < m_Packs.Count(); ++i)
        if (RolePack* pack = m_Packs.GetAt(i); pack->GetMaxCount() != m_Configured[static_cast<size_t>(i)])
            pack->InitItems(m_Configured[static_cast<size_t>(i)]);
}

// Looks at every pack, including those the save skips, then at the kept records.
bool RoleItemManager::HoldsGUID(const std::string& guid) {
    for (int type = 0; type < m_Packs.Count(); ++type) {
        RolePack* pack = m_Packs.GetAt(type);
        for (int i = 0; i < pack->GetMaxCount(); ++i) {
            SingleItem* item = pack->GetAt(i)->GetItem();
            if (item != nullptr && item->GetGUID() == guid)
                return true;
        }
    }
    // Each kept record opens with its GUID field.
    for (size_t at = 0, n = 0; n < m_KeptCount && at < m_Kept.size(); ++n) {
        const char* record = m_Kept.data() + at;
        const size_t left = m_Kept.size() - at;
        const int used = tagRoleItem::MeasureLength(record, static_cast<int>(left));
        if (used <= 0)
            break;
        // The GUID is read up to its field width or the first zero byte, never past the end of the
        // buffer.
        const size_t width = std::min<size_t>(tagRoleItem::GUID_LENGTH, left);
        if (std::string(record, strnlen(record, width)) == guid)
            return true;
        at += static_cast<size_t>(used);
    }
    return false;
}

// The record is appended byte for byte. The count tracks how many such records m_Kept holds, for
// the save header and for HoldsGUID.
void RoleItemManager::Keep(const char* record, int length) {
    m_Kept.append(record, static_cast<size_t>(length));
    ++m_KeptCount;
}

void RoleItemManager::ClearKept() {
    m_Kept.clear();
    // The memory is given back, not just emptied.
    m_Kept.shrink_to_fit();
    m_KeptCount = 0;
}

// Expires the manager's views, then each pack's, which in turn expire their slots' views.
void RoleItemManager::ExpireScriptViews() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    for (int i = 0; i < m_Packs.Count(); ++i)
        m_Packs.GetAt(i)->ExpireScriptViews();
}
