/*
 * Gives one pooled item its behaviour: the saved record holds the stored fields, a template looked
 * up by type answers the type's fixed values, and the user attributes live in an index keyed by
 * the CRC-32 of each key's decimal text. Attribute changes rewrite the record's user-data text at
 * once, and a save rewrites it again unless the text could not be parsed, in which case it is kept
 * as it came. ReadData goes record, then attributes, then template. Reset detaches the item from
 * its slot or ground item and expires its script views before the pool hands it out again.
 */
#include "GameLogic/GameWorld/Item/SingleItem.h"

#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "ShareDefine/Crc32.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {
// Files key 12 under the CRC-32 of the text "12", the same decimal form WriteUserData writes for
// the key, so lookups and reads meet.
uint32_t AttrIndexKey(int key) {
    const std::string text = std::to_string(key);
    return Crc32OfString(text.c_str());
}

// A script's text as an integer: 0 for anything that is not a whole decimal integer.
int TextToInt(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Only text whose digits run to its end counts: "12" gives 12, "12a" and "x" give 0, and
    // strtoll skips leading spaces.
    if (end == nullptr || *end != '\0')
        return 0;
    return static_cast<int>(value);
}

// Zero-fills first and copies at most N-1 bytes, so the last byte stays zero and a 40-byte GUID
// field keeps 39 characters of a longer text.
template <size_t N> void CopyText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// strnlen stops at the first zero or at N, so a field holding no zero yields all N bytes rather
// than running past it.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The position text of the failures of the user-data reading.
std::string SourcePosition(int line) {
    return FormatText("%s : %d", "GameLogic/GameWorld/Item/SingleItem", line);
}
} // namespace

// Decided by parity alone, so negative odd keys such as -3 (remainder -1) hold lists too.
int GetItemUserDataType(int key) { return (key % 2 != 0) ? iavtValueList : iavtSingleValue; }

// ---- ItemAttrKeyValue

bool ItemAttrKeyValue::AddValue(int value) {
    // A list keeps every value, duplicates included; a single value is replaced, so adding 5 then
    // 6 leaves 6.
    if (IsList())
        m_Values.push_back(value);
    else
        m_Value = value;
    return true;
}

bool ItemAttrKeyValue::DelValue(int value) {
    // A single value is reset to 0 whatever value is named; a list loses only the first matching
    // entry.
    if (!IsList()) {
        m_Value = 0;
        return true;
    }
    auto it = std::find(m_Values.begin(), m_Values.end(), value);
    if (it == m_Values.end()) {
        LogWarning("ItemAttrKeyValue::DelValue Value %d does not exists", value);
        return false;
    }
    m_Values.erase(it);
    return true;
}

void ItemAttrKeyValue::Clear() {
    m_Values.clear();
    m_Value = 0;
}

// A single-value attribute counts as 0 entries, though GetAt answers its value at any index.
int ItemAttrKeyValue::Count() const { return IsList() ? static_cast<int>(m_Values.size()) : 0; }

int ItemAttrKeyValue::GetAt(int index) const {
    if (!IsList())
        return m_Value;
    if (index < 0 || index >= static_cast<int>(m_Values.size()))
        return 0;
    return m_Values[static_cast<size_t>(index)];
}

void ItemAttrKeyValue::SetAt(int index, int value) {
    if (IsList() && index >= 0 && index < static_cast<int>(m_Values.size()))
        m_Values[static_cast<size_t>(index)] = value;
}

// ---- SingleItem

SingleItem::SingleItem() = default;

SingleItem::~SingleItem() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

bool SingleItem::IsEmpty() {
    return m_Template == nullptr || m_Record == nullptr || m_Template->IsEmpty() || m_Record->ItemTypeID == 0;
}

// Without a factory the item is only Reset and stays where it is.
void SingleItem::Clear() {
    ItemFactory* factory = GetItemEnv().GetItemFactory();
    if (factory != nullptr)
        factory->ClearItem(this);
    else
        Reset();
}

void SingleItem::Reset() {
    // Views and handles of this item never reach the next item the pool makes of it.
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    // Neither a slot nor a ground item keeps an item the pool may hand out again.
    if (m_Holder != nullptr)
        m_Holder->Release();
    if (m_GroundHolder != nullptr)
        m_GroundHolder->SetDropItem(nullptr);
    // The record itself stays attached with its pool position and is only zeroed; the template
    // pointer and its id are dropped.
    m_Attrs.Clear();
    m_UserDataUnread = false;
    if (m_Record != nullptr)
        m_Record->Clear();
    m_Template = nullptr;
    m_TemplateID = 0;
}

