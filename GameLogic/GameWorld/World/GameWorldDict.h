#pragma once
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

struct tagGameWorldDict {
    std::string Key;
    int32_t Value = 0;
};

// A named dictionary of numbers, as a game object, a copy's instance, the world and a country keep one.
using GameWorldDict = AIndexListPro<std::string, tagGameWorldDict>;

// An absent key reads 0.
inline int32_t ReadDictValue(GameWorldDict& dict, const std::string& key) {
    const tagGameWorldDict* entry = dict.Find(key);
    return entry == nullptr ? 0 : entry->Value;
}

// A write adds the key when it is absent.
inline void WriteDictValue(GameWorldDict& dict, const std::string& key, int32_t value) {
    tagGameWorldDict* entry = dict.Find(key);
    if (entry == nullptr) {
        entry = new tagGameWorldDict();
        entry->Key = key;
        dict.AddEx(key, entry);
    }
    entry->Value = value;
}
