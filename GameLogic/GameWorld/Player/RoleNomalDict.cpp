/*
 * Keeps the scripts' per-player dictionaries as an outer list of dict types, each a TypeDict of
 * tagRoleNomalDict records keyed by text. The records themselves hold the values, so saving stamps
 * the owner's id into each one and copies it as it stands, going through the types in list order.
 * The blob is a 4-byte count followed by fixed-length records. Loading adds records to whatever
 * the object already holds, creating types as they appear.
 */
#include "GameLogic/GameWorld/Player/RoleNomalDict.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <cstring>

// One dict type's entries, kept as full save records so that saving needs no conversion.
class CRoleNomalDict::TypeDict {
public:
    AIndexListPro<std::string, tagRoleNomalDict> Entries{true};
};

namespace {
// Room for the key without its final zero byte.
constexpr size_t StoredKeyLength = sizeof(tagRoleNomalDict::Key) - 1;
} // namespace

// m_Types is owned here and deleted by the destructor. Copying is deleted in the class, so two
// objects never delete the same list.
CRoleNomalDict::CRoleNomalDict(Player* owner)
    : m_Owner(owner), m_Types(new AIndexListPro<uint32_t, TypeDict>(true)) {}

CRoleNomalDict::~CRoleNomalDict() {
    delete m_Types;
}

// The dict type is made on first use. The entry is keyed by the whole key, but its saved Key keeps
// only StoredKeyLength bytes, so two long keys sharing that prefix are separate in memory and
// saved under the same Key.
void CRoleNomalDict::NomalDictAddProperty(const std::string& key, int value, uint32_t dictType) {
    TypeDict* dict = m_Types->Find(dictType);
    if (dict == nullptr) {
        dict = new TypeDict();
        m_Types->AddEx(dictType, dict);
    }
    tagRoleNomalDict* entry = dict->Entries.Find(key);
    if (entry == nullptr) {
        entry = new tagRoleNomalDict();
        dict->Entries.AddEx(key, entry);
    }
    // Zeroing first keeps the stored key terminated and clears any bytes left by a longer earlier
    // key.
    std::memset(entry->Key, 0, sizeof(entry->Key));
    std::memcpy(entry->Key, key.data(), std::min(key.size(), StoredKeyLength));
    entry->DictType = dictType;
    entry->PlayerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
    entry->Value = value;
}

// Returns defaultValue when either the type or the key is absent, and creates neither.
int CRoleNomalDict::NomalDictGetProperty(const std::string& key, int defaultValue, uint32_t dictType) {
    TypeDict* dict = m_Types->Find(dictType);
    const tagRoleNomalDict* entry = dict ? dict->Entries.Find(key) : nullptr;
    return entry ? entry->Value : defaultValue;
}

void CRoleNomalDict::NomalDictDelProperty(const std::string& key, uint32_t dictType) {
    if (TypeDict* dict = m_Types->Find(dictType))
        dict->Entries.Delete(key);
}

void CRoleNomalDict::ClearNomalDict(uint32_t dictType) {
    if (TypeDict* dict = m_Types->Find(dictType))
        dict->Entries.Clear();
}

void CRoleNomalDict::ClearAllNomalDict() {
    m_Types->Clear();
}

int CRoleNomalDict::GetDictTypeCount() const {
    return m_Types->Count();
}

// The count check is done in 64 bits, so a huge count cannot wrap. When the count promises more
// records than length holds, the call returns -1 before reading any record.
int CRoleNomalDict::LoadSaveData(const char* data, int length) {
    if (length < 4)
        return -1;
    int cursor = 0;
    const uint32_t count = ReadDWordAt(data, cursor);
    if (static_cast<uint64_t>(count) * tagRoleNomalDict::LENGTH > static_cast<uint64_t>(length - 4))
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = new tagRoleNomalDict();
        entry->ReadData(data + cursor, tagRoleNomalDict::LENGTH);
        cursor += tagRoleNomalDict::LENGTH;
        // Every loaded record takes the current owner's id, whatever id it was saved with.
        entry->PlayerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
        const uint32_t dictType = entry->DictType;
        TypeDict* dict = m_Types->Find(dictType);
        if (dict == nullptr) {
            dict = new TypeDict();
            m_Types->AddEx(dictType, dict);
        }
        // A key held already keeps its first record; the refused one is deleted by the list.
        dict->Entries.AddEx(std::string(entry->Key, strnlen(entry->Key, sizeof(entry->Key))), entry);
    }
    return cursor;
}

std::string CRoleNomalDict::GetSaveData() {
    std::string records;
    uint32_t count = 0;
    const uint32_t ownerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
    // Stamps the current owner's id into each stored record before copying it, so the saved
    // records always carry that id.
    for (int t = 0; t < m_Types->Count(); ++t) {
        TypeDict* dict = m_Types->GetAt(t);
        for (int i = 0; i < dict->Entries.Count(); ++i) {
            tagRoleNomalDict* entry = dict->Entries.GetAt(i);
            entry->PlayerID = ownerID;
            records.append(entry->GetBuffer(), tagRoleNomalDict::LENGTH);
            ++count;
        }
    }
    // The count is written in front only after the loop, once it is known.
    std::string out(4, '\0');
    int cursor = 0;
    WriteDWordAt(out.data(), cursor, count);
    return out + records;
}
