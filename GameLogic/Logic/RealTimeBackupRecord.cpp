/*
 * Builds, parses and splits the real-time backup record: a 7-byte header (layout check, CRC, a
 * zero byte), then a uint16 count at offset 7 and entries of a uint32 length plus that many blob
 * bytes, all little-endian. Builder appends entries into one buffer and keeps the CRC of the
 * entries up to date as it goes, so Seal only has to write the count and fold its CRC in front of
 * the entries' CRC. Read checks that every declared entry fits and reports how many bytes are
 * needed when one does not. Entries and StreamSecrets walk the same entry layout again on an
 * accepted Record.
 */
#include "GameLogic/Logic/RealTimeBackupRecord.h"

#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/RecordCodec.h"

#include <zlib.h>

#include <algorithm>

namespace RealTimeBackupRecord {
namespace {
void PutU16(char* at, uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}
void PutU32(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
uint16_t GetU16(const char* at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | (static_cast<uint8_t>(at[1]) << 8));
}
uint32_t GetU32(const char* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(at[i]);
    return value;
}
} // namespace

uint32_t StreamCrc(const char* data, size_t length) {
    return Crc32Update(kCrcStart, data, static_cast<uint32_t>(length));
}

// Nine zero bytes reserve the header and the count; Seal fills them in last, once the count is
// known.
Builder::Builder() {
    m_Bytes.assign(kEmptyLength, '\0');
}

bool Builder::Add(const std::string& blob) {
    // kMaxEntries is the largest value the uint16 count can hold.
    if (m_Count >= static_cast<int>(kMaxEntries))
        return false;
    const size_t at = m_Bytes.size();
    char length[4];
    PutU32(length, static_cast<uint32_t>(blob.size()));
    m_Bytes.append(length, sizeof(length));
    m_Bytes += blob;
    // The CRC covers the 4 length bytes as well as the blob, the same span that m_EntriesLength
    // counts.
    m_EntriesCrc = Crc32Update(m_EntriesCrc, m_Bytes.data() + at, static_cast<uint32_t>(m_Bytes.size() - at));
    m_EntriesLength += m_Bytes.size() - at;
    ++m_Count;
    return true;
}

// Returns the offset of a 4-byte length slot that CloseEntry fills once the blob's size is known.
size_t Builder::OpenEntry() {
    const size_t at = m_Bytes.size();
    m_Bytes.append(4, '\0');
    return at;
}

// A save blob's header says the CRC of its body: the entry's CRC is that of its length and header,
// followed by the body's, without a pass over the body.
bool Builder::CloseEntry(size_t at, bool written) {
    // Drops any partial output of a failed append, leaving an entry of length 0 that still counts.
    if (!written)
        m_Bytes.resize(at + 4);
    const size_t length = m_Bytes.size() - at - 4;
    PutU32(m_Bytes.data() + at, static_cast<uint32_t>(length));
    // Only the length and up to 8 header bytes are hashed. For a 100-byte blob, 12 bytes are
    // hashed and the 92-byte body is folded in from its stored CRC.
    const size_t head = 4 + std::min(length, kBlobHeaderLength);
    m_EntriesCrc = Crc32Update(m_EntriesCrc, m_Bytes.data() + at, static_cast<uint32_t>(head));
    if (length > kBlobHeaderLength) {
        // The body's CRC sits at bytes 3 to 6 of the blob header.
        const uint32_t bodyCrc = GetU32(m_Bytes.data() + at + 4 + 3);
        m_EntriesCrc = static_cast<uint32_t>(
            crc32_combine(m_EntriesCrc, bodyCrc, static_cast<z_off_t>(length - kBlobHeaderLength)));
    }
    m_EntriesLength += 4 + length;
    ++m_Count;
    return written;
}

const std::string& Builder::Seal() {
    // Byte 6 is the zero byte. The count goes at offset 7, the start of the stream data.
    PutU16(m_Bytes.data(), kLayoutCheck);
    m_Bytes[6] = 0;
    PutU16(m_Bytes.data() + kHeaderLength, static_cast<uint16_t>(m_Count));
    // The stored CRC runs from offset 7 to the end, starting at kCrcStart: the CRC of the 2 count
    // bytes is combined with the entries' CRC over m_EntriesLength bytes.
    const uint32_t countCrc = StreamCrc(m_Bytes.data() + kHeaderLength, 2);
    PutU32(m_Bytes.data() + 2, static_cast<uint32_t>(crc32_combine(countCrc, m_EntriesCrc,
                                                                   static_cast<z_off_t>(m_EntriesLength))));
    return m_Bytes;
}

std::string Builder::Finish() {
    Seal();
    std::string out;
    out.swap(m_Bytes);
    // The same reset as Reset, but the swapped-out buffer leaves with the result, so no room is
    // kept.
    m_Bytes.assign(kEmptyLength, '\0');
    m_Count = 0;
    m_EntriesCrc = 0;
    m_EntriesLength = 0;
    return out;
}

void Builder::Reset() {
    // A record far smaller than the last large one gives the room back.
    if (m_Bytes.capacity() > (size_t{1} << 20) && m_Bytes.capacity() > 4 * m_Bytes.size())
        std::string().swap(m_Bytes);
    m_Bytes.assign(kEmptyLength, '\0');
    m_Count = 0;
    m_EntriesCrc = 0;
    m_EntriesLength = 0;
}

std::string EmptyRecord() {
    return std::string(kEmptyLength, '\0');
}

std::string Serialise(const Record& record) {
    // The zeroed header leaves byte 6 at 0. Count is not written from record.Count, because
    // StreamData already begins with it.
    std::string out(kHeaderLength, '\0');
    PutU16(out.data(), record.LayoutCheck);
    PutU32(out.data() + 2, record.CRC);
    out += record.StreamData;
    return out;
}

bool Read(const std::string& bytes, Record& record, size_t& needed) {
    record = Record();
    needed = kEmptyLength;
    if (bytes.size() < kEmptyLength)
        return false;
    const char* data = bytes.data();
    const uint16_t count = GetU16(data + kHeaderLength);
    size_t end = kEmptyLength;
    // Each step needs 4 length bytes and then the length itself. With 9 bytes and a count of 1,
    // needed becomes 13.
    for (uint16_t i = 0; i < count; ++i) {
        if (bytes.size() - end < 4) {
            needed = end + 4;
            return false;
        }
        const uint32_t length = GetU32(data + end);
        end += 4;
        if (bytes.size() - end < length) {
            needed = end + length;
            return false;
        }
        end += length;
    }
    record.LayoutCheck = GetU16(data);
    record.CRC = GetU32(data + 2);
    record.Count = count;
    // StreamData stops at the last entry, so any trailing bytes are excluded.
    record.StreamData.assign(data + kHeaderLength, end - kHeaderLength);
    needed = end;
    return true;
}

int BlobPlayerID(const std::string& blob) {
    // The id is the 4 little-endian bytes right after the 8-byte blob header, so at least 12 bytes
    // are needed.
    if (blob.size() < kBlobHeaderLength + 4)
        return 0;
    uint32_t id = 0;
    for (size_t i = 4; i-- > 0;)
        id = (id << 8) | static_cast<uint8_t>(blob[kBlobHeaderLength + i]);
    return static_cast<int>(id);
}

std::vector<std::vector<size_t>> Split(const std::vector<size_t>& lengths, size_t limit,
                                       std::vector<size_t>& tooLong) {
    std::vector<std::vector<size_t>> records;
    size_t size = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // Compared as room left, so a length near the top of size_t cannot wrap the sum.
        const size_t room = limit > kEmptyLength + 4 ? limit - kEmptyLength - 4 : 0;
        if (lengths[i] > room) {
            tooLong.push_back(i);
            continue;
        }
        const size_t entry = 4 + lengths[i];
        // A new record is opened when none exists, the current one is full, or the entry doesn't
        // fit. With limit 100 and lengths 40, 40, 90: the first record reaches 53, then 97, and 90
        // exceeds the 87 bytes of room, so it goes to tooLong.
        if (records.empty() || records.back().size() >= kMaxEntries || limit - size < entry) {
            records.emplace_back();
            size = kEmptyLength;
        }
        records.back().push_back(i);
        size += entry;
    }
    return records;
}

