#pragma once
#include <cstdint>

// The version numbers logged at start-up. The data versions come from two fixed sizes of the
// saved-data layout (the player record and its account part) and two further fixed sizes, summed
// in 16 bits as they always were.
constexpr unsigned kVersionNo = 153518004;
constexpr uint16_t kSavedLayoutA = 846, kSavedLayoutB = 112, kGameServerLayoutA = 397, kGameServerLayoutB = 134;
constexpr unsigned ServerDataVersionNo() { return static_cast<uint16_t>(kSavedLayoutA + kSavedLayoutB) % 100 + 2; }
constexpr unsigned GameServerDataVersionNo() {
    return static_cast<uint16_t>(kSavedLayoutA + kSavedLayoutB + kGameServerLayoutA + kGameServerLayoutB) % 100 + 5;
}
static_assert(ServerDataVersionNo() == 60 && GameServerDataVersionNo() == 94);
