#pragma once
#include <cstdint>

// Interim flying-object registry of a copy: nothing flies yet.
class GameFlyObjManager {
public:
    void Process(uint32_t) {}
};
