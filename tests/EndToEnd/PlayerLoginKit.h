#pragma once
// What the end-to-end tests need to log a player in as the GameServer does: a saved body, its
// account record, the login envelope's payload, and the envelopes received of one kind.
#include "tests/GameServer/TestLoginRecords.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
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

// Waits for the mark a harness script sends a player's client (by its GameServer index) at the end
// of a step, the first at or after position `from` of what the GameServer received: its position, or
// none when it never came.
inline std::optional<size_t> WaitForMark(ServerHarness& server, size_t from, uint16_t index, const std::string& mark) {
    std::optional<size_t> at;
    server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].Kind == kKindClient && all[i].PlayerIndex == index && all[i].Payload == mark) {
                at = i;
                return true;
            }
        return false;
    });
    return at;
}

// Launches the server, connects it, completes its start-up with the system and Python data and
// waits until the scripts have declared it initialised, so logins are taken. The start's end comes
// after the restore of the last process's players, which `startWait` must cover. Use with
// ASSERT_NO_FATAL_FAILURE.
inline void StartTakingLogins(ServerHarness& server, const std::string& switches = std::string(),
                              ServerHarness::Ms startWait = ServerHarness::Ms(20000)) {
    server.Write("Script/harness_switches.txt", "initok " + switches);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("Requesting data, id = 1001")) << server.Log();
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x60\0\0\0\0\0data", 10)));
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10)));
    ASSERT_TRUE(server.WaitForText("MAP SERVER START OK!", startWait)) << server.OutputAndLog();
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

// A login the client then finishes with its balance packet 5, without waiting for the scripts: the
// pool index, -1 without an answer.
inline int Enter(ServerHarness& server, uint32_t index, uint32_t session, const std::string& body) {
    const int pool = LogIn(server, index, session, body);
    if (pool >= 0 && !SendToPlayer(server, pool, session, kKindBalance, Bytes({5})))
        return -1;
    return pool;
}

// The client's logout (the logout notice with its save).
inline bool LogOut(ServerHarness& server, int pool, uint32_t session) {
    return SendToPlayer(server, pool, session, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1}));
}

// Finishes the login as the client does (its balance packet 5) and waits until the scripts have
// taken the player in.
inline bool Welcome(ServerHarness& server, int pool, uint32_t session) {
    return SendToPlayer(server, pool, session, kKindBalance, Bytes({5})) &&
           server.WaitForText("PlayerLogin " + std::to_string(pool) + " ");
}

// Evaluates one Python expression on the player's view (named p) through a client's machine note
// (1/32, HarnessOrders.py), numbered `number` (unique in the run), and answers the line the script
// printed for it ("(none)" when it printed none).
inline std::string RunOnPlayer(ServerHarness& server, int pool, uint32_t session, uint16_t index, uint32_t number,
                               const std::string& expression) {
    const std::string note =
        Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
    EXPECT_TRUE(SendToPlayer(server, pool, session, kKindClient, note));
    const std::optional<size_t> mark = WaitForMark(server, 0, index, Bytes({0xFE, 0xFD}) + Le(number, 4));
    EXPECT_TRUE(mark.has_value()) << expression << "\n" << server.OutputAndLog();
    const std::string head = "orders " + std::to_string(number) + " ";
    const std::string out = server.Output();
    const size_t at = out.find(head);
    if (at == std::string::npos)
        return "(none)";
    const size_t from = at + head.size();
    return out.substr(from, out.find('\n', from) - from);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A saved body moved to another account (the record's account id).
inline std::string WithAccount(std::string body, const std::string& account) {
    tagDBPlayer record;
    const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(&record.AccID) -
                                          reinterpret_cast<const char*>(&record));
    body.replace(at, sizeof(record.AccID), std::string(sizeof(record.AccID), '\0'));
    body.replace(at, account.size(), account);
    return body;
}

// The row of the console's players page that names the player, empty when there is none.
inline std::string RowOf(const std::string& page, const std::string& name) {
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\t" + name + "\t") != std::string::npos)
            return line;
    return std::string();
}
// The head of the backup's resend to the GameServer after a registration.
inline const std::string kResendHead = Bytes({0x51, 0x51, 0x01, 0x3C, 0, 0, 0, 0, 0});

// The players' blobs of a decompressed backup record (empty when it holds none or does not read).
inline std::vector<std::string> BackupBlobs(const std::string& content) {
    std::vector<std::string> blobs;
    if (content.size() < 9)
        return blobs;
    const uint16_t count = static_cast<uint16_t>(static_cast<uint8_t>(content[7]) |
                                                 (static_cast<uint8_t>(content[8]) << 8));
    size_t at = 9;
    for (uint16_t i = 0; i < count && content.size() - at >= 4; ++i) {
        const uint32_t length = U32(content, at);
        at += 4;
        if (content.size() - at < length)
            break;
        blobs.push_back(content.substr(at, length));
        at += length;
    }
    return blobs;
}

inline // Every logout save the GameServer received, by player id, in the order they came.
std::map<uint32_t, std::vector<std::string>> SavesByPlayer(ServerHarness& server) {
    std::map<uint32_t, std::vector<std::string>> saves;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
        if (e.SendFlag == 1 && e.Payload.size() > 13 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0)
            saves[U32(e.Payload, 9)].push_back(e.Payload.substr(9));
    return saves;
}

} // namespace e2e
