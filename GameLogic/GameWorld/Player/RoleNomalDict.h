#pragma once
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

class Player;
struct tagRoleNomalDict;

// The scripts' saved per-player dictionary: numbered dict types, each mapping a text key (ordered
// byte by byte) to a 32-bit value. The saved record keeps the first 29 characters of a key.
class CRoleNomalDict {
public:
    explicit CRoleNomalDict(Player* owner);
    ~CRoleNomalDict();
    CRoleNomalDict(const CRoleNomalDict&) = delete;
    CRoleNomalDict& operator=(const CRoleNomalDict&) = delete;

    void NomalDictAddProperty(const std::string& key, int value, uint32_t dictType = 0);
    int NomalDictGetProperty(const std::string& key, int defaultValue = 0, uint32_t dictType = 0);
    void NomalDictDelProperty(const std::string& key, uint32_t dictType = 0);
    // Empties the dict type and keeps it.
    void ClearNomalDict(uint32_t dictType = 0);
    void ClearAllNomalDict();
    int GetDictTypeCount() const;

    // Reads count and records within length bytes; the bytes consumed, or -1 when the list does not
    // fit in them.
    int LoadSaveData(const char* data, int length);
    std::string GetSaveData();

private:
    class TypeDict;

    Player* m_Owner;
    AIndexListPro<uint32_t, TypeDict>* m_Types;
};
