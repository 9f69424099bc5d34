/*
 * Reads the player record and the CRC and flag head out of the saved-data block that a login or a
 * change of map carries, keeping each read within the block's size.
 */
#include "ShareDefine/Records/LoginRecords.h"

#include <cstring>

namespace {
bool ReadPlayerAt(const std::string& block, size_t offset, tagDBPlayer& player) {
    player.Clear();
    // An offset past the end answers false, with the record already cleared.
    if (block.size() < offset)
        return false;
    size_t left = block.size() - offset;
    // Capped because ReadFrom takes an int length.
    if (left > static_cast<size_t>(INT32_MAX))
        left = INT32_MAX;
    // Bounded by the block: the saved lists behind the record are not its business.
    return player.ReadFrom(block.data() + offset, static_cast<int>(left)) == tagDBPlayer::LENGTH;
}
} // namespace

bool ReadLoginPlayer(const tagMapServerPlayerLogin& login, tagDBPlayer& player) {
    return ReadPlayerAt(login.Data, LOGIN_DATA_BODY_OFFSET, player);
}

bool ReadRemapPlayer(const tagMGPlayerRemap& remap, tagDBPlayer& player) { return ReadPlayerAt(remap.Data, 0, player); }

bool ReadLoginDataHead(const tagMapServerPlayerLogin& login, uint32_t& crc, uint8_t& flag) {
    crc = 0;
    flag = 0;
    // For example, a 4-byte block is shorter than the 5-byte head: the answer is false, with crc
    // and flag left at 0.
    if (login.Data.size() < static_cast<size_t>(LOGIN_DATA_BODY_OFFSET))
        return false;
    // The four bytes are copied as they lie, in host byte order.
    std::memcpy(&crc, login.Data.data() + LOGIN_DATA_CRC_OFFSET, 4);
    flag = static_cast<uint8_t>(login.Data[LOGIN_DATA_FLAG_OFFSET]);
    return true;
}
