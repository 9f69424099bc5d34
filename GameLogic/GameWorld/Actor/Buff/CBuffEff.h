#pragma once
#include <cstdint>

class IPY_VornEffect;

// An effect the scripts attach to a buff manager; neither saved nor sent.
struct CBuffEff {
    IPY_VornEffect* Effect = nullptr;
    int32_t PlusValue = 0;
    int32_t FromSkillID = 0;
    int32_t OwnerID = 0;
    int32_t OwnerType = 0;
};
