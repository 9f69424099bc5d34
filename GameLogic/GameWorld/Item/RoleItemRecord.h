#pragma once
#include <cstdint>
#include <string>

// One item as it is saved with its player and carried in Base64: 96 bytes plus its user-data text,
// little-endian, packed, no header.
struct tagRoleItem {
    static constexpr int FIXED_LENGTH = 96;
    static constexpr int GUID_LENGTH = 40;
    static constexpr int CREATE_TIME_LENGTH = 30;

    char ItemGUID[GUID_LENGTH] = {};
    uint32_t PlayerID = 0;
    uint32_t ItemTypeID = 0;
    uint16_t Count = 0;
    uint8_t IsLocked = 0;
    uint8_t ItemPlaceType = 0;
    uint16_t ItemPlaceIndex = 0;
    uint8_t IsBind = 0;
    uint32_t GearScore = 0;
    uint16_t RemainHour = 0;
    char CreateTime[CREATE_TIME_LENGTH] = {};
    uint32_t UserDataLen = 0;
    std::string UserData;
    uint8_t IsSuite = 0;

    void Clear();
    int GetLength() const { return FIXED_LENGTH + static_cast<int>(UserData.size()); }
    // Reads one record from at most length bytes: 0 when a field does not fit. Bytes left over after
    // the record are logged and the record still taken. Always bounded: a length of 0 reads nothing.
    int ReadData(const char* data, int length);
    // The saved form; UserDataLen is written as the text's length so the record always reads back.
    std::string GetBuffer() const;
    // The saved form appended to out.
    void AppendTo(std::string& out) const;
    // The length of the record at the start of length bytes, 0 when they do not hold it whole
    // (nothing is read into a record, nothing logged).
    static int MeasureLength(const char* data, int length);
};
