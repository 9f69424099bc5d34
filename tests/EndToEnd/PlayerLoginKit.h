#pragma once
// What the end-to-end tests need to log a player in as the GameServer does: a saved body, its
// account record, the login envelope's payload, and the envelopes received of one kind.
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {
constexpr uint8_t kKindClient = 1;
constexpr uint8_t kKindBalance = 2;
constexpr uint8_t kKindDisconnect = 3;
constexpr uint8_t kKindLogin = 4;
constexpr int kRecordLength = 846;
constexpr int kAccountLength = 381;
constexpr const char* kLoginIP = "10.0.0.7";

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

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

// One saved item at the record's offsets: GUID, owner, type, count 3, place, bound, gear score,
// remaining hours, time, user data and the suite flag.
inline std::string ItemRecord(uint32_t owner, uint32_t type, uint8_t pack, uint16_t slot,
                              const std::string& userData) {
    std::string item(96 + userData.size(), '\0');
    const auto put = [&item](size_t at, uint32_t value, int width) {
        item.replace(at, static_cast<size_t>(width), Le(value, width));
    };
    const std::string guid = "GUID-" + std::to_string(type);
    item.replace(0, guid.size(), guid);
    put(40, owner, 4);
    put(44, type, 4);
    put(48, 3, 2); // count
    item[51] = static_cast<char>(pack);
    put(52, slot, 2);
    item[54] = 1;    // bound
    put(55, 900, 4); // gear score
    put(59, 12, 2);  // remaining hours
    item.replace(61, 19, "2024-05-01 10:00:00");
    put(91, static_cast<uint32_t>(userData.size()), 4);
    item.replace(95, userData.size(), userData);
    item[95 + userData.size()] = 1; // suite
    return item;
}

// The lists of a saved player with those items and every other list empty.
inline std::string ListsWithItems(const std::string& items, uint32_t count) {
    return Le(count, 4) + items + std::string(13 * 4, '\0');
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

inline std::vector<TestEnvelope> ReceivedOfKind(TestGameServer& server, uint8_t kind) {
    std::vector<TestEnvelope> found;
    for (const TestEnvelope& e : server.Received())
        if (e.Kind == kind)
            found.push_back(e);
    return found;
}

// What the GameServer received of one kind whose payload opens with head.
inline std::vector<TestEnvelope> StartingWith(ServerHarness& server, uint8_t kind, const std::string& head) {
    std::vector<TestEnvelope> found;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kind))
        if (e.Payload.compare(0, head.size(), head) == 0)
            found.push_back(e);
    return found;
}

// A client's pick-up of a ground item (7/1).
inline std::string PickUpBytes(uint32_t mapItemID) { return Bytes({7, 1}) + Le(mapItemID, 4); }

// The client records of one player (by its GameServer index) that start with Cmd, SubCmd.
inline std::vector<std::string> RecordsTo(ServerHarness& server, uint16_t index, uint8_t cmd, uint8_t sub) {
    std::vector<std::string> found;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
        if (e.PlayerIndex == index && e.Payload.size() >= 2 && static_cast<uint8_t>(e.Payload[0]) == cmd &&
            static_cast<uint8_t>(e.Payload[1]) == sub)
            found.push_back(e.Payload);
    return found;
}

// Launches the server, connects it, completes its start-up with the system and Python data and
// waits until the scripts have declared it initialised, so logins are taken. Use with
// ASSERT_NO_FATAL_FAILURE.
inline void StartTakingLogins(ServerHarness& server, const std::string& switches = std::string()) {
    server.Write("Script/harness_switches.txt", "initok " + switches);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("Requesting data, id = 1001")) << server.Log();
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x60\0\0\0\0\0data", 10)));
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10)));
    ASSERT_TRUE(server.WaitForText("MAP SERVER START OK!")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("InitGameWorld")) << server.OutputAndLog();
}

// Logs the player in through the test GameServer and answers its pool index (-1 when no answer
// came); the answer's session, index and maps are checked.
inline int LogIn(ServerHarness& server, uint32_t index, uint32_t session, const std::string& body) {
    TestEnvelope login;
    login.SessionID = session;
    login.Kind = kKindLogin;
    login.Payload = LoginPayload(index, session, body, Account(U32(body, 0)));
    const size_t before = ReceivedOfKind(server.GameServer(), kKindLogin).size();
    if (!server.GameServer().Send(login))
        return -1;
    if (!server.WaitUntil([&] { return ReceivedOfKind(server.GameServer(), kKindLogin).size() > before; }))
        return -1;
    const TestEnvelope answer = ReceivedOfKind(server.GameServer(), kKindLogin).back();
    EXPECT_EQ(answer.SessionID, session);
    EXPECT_EQ(answer.PlayerIndex, index);
    EXPECT_EQ(answer.Payload.size(), 12u);
    EXPECT_EQ(U32(answer.Payload, 4), 1001u); // the player's map
    EXPECT_EQ(U32(answer.Payload, 8), 1001u); // the data map
    return static_cast<int>(U32(answer.Payload, 0));
}

// An envelope to the server on the player's link.
inline bool SendToPlayer(ServerHarness& server, int pool, uint32_t session, uint8_t kind, const std::string& payload) {
    TestEnvelope e;
    e.SessionID = session;
    e.PlayerIndex = static_cast<uint16_t>(pool);
    e.Kind = kind;
    e.Payload = payload;
    return server.GameServer().Send(e);
}
} // namespace e2e
