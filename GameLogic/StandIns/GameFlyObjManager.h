#pragma once
#include <cstdint>

// Interim flying-object registry of a copy: nothing flies yet. Replaced by the flying objects (issue 28).
class GameFlyObjManager {
public:
    void Process(uint32_t) {}
};
