#pragma once
// Save bodies typed from the record layouts, field by field at their documented offsets, never made
// by the writer under test: a minimal body (the player record and fourteen empty lists) and a rich
// one with every list filled.
#include <array>
#include <cstdint>
#include <string>

namespace saveblob {

constexpr int kRealMapID = 101;
constexpr int kDataMapID = 201;
constexpr uint32_t kPlayerID = 4242;
constexpr const char* kPassword = "pw-secret";

// Offsets in the 846-byte player record.
namespace rec {
constexpr int PlayerID = 0;
constexpr int AccID = 4;       // char[65]
constexpr int PlayerName = 69; // char[33]
constexpr int MapID = 236;
constexpr int DataMapID = 240;
constexpr int CopyMapID = 244;
constexpr int PosX = 248; // u16
constexpr int PosY = 250; // u16
constexpr int FromMapID = 252;
constexpr int FromCopyMapID = 256;
constexpr int FromPosX = 260; // u16
constexpr int FromPosY = 262; // u16
constexpr int WarehousePsw = 436;
constexpr int RebornMapID = 467; // u16
constexpr int RebornPosX = 469;  // u16
constexpr int RebornPosY = 471;  // u16
constexpr int FromDataMapID = 677;
constexpr int Length = 846;
} // namespace rec

// Writes little-endian values into a zero-filled block at given offsets.
class Block {
public:
    explicit Block(size_t length) : Bytes(length, '\0') {}
    Block& U8(size_t at, uint32_t value);
    Block& U16(size_t at, uint32_t value);
    Block& U32(size_t at, uint32_t value);
    // The text's bytes only; the zero fill is the terminator.
    Block& Text(size_t at, const std::string& text);
    std::string Bytes;
};

uint32_t U32At(const std::string& bytes, size_t at);
uint16_t U16At(const std::string& bytes, size_t at);
// The zero-terminated text at that offset, read within width bytes.
std::string TextAt(const std::string& bytes, size_t at, size_t width);

// The player record fields the tests vary; every other field is fixed filler of the record.
struct RecordFields {
    uint32_t ID = kPlayerID;
    std::string AccID = "acc4242";
    std::string Name = "Hero";
    uint32_t MapID = kRealMapID;
    uint32_t DataMapID = kDataMapID;
    uint32_t CopyMapID = 0;
    uint16_t PosX = 30;
    uint16_t PosY = 40;
    uint32_t FromMapID = kRealMapID;
    uint32_t FromDataMapID = kDataMapID;
    uint32_t FromCopyMapID = 0;
    uint16_t FromPosX = 30;
    uint16_t FromPosY = 40;
};
std::string PlayerRecord(const RecordFields& fields = {});

// One list: its count, then its records.
std::string List(uint32_t count, const std::string& records = "");
// An item record: 96 bytes with its user data placed before the last (suite) byte.
std::string Item(uint32_t owner, uint32_t itemType, uint8_t pack, uint16_t place,
                 const std::string& userData);
std::string Buff(uint32_t owner, uint8_t type, uint16_t buffID, uint32_t remainTime);
std::string GMIP(const std::string& accID, const std::string& ip, uint32_t value);
// The belongings' records, typed at their offsets; reserved bytes 0 unless given. A formation's
// positions are pos1 times 1 to 5.
std::string Mission(uint32_t owner, uint32_t missionID, uint32_t state, uint16_t missionState,
                    uint16_t descriptionIndex);
std::string MissionDict(uint32_t owner, uint32_t missionID, const std::string& name, int32_t value);
std::string Skill(uint32_t owner, uint16_t skillID, uint32_t remainTime, uint32_t proficiency);
std::string RepeatTime(uint32_t owner, uint16_t eventID, uint16_t currentTime);
// The truck link (27 bytes): the reserved bytes are 0, as a save writes them.
std::string HorseTable(uint32_t owner, uint32_t truckID, uint32_t eventID, uint8_t horseLV, uint32_t remain,
                       uint8_t state, uint32_t money, uint8_t moneyType);
std::string GMOperRecord(uint32_t owner, uint8_t oper, double start, double end, const std::string& gmAccID,
                         const std::string& msg);
std::string NomalDict(uint32_t owner, const std::string& key, int32_t value, uint32_t dictType);
std::string Title(uint32_t owner, uint32_t gradID, double createTime, uint8_t state, uint32_t expireTime,
                  uint32_t reserved = 0);
// A pet record (107 bytes): its id owner * 10 + index + 1, owner, NPC type and name typed, every other
// byte (the reserved ones included) filler from seed, then the index at 102.
std::string Pet(uint32_t owner, uint8_t petIndex, uint32_t npcID, const std::string& name, char seed);
std::string PetSkill(uint32_t owner, uint32_t petID, uint16_t skillID, uint32_t remainTime);
std::string Formation(uint32_t formationID, uint32_t owner, uint8_t isActive, uint16_t lv, uint32_t pos1,
                      uint32_t reserved = 0);

using Lists = std::array<std::string, 14>;
Lists EmptyLists();
// Every list filled: two items of different user-data lengths, buffs of every saved type in their
// save order, two GM addresses, two pets with three pet skills, and the belongings in the order their owners write them (skills
// 101, 201, 301 and repeat events 12, 13 of the fixture game data).
Lists RichLists(uint32_t owner = kPlayerID);
std::string Body(const std::string& record, const Lists& lists);

inline std::string MinimalBody() { return Body(PlayerRecord(), EmptyLists()); }
inline std::string RichBody() { return Body(PlayerRecord(), RichLists()); }

} // namespace saveblob