std::vector<std::string> Entries(const Record& record) {
    std::vector<std::string> blobs;
    const std::string& s = record.StreamData;
    if (s.size() < 2)
        return blobs;
    // Skips the 2-byte count. A truncated entry ends the walk without an error.
    size_t at = 2;
    for (uint16_t i = 0; i < record.Count && s.size() - at >= 4; ++i) {
        const uint32_t length = GetU32(s.data() + at);
        at += 4;
        if (s.size() - at < length)
            break;
        blobs.emplace_back(s.data() + at, length);
        at += length;
    }
    return blobs;
}

std::vector<HexMaskRange> StreamSecrets(const Record& record, size_t shift) {
    std::vector<HexMaskRange> secrets;
    const std::string& s = record.StreamData;
    size_t at = 2;
    for (uint16_t i = 0; i < record.Count && s.size() >= at && s.size() - at >= 4; ++i) {
        const uint32_t length = GetU32(s.data() + at);
        at += 4;
        if (s.size() - at < length)
            break;
        // Only the part after the blob header is the player's record. Its offset is turned into an
        // offset within the larger block by shift.
        if (length > kBlobHeaderLength)
            AddCarriedSecrets(secrets, static_cast<int>(shift + at + kBlobHeaderLength),
                              static_cast<int>(length - kBlobHeaderLength), tagDBPlayer::SECRETS,
                              tagDBPlayer::SECRET_COUNT);
        at += length;
    }
    return secrets;
}
} // namespace RealTimeBackupRecord