// The records stay with their items: the other item's record is copied, so neither item reads a
// record that the pool deletes when the other is cleared.
void SingleItem::Assign(SingleItem* other) {
    if (m_Record == nullptr || other == nullptr || other == this || other->m_Record == nullptr)
        return;
    *m_Record = *other->m_Record;
    // The record copy above brings along the other item's GUID, owner id and place as well; each
    // attribute becomes a new object under the same index key, so the two items share none.
    m_Attrs.Clear();
    for (int i = 0; i < other->m_Attrs.Count(); ++i) {
        const ItemAttrKeyValue* attr = other->m_Attrs.GetAt(i);
        m_Attrs.Append(*other->m_Attrs.GetKeyAt(i), new ItemAttrKeyValue(*attr));
    }
    m_UserDataUnread = other->m_UserDataUnread;
    AssignItemData(static_cast<int>(m_Record->ItemTypeID));
}

void SingleItem::AssignItemData(int itemTypeID) {
    if (m_Record == nullptr)
        return;
    // The type goes into the record before the lookup, so an unknown type is still saved while the
    // old template stays bound.
    m_Record->ItemTypeID = static_cast<uint32_t>(itemTypeID);
    IPY_VornItem* data = GetItemEnv().FindItemData(itemTypeID);
    if (data == nullptr) {
        LogWarning("VornItemData::Assign, error ItemID = %d", itemTypeID);
        return;
    }
    m_Template = data;
    m_TemplateID = data->GetItemTypeID();
}

void SingleItem::RefreshItemData() {
    if (m_TemplateID == 0)
        return;
    // Looks the template up again by the id last bound; a miss leaves the item with no template,
    // unlike AssignItemData, which keeps the old one.
    m_Template = GetItemEnv().FindItemData(m_TemplateID);
    if (m_Template == nullptr)
        LogWarning("SingleItem::RefreshItemData, Can't Find ItemID = %d", m_TemplateID);
}

int SingleItem::ReadData(const char* data, int length) {
    if (m_Record == nullptr)
        return 0;
    const int used = m_Record->ReadData(data, length);
    // A 0 from the record read stops here, leaving the attributes and the template as they were.
    if (used == 0)
        return 0;
    // Attributes come from the freshly read text before the template is bound for the type just
    // read.
    ReadUserAttrs();
    AssignItemData(static_cast<int>(m_Record->ItemTypeID));
    return used;
}

std::string SingleItem::GetSaveData() {
    std::string out;
    AppendSaveData(out);
    return out;
}

void SingleItem::AppendSaveData(std::string& out) {
    if (m_Record == nullptr)
        return;
    // An unread text is saved exactly as it came; otherwise the text is rebuilt from the
    // attributes first, so the save matches them.
    if (!m_UserDataUnread)
        WriteUserData();
    m_Record->AppendTo(out);
}

std::string SingleItem::GetGUIDText() {
    if (m_Record == nullptr)
        return {};
    // All 40 bytes, zeros included, unlike GetGUID, which stops at the first zero.
    return std::string(m_Record->ItemGUID, tagRoleItem::GUID_LENGTH);
}

// ---- record accessors

