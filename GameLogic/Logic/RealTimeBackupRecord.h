#pragma once
#include "ShareDefine/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The content of the real-time backup file: layout check (uint16), CRC (uint32), 0 (uint8), then the
// stream data: count n (uint16) and n entries of length L (uint32) and L bytes of one player's save
// blob. Little-endian, no padding.
namespace RealTimeBackupRecord {
// Two fixed sizes of the saved-data layout; the check changes whenever the layout does.
constexpr int kLayoutSum = 846 + 112;
constexpr uint16_t kLayoutCheck = static_cast<uint16_t>(kLayoutSum % 100 - 118);
constexpr uint16_t kServerDataVersion = static_cast<uint16_t>(kLayoutSum % 100 + 2);
// The CRC of the stream data continues from this value.
constexpr uint32_t kCrcStart = 0xFF88;
constexpr size_t kHeaderLength = 7;
constexpr size_t kEmptyLength = 9;
constexpr size_t kMaxEntries = 0xFFFF;
// Every blob opens with its save header; the player's record follows it.
constexpr size_t kBlobHeaderLength = 8;

// Builds the record from the players' blobs, appended one by one. The CRC of the stream data is
// kept up to date entry by entry, so the finished record is not read once more for it.
class Builder {
public:
    Builder();
    // False when the record already holds the most entries a count can say.
    bool Add(const std::string& blob);
    // One entry whose blob append writes at the end of the buffer it is given: a save blob whose
    // header holds the CRC of the body after it, or nothing (append answers false), which leaves an
    // entry of length 0 as Add of an empty blob does. False when the record is full or nothing was
    // written.
    template <class Append> bool AddSaveBlob(Append&& append) {
        if (m_Count >= static_cast<int>(kMaxEntries))
            return false;
        const size_t at = OpenEntry();
        return CloseEntry(at, append(m_Bytes));
    }
    int Count() const { return m_Count; }
    // The finished record; the builder is empty afterwards.
    std::string Finish();
    // The finished record in the builder's own buffer, valid until the next Reset or Add.
    const std::string& Seal();
    // Empty again; the buffer keeps its room for the next record of about the same size.
    void Reset();

private:
    size_t OpenEntry();
    bool CloseEntry(size_t at, bool written);

    std::string m_Bytes;
    int m_Count = 0;
    // The CRC (from 0) and length of the entries, offset 9 to the end.
    uint32_t m_EntriesCrc = 0;
    size_t m_EntriesLength = 0;
};

struct Record {
    uint16_t LayoutCheck = 0;
    uint32_t CRC = 0;
    uint16_t Count = 0;
    // Offset 7 to the end of the last entry.
    std::string StreamData;
};

uint32_t StreamCrc(const char* data, size_t length);
// Nine zero bytes: an emptied file.
std::string EmptyRecord();
std::string Serialise(const Record& record);
// Reads the record within the bytes; bytes after it are ignored. When it does not fit, needed says
// how many bytes it would take (at least one more than given).
bool Read(const std::string& bytes, Record& record, size_t& needed);
// The player id of a backup entry's blob (its record's first field); 0 when it is too short.
int BlobPlayerID(const std::string& blob);
// Entries of those blob lengths, in order, cut into records of at most limit bytes each (its whole
// record, header and count included) and at most kMaxEntries entries: the entries' indexes, record
// by record, each entry in one record. An entry that no record of that limit can hold alone goes to
// tooLong and into no record.
std::vector<std::vector<size_t>> Split(const std::vector<size_t>& lengths, size_t limit,
                                       std::vector<size_t>& tooLong);
// The entries' blobs of stream data that Read accepted.
std::vector<std::string> Entries(const Record& record);
// The secret bytes of the players' records in the stream data, as offsets into it, moved by shift
// (where the stream data stands in a larger block), for every dump of a backup.
std::vector<HexMaskRange> StreamSecrets(const Record& record, size_t shift = 0);
} // namespace RealTimeBackupRecord
