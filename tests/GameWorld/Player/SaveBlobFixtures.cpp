/*
 * Builds save bodies by hand, byte by byte. Each record helper sizes a zero-filled Block, writes
 * its fields little-endian at fixed offsets through chained setters, and returns the bytes. List
 * puts a 4-byte count in front of a run of records, and Body joins the player record with the
 * fourteen lists in array order. U32At, U16At and TextAt read the same layout back, so tests can
 * check saved bytes. Every write goes through std::string::at, so an offset past the block's
 * length throws std::out_of_range instead of growing the block.
 */
#include "tests/GameWorld/Player/SaveBlobFixtures.h"

#include <cstring>

namespace saveblob {

// Keeps only the low byte of value, so U8(at, 0x1234) stores 0x34; U16 and U32 rely on this
// masking when they pass wider values.
Block& Block::U8(size_t at, uint32_t value) {
    Bytes.at(at) = static_cast<char>(value & 0xFF);
    return *this;
}
// Low byte at `at`, bits 8 to 15 at at + 1, higher bits dropped by U8: 0x12345 writes 45 23.
Block& Block::U16(size_t at, uint32_t value) {
    return U8(at, value).U8(at + 1, value >> 8);
}
// Two U16 writes, low half first, so 258 lands as 02 01 00 00.
Block& Block::U32(size_t at, uint32_t value) {
    return U16(at, value & 0xFFFF).U16(at + 2, value >> 16);
}
// Copies exactly text.size() bytes and adds no terminator, so a text must be shorter than its
// field for the zero fill to end it; MissionDict's 29-byte name in its 30-byte field still keeps
// one zero.
Block& Block::Text(size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        Bytes.at(at + i) = text[i];
    return *this;
}

// Walks from byte at + 3 down to `at`, shifting each byte in below the last, so the byte at `at`
// ends lowest: 02 01 00 00 reads as 258.
uint32_t U32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}
uint16_t U16At(const std::string& bytes, size_t at) {
    // Each byte is cast to uint8_t before combining, so a byte above 0x7F is not sign-extended
    // into the high bits.
    const auto low = static_cast<uint8_t>(bytes.at(at));
    const auto high = static_cast<uint8_t>(bytes.at(at + 1));
    return static_cast<uint16_t>(low | (high << 8));
}
std::string TextAt(const std::string& bytes, size_t at, size_t width) {
    // substr clamps width to what remains, so a field at the end of the bytes reads short instead
    // of throwing; the text stops at the first zero, or takes the whole width if there is none.
    std::string field = bytes.substr(at, width);
    return field.substr(0, field.find('\0'));
}

// Starts from rec::Length zeros and sets the RecordFields values plus fixed filler at their
// offsets; every byte not written stays zero.
std::string PlayerRecord(const RecordFields& f) {
    Block r(rec::Length);
    r.U32(rec::PlayerID, f.ID).Text(rec::AccID, f.AccID).Text(rec::PlayerName, f.Name);
    r.U32(105, 1);                      // Sex
    r.U32(135, 37);                     // LV
    r.U32(212, 123456);                 // Gold
    r.U32(rec::MapID, f.MapID).U32(rec::DataMapID, f.DataMapID).U32(rec::CopyMapID, f.CopyMapID);
    r.U16(rec::PosX, f.PosX).U16(rec::PosY, f.PosY);
    r.U32(rec::FromMapID, f.FromMapID).U32(rec::FromCopyMapID, f.FromCopyMapID);
    r.U16(rec::FromPosX, f.FromPosX).U16(rec::FromPosY, f.FromPosY);
    r.U32(268, 900);                    // HP
    r.Text(324, "S1");                  // Setting
    r.U8(435, 1).Text(rec::WarehousePsw, kPassword);
    r.U16(rec::RebornMapID, kRealMapID).U16(rec::RebornPosX, 30).U16(rec::RebornPosY, 40);
    r.Text(516, "192.168.1.9");         // IP
    r.U32(rec::FromDataMapID, f.FromDataMapID);
    r.U32(826, 5);                      // HPEx
    return r.Bytes;
}

// The count is written as given, not derived from the records, so the two can disagree; List(0)
// with no records is four zero bytes.
std::string List(uint32_t count, const std::string& records) {
    return Block(4).U32(0, count).Bytes + records;
}

std::string Item(uint32_t owner, uint32_t itemType, uint8_t pack, uint16_t place,
                 const std::string& userData) {
    // The record grows with its user data. The fixed fields take 95 bytes, UserDataLen at 91 holds
    // n, the data starts at 95 and the suite byte sits at 95 + n. Empty user data gives 96 bytes,
    // and "{}" gives 98.
    const size_t n = userData.size();
    Block item(96 + n);
    item.Text(0, "GUID-" + std::to_string(itemType)); // GUID char[40]
    item.U32(40, owner).U32(44, itemType).U16(48, 3);   // PlayerID, ItemTypeID, Count
    item.U8(50, 0).U8(51, pack).U16(52, place);         // IsLocked, ItemPlaceType, ItemPlaceIndex
    item.U8(54, 1).U32(55, 900).U16(59, 12);            // IsBind, GearScore, RemainHour
    item.Text(61, "2024-05-01 10:00:00");               // CreateTime char[30]
    item.U32(91, static_cast<uint32_t>(n)).Text(95, userData).U8(95 + n, 1); // UserDataLen, UserData, IsSuite
    return item.Bytes;
}