std::string SingleItem::GetGUID() { return m_Record ? FieldText(m_Record->ItemGUID) : std::string(); }
void SingleItem::SetGUID(const std::string& guid) {
    if (m_Record)
        CopyText(m_Record->ItemGUID, guid);
}
int SingleItem::GetPlayerID() { return m_Record ? static_cast<int>(m_Record->PlayerID) : 0; }
void SingleItem::SetPlayerID(int id) {
    if (m_Record)
        m_Record->PlayerID = static_cast<uint32_t>(id);
}
int SingleItem::GetCount() { return m_Record ? m_Record->Count : 0; }
void SingleItem::SetCount(int count) {
    if (m_Record == nullptr)
        return;
    m_Record->Count = static_cast<uint16_t>(count);
    // The count is narrowed to 16 bits, and 0 or less sends the item back to the pool, after which
    // the caller must not touch it.
    if (count <= 0)
        Clear();
}
int SingleItem::GetItemPlaceType() { return m_Record ? m_Record->ItemPlaceType : 0; }
void SingleItem::SetItemPlaceType(int type) {
    if (m_Record)
        m_Record->ItemPlaceType = static_cast<uint8_t>(type);
}
int SingleItem::GetItemPlaceIndex() { return m_Record ? m_Record->ItemPlaceIndex : 0; }
void SingleItem::SetItemPlaceIndex(int index) {
    if (m_Record)
        m_Record->ItemPlaceIndex = static_cast<uint16_t>(index);
}
int SingleItem::GetIsBind() { return m_Record ? m_Record->IsBind : 0; }
void SingleItem::SetIsBind(int flag) {
    if (m_Record)
        m_Record->IsBind = static_cast<uint8_t>(flag);
}
uint32_t SingleItem::GetGearScore() { return m_Record ? m_Record->GearScore : 0; }
void SingleItem::SetGearScore(uint32_t value) {
    if (m_Record)
        m_Record->GearScore = value;
}
int SingleItem::GetIsLocked() { return m_Record ? m_Record->IsLocked : 0; }
void SingleItem::SetIsLocked(int flag) {
    if (m_Record)
        m_Record->IsLocked = static_cast<uint8_t>(flag);
}
int SingleItem::GetRemainHour() { return m_Record ? m_Record->RemainHour : 0; }
void SingleItem::SetRemainHour(int hours) {
    if (m_Record)
        m_Record->RemainHour = static_cast<uint16_t>(hours);
}
std::string SingleItem::GetCreateTime() { return m_Record ? FieldText(m_Record->CreateTime) : std::string(); }
void SingleItem::SetCreateTime(const std::string& text) {
    if (m_Record)
        CopyText(m_Record->CreateTime, text);
}
bool SingleItem::GetIsSuite() { return m_Record && m_Record->IsSuite != 0; }
void SingleItem::SetIsSuite(bool flag) {
    if (m_Record)
        m_Record->IsSuite = flag ? 1 : 0;
}
std::string SingleItem::GetUserData() { return m_Record ? m_Record->UserData : std::string(); }

void SingleItem::SetUserData(const char* data, int length) {
    if (m_Record == nullptr)
        return;
    // Empty input clears the text and its length without touching the attributes or the unread
    // flag.
    if (length <= 0 || data == nullptr) {
        m_Record->UserData.clear();
        m_Record->UserDataLen = 0;
        return;
    }
    m_Record->UserData.assign(data, static_cast<size_t>(length));
    m_Record->UserDataLen = static_cast<uint32_t>(length);
    // Non-empty text is parsed at once, replacing the attributes, so reads and the next save
    // follow the new text.
    ReadUserAttrs();
}

// ---- template queries

int SingleItem::GetEffectCount() { return m_Template ? m_Template->GetEffectCount() : 0; }
IPY_VornEffect* SingleItem::GetEffectByIndex(int index) {
    return m_Template ? m_Template->GetEffectByIndex(index) : nullptr;
}
int SingleItem::GetItemTypeID() { return m_Template ? m_Template->GetItemTypeID() : 0; }
int SingleItem::GetLV() { return m_Template ? m_Template->GetLV() : 0; }
int SingleItem::GetIdentify() { return m_Template ? m_Template->GetIdentify() : 0; }
std::string SingleItem::GetName() {
    const char* name = m_Template ? m_Template->GetName() : nullptr;
    return name ? std::string(name) : std::string();
}
namespace {
// What a query answers without template: 0, except that an item without template stacks as one.
int WithoutTemplate(int (IPY_VornItem::*query)()) { return query == &IPY_VornItem::GetPackCount ? 1 : 0; }
} // namespace

// Each field of the three VORN lists gets a getter that asks the template, or WithoutTemplate for
// that member's default, found by comparing member pointers.
#define SINGLE_ITEM_GETTER(name)                                                                        \
    int SingleItem::Get##name() {                                                                       \
        return m_Template ? m_Template->Get##name() : WithoutTemplate(&IPY_VornItem::Get##name);        \
    }
