#pragma once
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"

#include <cstdint>

// The saved data of a login opens with the CRC-32 of the body and a flag byte; the body starts with
// the player record, the saved lists follow it.
constexpr int LOGIN_DATA_CRC_OFFSET = 0;
constexpr int LOGIN_DATA_FLAG_OFFSET = 4;
constexpr int LOGIN_DATA_BODY_OFFSET = 5;

// The player record at the head of a login's body, read within the carried block: false (and a
// cleared record) when the block is too short to hold it.
bool ReadLoginPlayer(const tagMapServerPlayerLogin& login, tagDBPlayer& player);
// The same for an arrival by change of map, whose block is the body itself.
bool ReadRemapPlayer(const tagMGPlayerRemap& remap, tagDBPlayer& player);
// The CRC and the flag of a login's saved data; false when the block is shorter than its head.
bool ReadLoginDataHead(const tagMapServerPlayerLogin& login, uint32_t& crc, uint8_t& flag);
