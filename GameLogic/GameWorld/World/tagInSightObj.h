#pragma once
#include "ShareDefine/AIndexList.h"

#include <cstdint>

class GameObj;

// One entry of a sight list: the seen object as it was when the entry was made or last refreshed.
struct tagInSightObj {
    GameObj* Obj = nullptr;
    int32_t Type = 0;
    uint32_t UID = 0; // differs from the object's own once the pooled object was reused
    int32_t ID = 0;
    int16_t PosX = 0;
    int16_t PosY = 0;
    int16_t DestPosX = 0;
    int16_t DestPosY = 0;
    uint8_t Shown = 0; // the viewer has been, or is to be, shown the object
    // Where a scan met the object: cell x, cell y, place in the cell's occupant list.
    int16_t ScanX = -1;
    int16_t ScanY = -1;
    int16_t ScanIndex = -1;

    // Takes the object's current values; shown starts as its visible flag.
    void Init(GameObj* obj);
    // Takes the object's current position, destination and UID.
    void Refresh();
};

struct tagInSightObj_Less {
    bool operator()(const tagInSightObj* a, const tagInSightObj* b) const { return a->UID < b->UID; }
};

// Keyed by UID, owning its entries.
using SightList = AIndexList<tagInSightObj>;
