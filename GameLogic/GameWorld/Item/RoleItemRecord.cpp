/*
 * Reads and writes the packed saved form of one item: MeasureLength sizes a record from its
 * user-data length alone, ReadData takes the fields in saved order under the same bound, and
 * AppendTo writes them back in that order into room made up front.
 */
#include "GameLogic/GameWorld/Item/RoleItemRecord.h"

#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstring>

// A default-built record zeroes each fixed field and empties the user-data text.
void tagRoleItem::Clear() { *this = tagRoleItem(); }

int tagRoleItem::MeasureLength(const char* data, int length) {
    if (data == nullptr || length < FIXED_LENGTH)
        return 0;
    // The length's 4 bytes and the suite byte close the fixed part, so the length starts at byte
    // 91; 120 bytes with a length of 20 answer 116.
    int cursor = FIXED_LENGTH - 5;
    const uint32_t userDataLen = ReadDWordAt(data, cursor);
    if (userDataLen > static_cast<uint32_t>(length - FIXED_LENGTH))
        return 0;
    return FIXED_LENGTH + static_cast<int>(userDataLen);
}

int tagRoleItem::ReadData(const char* data, int length) {
    if (data == nullptr || length < FIXED_LENGTH)
        return 0;
    int cursor = 0;
    ReadBytesAt(data, cursor, ItemGUID, GUID_LENGTH);
    // Forced to zero so the field always ends within its 40 bytes, whatever the saved bytes held.
    ItemGUID[GUID_LENGTH - 1] = 0;
    PlayerID = ReadDWordAt(data, cursor);
    ItemTypeID = ReadDWordAt(data, cursor);
    Count = ReadWordAt(data, cursor);
    IsLocked = ReadByteAt(data, cursor);
    ItemPlaceType = ReadByteAt(data, cursor);
    ItemPlaceIndex = ReadWordAt(data, cursor);
    IsBind = ReadByteAt(data, cursor);
    GearScore = ReadDWordAt(data, cursor);
    RemainHour = ReadWordAt(data, cursor);
    ReadBytesAt(data, cursor, CreateTime, CREATE_TIME_LENGTH);
    CreateTime[CREATE_TIME_LENGTH - 1] = 0;
    const uint32_t userDataLen = ReadDWordAt(data, cursor);
    // The text and the suite byte after it must both lie within the bytes given.
    if (userDataLen > static_cast<uint32_t>(length - cursor - 1))
        return 0;
    // A 0 from the check above comes after the fixed fields were already overwritten.
    UserDataLen = userDataLen;
    UserData.assign(data + cursor, userDataLen);
    cursor += static_cast<int>(userDataLen);
    IsSuite = ReadByteAt(data, cursor);
    if (cursor != length)
        LogWarning("Error in tagRoleItem : %s ", HexDump(data, static_cast<size_t>(length)).c_str());
    return cursor;
}

std::string tagRoleItem::GetBuffer() const {
    std::string out;
    AppendTo(out);
    return out;
}

void tagRoleItem::AppendTo(std::string& out) const {
    const size_t start = out.size();
    // All the room is made first; the writes then follow ReadData's order field by field.
    out.resize(start + static_cast<size_t>(GetLength()));
    char* at = out.data() + start;
    int cursor = 0;
    WriteBytesAt(at, cursor, ItemGUID, GUID_LENGTH);
    WriteDWordAt(at, cursor, PlayerID);
    WriteDWordAt(at, cursor, ItemTypeID);
    WriteWordAt(at, cursor, Count);
    WriteByteAt(at, cursor, IsLocked);
    WriteByteAt(at, cursor, ItemPlaceType);
    WriteWordAt(at, cursor, ItemPlaceIndex);
    WriteByteAt(at, cursor, IsBind);
    WriteDWordAt(at, cursor, GearScore);
    WriteWordAt(at, cursor, RemainHour);
    WriteBytesAt(at, cursor, CreateTime, CREATE_TIME_LENGTH);
    WriteDWordAt(at, cursor, static_cast<uint32_t>(UserData.size()));
    WriteBytesAt(at, cursor, UserData.data(), static_cast<int>(UserData.size()));
    WriteByteAt(at, cursor, IsSuite);
}
