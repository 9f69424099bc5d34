#pragma once
#include "GameLogic/GameWorld/Item/RoleItemRecord.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "Platform/Interfaces/IGameTables.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>
#include <vector>

class IPY_SingleItem;
class MapItem;
class RoleItem;

enum eItemAttrValueType { iavtSingleValue = 0, iavtValueList = 1 };

// Odd keys hold a list of values, even keys one value.
int GetItemUserDataType(int key);

// One user attribute of an item.
class ItemAttrKeyValue {
public:
    ItemAttrKeyValue(int key, int listFlag) : m_Key(key), m_ListFlag(listFlag) {}
    bool AddValue(int value);
    bool DelValue(int value);
    void Clear();
    int Count() const;
    int GetAt(int index) const;
    void SetAt(int index, int value);
    int GetKey() const { return m_Key; }
    bool IsList() const { return m_ListFlag == iavtValueList; }
    int GetValue() const { return m_Value; }
    const std::vector<int>& GetValues() const { return m_Values; }

private:
    int m_Key;
    int m_ListFlag;
    int m_Value = 0;
    std::vector<int> m_Values;
};

// One item instance of the world: its record (owned by the item pool), the template of its type and
// its user attributes, mirrored as the record's user-data text.
class SingleItem {
public:
    SingleItem();
    ~SingleItem();
    SingleItem(const SingleItem&) = delete;
    SingleItem& operator=(const SingleItem&) = delete;

    bool IsEmpty();
    // Back to the item pool; the caller must not use the item afterwards.
    void Clear();
    void Assign(SingleItem* other);
    // Binds the template of the type and stores the type in the record; an unknown type keeps what
    // was bound before.
    void AssignItemData(int itemTypeID);
    void RefreshItemData();
    // Reads one saved record from at most length bytes; answers the bytes used, 0 when it is short.
    int ReadData(const char* data, int length);
    std::string GetSaveData();
    // The same record appended to out.
    void AppendSaveData(std::string& out);
    std::string GetGUIDText();
    IPY_SingleItem* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

    // The pool's side: attach or detach the record (with its position in the pool's records list),
    // reset everything else.
    tagRoleItem* GetRoleItem() { return m_Record; }
    void SetRoleItem(tagRoleItem* record, int slot) {
        m_Record = record;
        m_RecordSlot = slot;
    }
    int GetRecordSlot() const { return m_RecordSlot; }
    void SetRecordSlot(int slot) { m_RecordSlot = slot; }
    void Reset();

    // Record accessors: 0 or the empty text without record.
    std::string GetGUID();
    void SetGUID(const std::string& guid);
    int GetPlayerID();
    void SetPlayerID(int id);
    int GetCount();
    void SetCount(int count);
    int GetItemPlaceType();
    void SetItemPlaceType(int type);
    int GetItemPlaceIndex();
    void SetItemPlaceIndex(int index);
    int GetIsBind();
    void SetIsBind(int flag);
    uint32_t GetGearScore();
    void SetGearScore(uint32_t value);
    int GetIsLocked();
    void SetIsLocked(int flag);
    int GetRemainHour();
    void SetRemainHour(int hours);
    std::string GetCreateTime();
    void SetCreateTime(const std::string& text);
    bool GetIsSuite();
    void SetIsSuite(bool flag);
    std::string GetUserData();
    void SetUserData(const char* data, int length);

    // Template queries: 0 without template, GetName the empty text, GetPackCount 1.
    int GetEffectCount();
    IPY_VornEffect* GetEffectByIndex(int index);
    int GetItemTypeID();
    int GetLV();
    int GetIdentify();
    std::string GetName();
#define SINGLE_ITEM_GETTER(name) int Get##name();
    VORN_ITEM_INT_FIELDS_A(SINGLE_ITEM_GETTER)
    VORN_ITEM_INT_FIELDS_B(SINGLE_ITEM_GETTER)
    VORN_ITEM_INT_FIELDS_C(SINGLE_ITEM_GETTER)
#undef SINGLE_ITEM_GETTER
    int JobCanUse(int job);
    int GetAddSkill(int index);
    int GetAddSkillCount();
    int IsBothHands();

    // User attributes, filed under the CRC-32 of the key's decimal text.
    void SetUserAttr(int key, int value);
    int GetUserAttr(int key);
    bool AddUserAttr(int key, int value);
    bool DelUserAttr(int key, int value);
    void ClearUserAttr(int key);
    int GetUserAttrCount(int key);
    int GetUserAttrByIndex(int key, int index);
    bool UpdataUserAttrByIndex(int key, int index, int value);
    int GetUserAttrEntryCount() const { return m_Attrs.Count(); }

    // The slot that holds the item, kept by the slots: an item is held by one slot at most, and a
    // slot lets go of an item that goes back to the pool.
    RoleItem* GetHolder() const { return m_Holder; }
    void SetHolder(RoleItem* slot) { m_Holder = slot; }
    // The ground item it lies in, kept by the ground items. An item has one holder: a slot or a
    // ground item, never both and never two of either.
    MapItem* GetGroundHolder() const { return m_GroundHolder; }
    void SetGroundHolder(MapItem* ground) { m_GroundHolder = ground; }

private:
    ItemAttrKeyValue* FindAttr(int key);
    ItemAttrKeyValue* FindOrCreateAttr(int key, const char* failure);
    // The user-data text from the attributes, in the index's order.
    void WriteUserData();
    // The attributes from the user-data text, through the parse script.
    void ReadUserAttrs();

    tagRoleItem* m_Record = nullptr;
    int m_RecordSlot = -1;
    IPY_VornItem* m_Template = nullptr;
    int m_TemplateID = 0;
    AIndexList<ItemAttrKeyValue> m_Attrs{true};
    // The text could not be read back into attributes (no parse script, or it failed): a save keeps
    // the text as it came until an attribute change writes it anew, so nothing is lost meanwhile.
    bool m_UserDataUnread = false;
    RoleItem* m_Holder = nullptr;
    MapItem* m_GroundHolder = nullptr;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// The durability value the client shows for an item type: thousandths rounded up to whole units,
// except for types whose endurance is reduced by kind 7; 0 for an unknown type.
int GetClientDurgValueByItemID(int itemTypeID, int value);
