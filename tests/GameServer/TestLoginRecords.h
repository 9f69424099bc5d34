#pragma once
// What a GameServer sends to log a player in: a saved body, its account record and the login
// record with its CRC-32. The end-to-end tests and the test GameServer tool build their logins here.
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace e2e {
constexpr uint8_t kKindClient = 1;
constexpr uint8_t kKindBalance = 2;
constexpr uint8_t kKindDisconnect = 3;
constexpr uint8_t kKindLogin = 4;
constexpr int kRecordLength = 846;
constexpr int kAccountLength = 381;
constexpr const char* kLoginIP = "10.0.0.7";

// A little-endian value in width bytes.
inline std::string Le(uint32_t value, int width) {
    std::string out;
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

inline void PutText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// A saved player that stands where the login puts it, at (x, 12) (map 1001, copy 0, came from there,
// last seen from the login's address), so reading it changes nothing and its save must come back
// unchanged; every list is empty but the carried ones given.
inline std::string SavedBody(uint32_t id, const std::string& name, const std::string& lists = std::string(),
                             uint16_t x = 10) {
    tagDBPlayer record;
    record.PlayerID = id;
    PutText(record.AccID, sizeof(record.AccID), "acc" + std::to_string(id));
    PutText(record.PlayerName, sizeof(record.PlayerName), name);
    record.LV = 37;
    record.Gold = 123456;
    record.MapID = 1001;
    record.DataMapID = 1001;
    record.CopyMapID = 0;
    record.PosX = x;
    record.PosY = 12;
    record.FromMapID = 1001;
    record.FromCopyMapID = 0;
    record.FromPosX = 10;
    record.FromPosY = 12;
    record.FromMapValue = 1001; // the data map it came from
    PutText(record.IP, sizeof(record.IP), kLoginIP);
    PutText(record.WarehousePsw, sizeof(record.WarehousePsw), "hunter2pw");
    std::string body(record.GetBuffer(), kRecordLength);
    body += lists.empty() ? std::string(14 * 4, '\0') : lists;
    return body;
}

inline std::string Account(uint32_t id) {
    std::string account(kAccountLength, '\0');
    const std::string acc = "acc" + std::to_string(id);
    account.replace(0, acc.size(), acc);
    return account;
}

// The login record as the GameServer sends it: the saved data behind its CRC-32 and flag byte.
inline std::string LoginPayload(uint32_t index, uint32_t session, const std::string& body,
                                const std::string& account, uint8_t flag = 0, bool goodCrc = true) {
    tagMapServerPlayerLogin login;
    login.Index = index;
    login.SessionID = session;
    PutText(login.IP, sizeof(login.IP), kLoginIP);
    uint32_t crc = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
    if (!goodCrc)
        crc ^= 1;
    std::string data(5, '\0');
    std::memcpy(data.data(), &crc, sizeof(crc));
    data[4] = static_cast<char>(flag);
    login.SetData(data + body);
    login.SetAcc(account);
    const char* bytes = login.GetBuffer();
    return std::string(bytes, static_cast<size_t>(login.GetLength()));
}

// The GameServer's remap of the player whose saved body it carries, arriving at (12, 12) of map 1001
// from the map given, on the link with that session and index.
inline tagMGPlayerRemap RemapRecord(uint32_t session, uint16_t index, const std::string& body, uint32_t fromMap) {
    tagMGPlayerRemap remap;
    remap.Type = tagMGPlayerRemap::TYPE;
    remap.PlayerID = U32(body, 0);
    remap.SessionID = session;
    remap.Index = index;
    remap.DestMapID = 1001;
    remap.DestPosX = 12;
    remap.DestPosY = 12;
    remap.FromMapID = fromMap;
    remap.FromMapValue = fromMap;
    remap.SetData(body);
    remap.SetAcc(Account(remap.PlayerID));
    remap.CRC = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
    return remap;
}
} // namespace e2e
