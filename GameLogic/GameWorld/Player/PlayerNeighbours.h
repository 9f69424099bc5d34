#pragma once
#include <cstdint>
#include <cstring>

// Least bodies of what a player holds whose own classes are not built yet. Each owner replaces its
// entry here with the real class (and its clear) when it lands.

// A GM address record of the save blob: only the address text the permitted-IP test reads.
struct tagDBGMIP {
    char IP[20] = {};
};

// The account record read at login and copied into the remap.
#pragma pack(push, 1)
struct tagDSAccount {
    static constexpr int LENGTH = 381;
    uint8_t Bytes[LENGTH];
    tagDSAccount() { Clear(); }
    void Clear() { std::memset(Bytes, 0, sizeof(Bytes)); }
};
#pragma pack(pop)
static_assert(sizeof(tagDSAccount) == 381);

// The per-player managers: packs and items, quests, skills, pets, GM operations, the dictionary,
// titles, formations, trade, repeat events, the truck link, the exam, the identify managers, mail,
// the stall, friends, compensation lists, cooldowns and requests.
struct PlayerBelongings {
    void Clear() {}
};
