#pragma once
// What the family-war cases share: a map whose copies serve family wars, players of a family, the
// GameServer's pairings and an arrival by remap into a copy.
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {
constexpr uint8_t kKindServerPacket = 6;

// The saved body of a player of that family who stands in a copy of map 1001 and came from map 2002.
inline std::string InstanceBody(uint32_t id, const std::string& name, uint32_t family, uint8_t copy) {
    const std::string plain = SavedBody(id, name);
    tagDBPlayer record;
    EXPECT_NE(record.ReadFrom(plain.data(), static_cast<int>(plain.size())), 0);
    record.FamilyID = family;
    record.CopyMapID = copy;
    record.FromMapID = 2002;
    record.FromCopyMapID = 0;
    record.FromPosX = 5;
    record.FromPosY = 6;
    return std::string(record.GetBuffer(), kRecordLength) + plain.substr(kRecordLength);
}

inline std::string PairingsPacket(const std::vector<tagMFamilyWarFB>& entries) {
    tagMInitFamilyWarFB setUp;
    setUp.FamilyFB = entries;
    setUp.FBList = static_cast<uint8_t>(entries.size());
    const char* bytes = setUp.GetBuffer();
    return std::string(bytes, static_cast<size_t>(setUp.GetLength()));
}

inline tagMFamilyWarFB Pairing(int32_t family, uint8_t level, const char* name, int32_t vsFamily, uint8_t vsLevel,
                        const char* vsName) {
    tagMFamilyWarFB entry;
    entry.FamilyID = family;
    entry.FamilyLV = level;
    PutText(entry.FamilyName, sizeof(entry.FamilyName), name);
    entry.VSFamilyID = vsFamily;
    entry.VSFamilyLV = vsLevel;
    PutText(entry.VSFamilyName, sizeof(entry.VSFamilyName), vsName);
    return entry;
}

inline bool SendServerPacket(ServerHarness& server, const std::string& payload) {
    TestEnvelope e;
    e.Kind = kKindServerPacket;
    e.Payload = payload;
    return server.GameServer().Send(e);
}

// A map 1001 whose copies serve family wars (instance type 4, copies freed when they close).
inline void MakeFamilyWarMap(ServerHarness& server) {
    const std::string path = server.Folder() + "/Map/MapInfo.txt";
    std::string table = ReadFile(path);
    const std::string ordinary = "\n1001\t0\t0\t0\t1\t";
    const size_t at = table.find(ordinary);
    ASSERT_NE(at, std::string::npos) << table;
    table.replace(at, ordinary.size(), "\n1001\t0\t0\t4\t1\t");
    server.Write("Map/MapInfo.txt", table);
}

// Sends that family's player to map 1001 by remap and waits until a copy took it in: its pool index
// and copy, or -1 and -1 when it was turned away.
inline std::pair<int, int> ArriveByRemap(ServerHarness& server, uint32_t id, uint32_t family, uint32_t session,
                                  uint32_t index) {
    const size_t leftBefore = server.Count("No fb left");
    tagMGPlayerRemap remap =
        RemapRecord(session, index, InstanceBody(id, "P" + std::to_string(id), family, 0), 2002);
    EXPECT_TRUE(server.GameServer().SendServerRecord(
        std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    const std::string tail = ", playerid = " + std::to_string(id) + ",";
    std::pair<int, int> placed{-1, -1};
    EXPECT_TRUE(server.WaitUntil([&] {
        if (server.Count("No fb left") > leftBefore)
            return true;
        std::istringstream lines(server.Log());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("FB Add Player playerIndex = ");
            if (at == std::string::npos || line.find(tail) == std::string::npos)
                continue;
            placed.first = std::stoi(line.substr(at + std::strlen("FB Add Player playerIndex = ")));
            placed.second =
                std::stoi(line.substr(line.find("GameWorldIndex = ") + std::strlen("GameWorldIndex = ")));
            return true;
        }
        return false;
    })) << id
        << "\n"
        << server.Log();
    return placed;
}

} // namespace e2e