std::string Buff(uint32_t owner, uint8_t type, uint16_t buffID, uint32_t remainTime) {
    // The fields end with Layer at 31, so bytes 32 to 35 stay zero.
    Block buff(36);
    // PlayerID, BuffType, BuffID, RemainTime
    buff.U32(0, owner).U8(4, type).U16(5, buffID).U32(7, remainTime);
    buff.U32(11, 50).U32(15, 77).U32(19, 1);                           // Value, OwnerID, OwnerType
    buff.U32(23, 2).U32(27, 3).U8(31, 4);                              // Value1, Value2, Layer
    return buff.Bytes;
}

std::string GMIP(const std::string& accID, const std::string& ip, uint32_t value) {
    // Both texts must stay under their field widths (65 and 20 bytes) to keep a zero terminator.
    return Block(89).Text(0, accID).Text(65, ip).U32(85, value).Bytes; // AccID[65], IP[20], Value
}

namespace {
// Copies the double's bytes in host memory order, which matches the little-endian integer fields
// only on a little-endian host.
Block& F64(Block& block, size_t at, double value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    for (size_t i = 0; i < 8; ++i)
        block.U8(at + i, static_cast<uint8_t>(bytes[i]));
    return block;
}
} // namespace

std::string Mission(uint32_t owner, uint32_t missionID, uint32_t state, uint16_t missionState,
                    uint16_t descriptionIndex) {
    return Block(20).U32(0, owner).U32(4, missionID).U32(8, state).U16(12, missionState).U16(14, descriptionIndex).Bytes;
}

std::string MissionDict(uint32_t owner, uint32_t missionID, const std::string& name, int32_t value) {
    // The name field spans bytes 8 to 37. The cast keeps value's two's-complement bits, so -1 is
    // stored as FF FF FF FF.
    return Block(46).U32(0, owner).U32(4, missionID).Text(8, name).U32(38, static_cast<uint32_t>(value)).Bytes;
}

std::string Skill(uint32_t owner, uint16_t skillID, uint32_t remainTime, uint32_t proficiency) {
    return Block(18).U32(0, owner).U16(4, skillID).U32(6, remainTime).U32(10, proficiency).Bytes;
}

std::string RepeatTime(uint32_t owner, uint16_t eventID, uint16_t currentTime) {
    return Block(12).U32(0, owner).U16(4, eventID).U16(6, currentTime).Bytes;
}

std::string HorseTable(uint32_t owner, uint32_t truckID, uint32_t eventID, uint8_t horseLV, uint32_t remain,
                       uint8_t state, uint32_t money, uint8_t moneyType) {
    // The fields end with the money type at 22, leaving bytes 23 to 26 at zero.
    Block record(27);
    record.U32(0, owner).U32(4, truckID).U32(8, eventID).U8(12, horseLV).U32(13, remain).U8(17, state);
    return record.U32(18, money).U8(22, moneyType).Bytes;
}

std::string GMOperRecord(uint32_t owner, uint8_t oper, double start, double end, const std::string& gmAccID,
                         const std::string& msg) {
    // The texts fill 21 to 85 and 86 to 185, and bytes 186 to 189 stay zero.
    Block record(190);
    record.U32(0, owner).U8(4, oper);
    F64(record, 5, start);
    F64(record, 13, end);
    return record.Text(21, gmAccID).Text(86, msg).Bytes; // GMAccID[65], Msg[100]
}

std::string NomalDict(uint32_t owner, const std::string& key, int32_t value, uint32_t dictType) {
    return Block(46).U32(0, owner).Text(4, key).U32(34, static_cast<uint32_t>(value)).U32(38, dictType).Bytes;
}

std::string Title(uint32_t owner, uint32_t gradID, double createTime, uint8_t state, uint32_t expireTime,
                  uint32_t reserved) {
    Block record(25);
    record.U32(0, owner).U32(4, gradID);
    F64(record, 8, createTime);
    return record.U8(16, state).U32(17, expireTime).U32(21, reserved).Bytes;
}

