#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "Platform/Interfaces/IGameTables.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameObj;
class IPlayerObj;
class IPY_RoleItem;
class IPY_RoleItemManager;
class IPY_RolePack;
class IPY_VornEffect;
class RoleItem;
class SingleItem;

// The held item's integer queries a slot answers, 0 for an empty slot: X(name) for Get##name.
#define ROLE_ITEM_INT_QUERIES(X)                                                                    \
    VORN_ITEM_INT_FIELDS_A(X) VORN_ITEM_INT_FIELDS_B(X) VORN_ITEM_INT_FIELDS_C(X) X(EffectCount)    \
    X(ItemTypeID) X(LV) X(Identify) X(AddSkillCount) X(Count) X(ItemPlaceType) X(ItemPlaceIndex)    \
    X(IsBind) X(GearScore) X(RemainHour)

// What a slot does on Clear: the manager's DeleteItem.
using RoleItemClearHandler = std::function<bool(RoleItem*)>;

// One slot of a pack, holding at most one item. Refreshes go to the owner player's client.
class RoleItem {
public:
    RoleItem(GameObj* owner, int placeType, int placeIndex, RoleItemClearHandler onClear);
    ~RoleItem();
    RoleItem(const RoleItem&) = delete;
    RoleItem& operator=(const RoleItem&) = delete;

    SingleItem* GetItem() { return m_Item; }
    bool IsEmpty() const { return m_Item == nullptr; }
    int GetPlayerID();
    int GetSlotPlaceType() const { return m_ItemPlaceType; }
    int GetSlotPlaceIndex() const { return m_ItemPlaceIndex; }

    // The slot lets go of what it held and holds item, stamped with the owner and the slot's place.
    void AssignItem(SingleItem* item, bool sync);
    // Moves the item of other into this empty slot; false when other is missing or empty or this is full.
    bool PutIn(RoleItem* other);
    // Swaps the two slots' items (either may be empty); false only when other is missing.
    bool Switch(RoleItem* other);
    void Sync_Item() { SyncSlot(0); }
    // Forgets the held item without returning it to the pool.
    void Wipe();
    // Runs the on-clear handler: the item goes back to the pool and the slot empties.
    void Clear();
    // Forgets the held item without a refresh (the pack's own slot lists and the manager's delete).
    void Release();

    void SetCount(int count);
    void SetIsLocked(bool flag);
    void SetRemainHour(int hours);
    void SetItemPlaceType(int type);
    void SetItemPlaceIndex(int index);
    void SetIsBind(int flag);
    void SetGearScore(uint32_t value);
    void SetIsSuite(bool flag);
    void SetUserAttr(int key, int value);
    void ClearUserAttr(int key);
    bool AddUserAttr(int key, int value);
    bool DelUserAttr(int key, int value);
    bool UpdataUserAttrByIndex(int key, int index, int value);
    void SetPlayerID(int id);
    void SetGUID(const std::string& guid);
    void SetCreateTime(const std::string& text);
    bool GetIsLocked();
    bool GetIsDeadLocked() { return GetIsLocked(); }
    // The held item's answers: 0 or the empty text for an empty slot.
#define ROLE_ITEM_INT_QUERY(name) int Get##name();
    ROLE_ITEM_INT_QUERIES(ROLE_ITEM_INT_QUERY)
#undef ROLE_ITEM_INT_QUERY
    int JobCanUse(int job);
    // The held item's template effect at a position; null for an empty slot.
    IPY_VornEffect* GetEffectByIndex(int index);
    int GetAddSkill(int index);
    int IsBothHands();
    bool GetIsSuite();
    std::string GetName();
    std::string GetGUID();
    std::string GetCreateTime();
    std::string GetUserData();
    int GetUserAttr(int key);
    int GetUserAttrCount(int key);
    int GetUserAttrByIndex(int key, int index);

    // Base64 of the held item's saved record; empty for an empty slot.
    std::string GetB64ItemData();

    // The slot refresh: 7/4 for a held item, 7/9 with the flag for an empty slot; nothing for pack 0.
    void SyncSlot(int flag);
    // The owner's player, or null (logged when the owner is missing or not found).
    IPlayerObj* GetOwnerPlayer(int line);

    IPY_RoleItem* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The slot's player left its pool entry: views and handles of the slot kept until now go stale.
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    // Holds item (or nothing) and keeps the item's holder in step.
    void Hold(SingleItem* item);

    SingleItem* m_Item = nullptr;
    GameObj* m_Owner;
    uint16_t m_ItemPlaceType;
    uint16_t m_ItemPlaceIndex;
    RoleItemClearHandler m_OnClear;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// One pack: a row of slots, of which the first Count may be used.
class RolePack {
public:
    RolePack(GameObj* owner, int packType, RoleItemClearHandler onClear);
    ~RolePack();
    RolePack(const RolePack&) = delete;
    RolePack& operator=(const RolePack&) = delete;

    // Makes count empty slots; the items of the slots before are forgotten, not returned.
    void InitItems(int count);
    RoleItem* GetAt(int index) const { return m_Items.GetAt(index); }
    int GetCount() const { return m_Count; }
    void SetCount(int count);
    int GetMaxCount() const { return m_Items.Count(); }
    int GetPackType() const { return m_PackType; }
    void WipePack(int first, int last);
    // Every item back to the pool, usable count 0, nothing sent.
    void Clear();
    void Sync_Refresh();
    void Sync_PackCanUseCount();

    IPY_RolePack* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The pack's and every slot's views go stale.
    void ExpireScriptViews();

private:
    IPlayerObj* FindOwnerPlayer(int line);

    AList<RoleItem> m_Items{true, 10};
    GameObj* m_Owner;
    int m_PackType;
    int m_Count = 0;
    RoleItemClearHandler m_OnClear;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// The packs of one player, indexed by pack type; writes the item list of the save blob.
class RoleItemManager {
public:
    explicit RoleItemManager(GameObj* owner);
    ~RoleItemManager();
    RoleItemManager(const RoleItemManager&) = delete;
    RoleItemManager& operator=(const RoleItemManager&) = delete;

    // The configured packs and slots (pack settings "PackTypeCnt" and "PackCntNN").
    void Init();
    void InitPackType(int count);
    RolePack* GetPack(int packType) const { return m_Packs.GetAt(packType); }
    int GetPackCount() const { return m_Packs.Count(); }
    bool DeleteItem(RoleItem* slot);
    // The save writes the packs from this type upward.
    static constexpr int kFirstSavedPack = 1;
    // The count, then the saved records of every held item of packs 1 upward, slot by slot.
    std::string GetSaveData();
    // Reads the saved item list (count records within length bytes) into the slots. Answers the
    // number of items placed; a record that cannot be placed, or names a pack the save does not
    // write, is kept as it came and saved after them.
    int LoadSaveData(const char* data, int length, uint32_t count);
    // Every item back to the pool, the kept records forgotten and the packs as Init made them.
    void Clear();
    // An item of any pack, or a kept record, carries this GUID.
    bool HoldsGUID(const std::string& guid);

    IPY_RoleItemManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The player is cleared for its pool entry's next occupant: every view of the manager, a pack
    // or a slot kept until now goes stale, so none reaches the next player's packs.
    void ExpireScriptViews();

private:
    void Keep(const char* record, int length);
    void ClearKept();

    AList<RolePack> m_Packs{true, 10};
    // The slot count of each pack Init made.
    std::vector<int> m_Configured;
    GameObj* m_Owner;
    // The saved records this map could not place (unknown type, pack or slot), byte for byte.
    std::string m_Kept;
    uint32_t m_KeptCount = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
