#pragma once
#include "ShareDefine/Records/PlayerSave.h"

#include <cstdint>
#include <string>

// Least bodies of what a player holds whose own classes are not built yet. Each owner replaces its
// entry here with the real class (and its clear) when it lands.

// One list of the save blob whose owner is not built yet: its count and its records exactly as they
// arrived, so that a save writes them back unchanged and nothing of the player is lost meanwhile.
struct tagCarriedSaveList {
    uint32_t Count = 0;
    std::string Records;

    void Clear() {
        Count = 0;
        Records.clear();
    }
    // The list as the blob holds it: the count, then the records.
    size_t GetSaveLength() const { return 4 + Records.size(); }
    void AppendSaveData(std::string& out) const;
};

// The per-player lists whose owners are not built yet: the truck link (issue 27 replaces it).
struct PlayerBelongings {
    // Save lists carried until their owners take them over, in blob order.
    tagCarriedSaveList HorseTable; // tagPlayerHorseTable

    void Clear() { HorseTable.Clear(); }
};