VORN_ITEM_INT_FIELDS_A(SINGLE_ITEM_GETTER)
VORN_ITEM_INT_FIELDS_B(SINGLE_ITEM_GETTER)
VORN_ITEM_INT_FIELDS_C(SINGLE_ITEM_GETTER)
#undef SINGLE_ITEM_GETTER
int SingleItem::JobCanUse(int job) { return m_Template ? m_Template->JobCanUse(job) : 0; }
int SingleItem::GetAddSkill(int index) { return m_Template ? m_Template->GetAddSkill(index) : 0; }
int SingleItem::GetAddSkillCount() { return m_Template ? m_Template->GetAddSkillCount() : 0; }
// The template's answer is narrowed to 1 or 0.
int SingleItem::IsBothHands() { return m_Template && m_Template->IsBothHands() ? 1 : 0; }

// ---- user attributes

ItemAttrKeyValue* SingleItem::FindAttr(int key) { return m_Attrs.Find(AttrIndexKey(key)); }

ItemAttrKeyValue* SingleItem::FindOrCreateAttr(int key, const char* failure) {
    if (ItemAttrKeyValue* attr = FindAttr(key))
        return attr;
    // Created with the kind its key's parity gives and filed under the key's CRC index; a failed
    // allocation logs the caller's message and answers null.
    auto* attr = new (std::nothrow) ItemAttrKeyValue(key, GetItemUserDataType(key));
    if (attr == nullptr) {
        LogError("%s", failure);
        return nullptr;
    }
    m_Attrs.AddEx(AttrIndexKey(key), attr);
    return attr;
}

void SingleItem::SetUserAttr(int key, int value) {
    // Odd keys are refused without a word; the value replaces the old one and the text is
    // rewritten at once, which also ends an unread state.
    if (GetItemUserDataType(key) == iavtValueList)
        return;
    ItemAttrKeyValue* attr = FindOrCreateAttr(key, "SingleItem::SetUserAttr alloc ItemAttrKeyValue failed!");
    if (attr == nullptr)
        return;
    attr->AddValue(value);
    WriteUserData();
}

int SingleItem::GetUserAttr(int key) {
    if (GetItemUserDataType(key) == iavtValueList)
        return 0;
    ItemAttrKeyValue* attr = FindAttr(key);
    return attr ? attr->GetValue() : 0;
}

bool SingleItem::AddUserAttr(int key, int value) {
    if (GetItemUserDataType(key) != iavtValueList)
        return false;
    ItemAttrKeyValue* attr = FindOrCreateAttr(key, "SingleItem::AddUserAttr alloc ItemAttrKeyValue failed!");
    if (attr == nullptr)
        return false;
    // Duplicates are kept: adding 4 twice to key 3 gives the list [4, 4] and the text
    // "{'3':['4','4']}".
    attr->AddValue(value);
    WriteUserData();
    return true;
}

bool SingleItem::DelUserAttr(int key, int value) {
    if (GetItemUserDataType(key) != iavtValueList)
        return false;
    ItemAttrKeyValue* attr = FindAttr(key);
    if (attr == nullptr)
        return false;
    // The text is rewritten even when the value was absent and false is answered.
    const bool removed = attr->DelValue(value);
    WriteUserData();
    return removed;
}

void SingleItem::ClearUserAttr(int key) {
    // The entry stays in the index with nothing in it: a single key is then written as ['0'], a
    // list as []. The text is rewritten even when the key has no entry.
    if (ItemAttrKeyValue* attr = FindAttr(key))
        attr->Clear();
    WriteUserData();
}

int SingleItem::GetUserAttrCount(int key) {
    if (GetItemUserDataType(key) != iavtValueList)
        return 0;
    ItemAttrKeyValue* attr = FindAttr(key);
    return attr ? attr->Count() : 0;
}

int SingleItem::GetUserAttrByIndex(int key, int index) {
    if (GetItemUserDataType(key) != iavtValueList)
        return 0;
    ItemAttrKeyValue* attr = FindAttr(key);
    return attr ? attr->GetAt(index) : 0;
}

