/*
 * Builds masked hex dumps and '*'-masked copies of record bytes, logs record read errors with
 * those dumps, and moves a carried record's secret ranges into the coordinates of its outer block.
 */
#include "ShareDefine/Records/RecordCodec.h"

std::string RecordDump(const char* data, int length, const HexMaskRange* secrets, size_t count) {
    // Null data or a length of 0 or less gives empty text.
    if (!data || length <= 0)
        return {};
    return HexDumpMasked(data, static_cast<size_t>(length), secrets, count);
}

std::string RecordDump(const char* data, int length, const std::vector<HexMaskRange>& secrets) {
    return RecordDump(data, length, secrets.data(), secrets.size());
}

std::string RecordMasked(const char* data, size_t length, const std::vector<HexMaskRange>& secrets) {
    std::string out(data, length);
    // A range is cut at the end of the data: with 5 bytes, {Offset 3, Length 4} masks only indices
    // 3 and 4.
    for (const HexMaskRange& secret : secrets)
        for (size_t i = secret.Offset; i < length && i - secret.Offset < secret.Length; ++i)
            out[i] = '*';
    return out;
}

void LogRecordError(const char* recordName, const char* data, int length, const HexMaskRange* secrets,
                    size_t count, LogLevel level) {
    std::string format = std::string("Error in ") + recordName + " : %s ";
    LogLine(level, FormatText(format.c_str(), RecordDump(data, length, secrets, count).c_str()));
}

void LogRecordError(const char* recordName, const char* data, int length, const std::vector<HexMaskRange>& secrets,
                    LogLevel level) {
    LogRecordError(recordName, data, length, secrets.data(), secrets.size(), level);
}

void AddCarriedSecrets(std::vector<HexMaskRange>& out, int offset, int length, const HexMaskRange* inner,
                       size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // An inner range starting at or past the carried length lies outside the record and is
        // dropped.
        if (static_cast<int64_t>(inner[i].Offset) >= length)
            continue;
        size_t room = static_cast<size_t>(length) - inner[i].Offset;
        // Shifted by offset and cut at the record's end: offset 10, length 8 and inner {6, 5} give
        // room 2 and the range {16, 2}.
        out.push_back({static_cast<size_t>(offset) + inner[i].Offset, inner[i].Length < room ? inner[i].Length : room});
    }
}
