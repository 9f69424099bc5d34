#pragma once
#include <cstdint>

// Small shared-define arithmetic, offered to the scripts under the same names. Plain 32-bit
// arithmetic that wraps (as the peers compute it) instead of overflowing.

// 1 for an odd key (negative odd keys too), else 0.
inline int GetItemUserDataType(int key) { return key % 2 != 0 ? 1 : 0; }
// Whether bit (bit modulo 32) of the mask is set.
inline bool JobCanUseItem(uint8_t bit, int mask) { return ((static_cast<uint32_t>(mask) >> (bit % 32)) & 1u) != 0; }
inline int MakePetID(int ownerID, int petIndex) {
    return static_cast<int>(static_cast<uint32_t>(petIndex) + static_cast<uint32_t>(ownerID) * 10u + 1u);
}
inline int ExtractPetIndex(int petID, int ownerID) {
    return static_cast<int>(static_cast<uint32_t>(petID) - static_cast<uint32_t>(ownerID) * 10u - 1u);
}
// The pack type of the pet's equipment pack.
inline int MakeRolePetPackIndex(int petIndex) { return static_cast<int>(static_cast<uint32_t>(petIndex) + 22u); }