bool SingleItem::UpdataUserAttrByIndex(int key, int index, int value) {
    if (GetItemUserDataType(key) != iavtValueList) {
        LogWarning("SingleItem::UpdataUserAttrByIndex  ElemType=%d not iavtValueList", key);
        return false;
    }
    ItemAttrKeyValue* attr = FindAttr(key);
    if (attr == nullptr) {
        LogWarning("SingleItem::UpdataUserAttrByIndex  ElemType = %d no found", key);
        return false;
    }
    // The index must lie within the list's current length; nothing here grows the list.
    if (index < 0 || index >= attr->Count()) {
        LogWarning("SingleItem::UpdataUserAttrByIndex  Index = %d no found in ElemType = %d", index, key);
        return false;
    }
    attr->SetAt(index, value);
    WriteUserData();
    return true;
}

namespace {
void AppendQuoted(std::string& text, int value) {
    char digits[16];
    // 16 bytes fit any int, the longest being -2147483648 at 11 characters.
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    text += '\'';
    text.append(digits, end);
    text += '\'';
}
} // namespace

// Written again at every save, into the text's own room: a save allocates nothing for it once the
// text has been that long.
void SingleItem::WriteUserData() {
    if (m_Record == nullptr)
        return;
    // Any call, from a save or an attribute change, ends the unread state, so a text the parser
    // rejected is replaced by the attributes held.
    m_UserDataUnread = false;
    std::string& text = m_Record->UserData;
    text.clear();
    text += '{';
    // Key 2 holding 5 and key 3 holding [1, 4] give "{'2':['5'],'3':['1','4']}" when the index
    // lists them in that order.
    for (int i = 0; i < m_Attrs.Count(); ++i) {
        const ItemAttrKeyValue* attr = m_Attrs.GetAt(i);
        if (i > 0)
            text += ',';
        AppendQuoted(text, attr->GetKey());
        text += ":[";
        if (attr->IsList()) {
            const std::vector<int>& values = attr->GetValues();
            for (size_t v = 0; v < values.size(); ++v) {
                if (v > 0)
                    text += ',';
                AppendQuoted(text, values[v]);
            }
        } else {
            AppendQuoted(text, attr->GetValue());
        }
        text += ']';
    }
    text += '}';
    m_Record->UserDataLen = static_cast<uint32_t>(text.size());
}

void SingleItem::ReadUserAttrs() {
    // The attributes are rebuilt from nothing each time; an empty text leaves none and counts as
    // read.
    m_Attrs.Clear();
    m_UserDataUnread = false;
    if (m_Record == nullptr || m_Record->UserData.empty())
        return;
    ItemUserDataAnswer answer = GetItemEnv().ParseItemUserData(m_Record->UserData);
    // A text the parser does not take as a dictionary leaves no attributes and is kept as it came
    // at the next save.
    if (!answer.IsDictionary) {
        m_UserDataUnread = true;
        return;
    }
    for (const auto& [keyText, values] : answer.Entries) {
        const int key = TextToInt(keyText);
        auto* attr = new (std::nothrow) ItemAttrKeyValue(key, GetItemUserDataType(key));
        if (attr == nullptr) {
            LogError("%s:mem aloc failed", SourcePosition(__LINE__).c_str());
            continue;
        }
        // For an even key each value of the entry replaces the last, so values 5 then 6 leave 6.
        for (const std::string& value : values)
            attr->AddValue(TextToInt(value));
        // Filed under the key's own decimal text, where lookups and the written text put it: filed
        // under another text naming the same key ("04", "x" for 0) it would be out of reach of the
        // lookups and written twice under one key, of which the next read keeps one. A second key
        // text naming the same integer key is refused; the list keeps the first.
        if (!m_Attrs.AddEx(AttrIndexKey(key), attr))
            delete attr;
    }
    if (!answer.Error.empty()) {
        LogError("%s:Exception %s UserData:%s", SourcePosition(__LINE__).c_str(), answer.Error.c_str(),
                 m_Record->UserData.c_str());
        // What was read is kept, but it is not the whole text: the text stays as it came.
        m_UserDataUnread = true;
    }
}

int GetClientDurgValueByItemID(int itemTypeID, int value) {
    IPY_VornItem* data = GetItemEnv().FindItemData(itemTypeID);
    if (data == nullptr) {
        LogWarning("GetClientDurgValueByItemID Error itemID = %d", itemTypeID);
        return 0;
    }
    // Kind 7 passes the value through; other kinds count started thousands, so 1500 gives 2 and
    // 2000 gives 2.
    if (data->GetEndureReduceType() == 7)
        return value;
    return value / 1000 + (value % 1000 != 0 ? 1 : 0);
}
