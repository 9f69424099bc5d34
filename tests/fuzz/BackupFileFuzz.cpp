// The real-time backup file as the next start reads it: the compressed file, then the record and its
// players' blobs, the check of its CRC and the masks of the dumps.
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/fuzz/QuietLog.h"

#include <cstdint>
#include <string>

namespace {
const bool g_Quiet = fuzz::InstallNullSink();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string content;
    // Even: the file as it lies on disk (a zlib stream); odd: the content already inflated.
    if (data[0] % 2 == 0) {
        std::string error;
        if (!DataSaveWriter::Decompress(bytes, content, 1 << 20, error))
            return 0;
    } else {
        content = bytes;
    }
    RealTimeBackupRecord::Record record;
    size_t needed = 0;
    if (!RealTimeBackupRecord::Read(content, record, needed)) {
        if (needed <= content.size())
            __builtin_trap(); // a record that does not fit must say it needs more than it got
        return 0;
    }
    for (const std::string& blob : RealTimeBackupRecord::Entries(record))
        (void)blob.size();
    for (const HexMaskRange& range : RealTimeBackupRecord::StreamSecrets(record, 16))
        if (range.Offset + range.Length > record.StreamData.size() + 16)
            __builtin_trap(); // a mask past the data would hide nothing and read past it
    RealTimeBackupRecord::StreamCrc(record.StreamData.data(), record.StreamData.size());
    // What was read writes back to the same bytes (the byte after the CRC is always written as 0).
    const std::string again = RealTimeBackupRecord::Serialise(record);
    if (again.size() != needed || content.compare(0, 6, again, 0, 6) != 0 ||
        content.compare(7, again.size() - 7, again, 7, again.size() - 7) != 0)
        __builtin_trap();
    return 0;
}
