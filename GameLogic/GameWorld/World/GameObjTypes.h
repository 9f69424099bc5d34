#pragma once

// Object type codes, as the clients and the scripts know them.
enum eGameObjType {
    gotNone = 0,
    gotPlayer = 1,
    gotNPC = 2,  // every NPC kind: ordinary NPCs, summons, trucks, pets
    gotItem = 3, // ground items
    gotFlyObj = 4,
    gotMax = 5,
};

// Kinds of NPC.
enum eGameNPCObjType {
    gnotNormal = 0,
    gnotSummon = 1,
    gnotTruck = 2,
    gnotPet = 3,
};

// View kinds an object can have besides the default 0.
constexpr int ViewKindNarrow = 1;    // sees no ordinary NPCs and no ground items
constexpr int ViewKindOwnerOnly = 4; // seen only by its owner