std::string Pet(uint32_t owner, uint8_t petIndex, uint32_t npcID, const std::string& name, char seed) {
    // The filler goes in first so the typed fields overwrite it. Bytes 36 to 106 get seed + i
    // truncated to a byte, and bytes 0 to 35 start at zero.
    Block record(107);
    for (size_t i = 36; i < 107; ++i)
        record.U8(i, static_cast<uint8_t>(seed + i));
    // The id is owner * 10 + index + 1, so owner 4242 with index 3 gives 42424. The name field
    // runs from 12 to 35, so a 23-byte name keeps one zero.
    record.U32(0, owner * 10 + petIndex + 1).U32(4, owner).U32(8, npcID).Text(12, name);
    // Written after the filler so byte 102 holds the index and not seed + 102.
    return record.U8(102, petIndex).Bytes;
}

std::string PetSkill(uint32_t owner, uint32_t petID, uint16_t skillID, uint32_t remainTime) {
    Block record(18);
    // Unlike the other records, the pet id comes before the owner.
    return record.U32(0, petID).U32(4, owner).U16(8, skillID).U32(10, remainTime).Bytes;
}

std::string Formation(uint32_t formationID, uint32_t owner, uint8_t isActive, uint16_t lv, uint32_t pos1,
                      uint32_t reserved) {
    Block record(35);
    record.U32(0, formationID).U32(4, owner).U8(8, isActive).U16(9, lv);
    // The five positions sit at 11, 15, 19, 23 and 27, followed by reserved at 31; pos1 = 100
    // gives 100, 200, 300, 400 and 500.
    for (size_t i = 0; i < 5; ++i)
        record.U32(11 + 4 * i, pos1 * static_cast<uint32_t>(i + 1)); // pos1, 2 pos1, ...
    return record.U32(31, reserved).Bytes;
}

Lists EmptyLists() {
    Lists lists;
    // Fourteen copies of List(0), so each list in the minimal body is only a zero count.
    lists.fill(List(0));
    return lists;
}

Lists RichLists(uint32_t owner) {
    // The counts are typed by hand and must match the records joined in each List. The pet skill
    // ids owner * 10 + 1 and owner * 10 + 4 are the ids Pet gives indexes 0 and 3.
    return {
        List(2, Item(owner, 5001, 1, 0, "{'3':['10','20'],'4':['7']}") + Item(owner, 5002, 2, 3, "{}")),
        List(2, Mission(owner, 7, 3, 4464, 2) + Mission(owner, 9, 1, 0, 65535)),
        List(3, MissionDict(owner, 7, "B", 1) + MissionDict(owner, 7, "kills", 5) +
                    MissionDict(owner, 9, std::string(29, 'n'), -1)),
        List(3, Skill(owner, 101, 1500, 7) + Skill(owner, 201, 0, 0) + Skill(owner, 301, 30, 99)),
        // Every saved buff type once, the first twice, in the save order 1, 2, 3, 4, 8, 9, 10.
        List(8, Buff(owner, 1, 301, 1000) + Buff(owner, 1, 302, 2000) + Buff(owner, 2, 303, 0) +
                    Buff(owner, 3, 304, 30) + Buff(owner, 4, 305, 40) + Buff(owner, 8, 306, 80) +
                    Buff(owner, 9, 307, 90) + Buff(owner, 10, 308, 100)),
        List(2, RepeatTime(owner, 12, 3) + RepeatTime(owner, 13, 65535)),
        List(1, HorseTable(owner, owner * 10, 7, 3, 60000, 2, 5000, 1)), // horse and truck link
        // 1 May 2024 at 10:00 to 11:30.
        List(2, GMOperRecord(owner, 3, 45413.0 + 10.0 / 24, 45413.0 + 11.5 / 24, "gm_one", "muted") +
                    GMOperRecord(owner, 9, 45414.0, 45415.0, std::string(64, 'g'), std::string(99, 'm'))),
        List(2, GMIP("gm_one", "10.0.0.7", 1) + GMIP("gm_two", "10.0.0.8", 2)),
        List(2, Pet(owner, 0, 3001, "Fang", 'j') + Pet(owner, 3, 3002, std::string(23, 'w'), 'p')),
        List(3, PetSkill(owner, owner * 10 + 1, 501, 1200) + PetSkill(owner, owner * 10 + 1, 502, 0) +
                    PetSkill(owner, owner * 10 + 4, 601, 30000)),
        List(3, NomalDict(owner, "B", 2, 0) + NomalDict(owner, "vip", 3, 0) + NomalDict(owner, "daily", -5, 2)),
        // In the order they were added; the current title is the lowest id with bit 0.
        List(2, Title(owner, 30, 45413.5, 1, 600, 0x01020304) + Title(owner, 10, 45412.25, 2, 0)),
        List(2, Formation(3, owner, 1, 4, 100, 0x0A0B0C0D) + Formation(7, owner, 0, 1, 200)),
    };
}

std::string Body(const std::string& record, const Lists& lists) {
    // The record comes first, then each list in array order with no separators, so a reader finds
    // where each list ends only through its count and its record sizes.
    std::string body = record;
    for (const std::string& list : lists)
        body += list;
    return body;
}

} // namespace saveblob
