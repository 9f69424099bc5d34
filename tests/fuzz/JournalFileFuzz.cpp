// The journal beside the real-time backup as the next start reads it: its chunks (or an older
// server's single record), then the restore's choice of each player's newest data against a backup
// that holds some of the players the file names, and the held frames it sends again. Each input is
// read twice: as the file itself, and as the records of one chunk with a good CRC, so the record
// reader and the restore see records nobody wrote and not only the seeds' own chunks.
#include "GameLogic/Logic/BackupJournal.h"
#include "tests/fuzz/QuietLog.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
const bool g_Quiet = fuzz::InstallNullSink();
char g_MallocLimit[] = "-malloc_limit_mb=64";

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The bytes as the records of one chunk, framed as the journal writes one: magic, raw and packed
// lengths, the CRC of both lengths and the packed bytes, then the packed bytes.
std::string Chunk(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        __builtin_trap();
    packed.resize(size);
    std::string lengths;
    PutU32(lengths, static_cast<uint32_t>(raw.size()));
    PutU32(lengths, static_cast<uint32_t>(packed.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(lengths.data()), static_cast<uInt>(lengths.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()));
    std::string chunk = "MSJ1" + lengths;
    PutU32(chunk, static_cast<uint32_t>(crc));
    return chunk + packed;
}

void ReadAndRestore(std::string bytes) {
    BackupJournal::Contents read;
    read.Bytes = std::move(bytes);
    BackupJournal::Parse(read);
    if (read.Damaged == read.Error.empty())
        __builtin_trap(); // damage is always said, and only damage
    // A backup holding every other player the file names, under the CRC of the file's first mark.
    std::vector<std::pair<int, std::string>> backup;
    uint32_t crc = 0;
    std::set<int> named;
    std::set<uint64_t> written;
    for (const BackupJournal::Record& r : read.Records) {
        if (r.K == BackupJournal::Kind::Mark && crc == 0)
            crc = r.Key;
        if (r.K == BackupJournal::Kind::Data && named.insert(static_cast<int>(r.Key)).second && named.size() % 2 == 0)
            backup.emplace_back(static_cast<int>(r.Key), "backup");
        if (r.K == BackupJournal::Kind::FrameGone)
            written.insert(r.Seq);
    }
    std::set<int> chosen;
    for (const BackupJournal::Choice& c : BackupJournal::Select(backup, crc, read)) {
        if (!chosen.insert(c.PlayerID).second)
            __builtin_trap(); // a player resent twice
        if (c.PlayerID == 0 && !c.FromBackup)
            __builtin_trap(); // a record that names nobody resent
    }
    uint64_t last = 0;
    for (const BackupJournal::HeldFrame& f : BackupJournal::UnsentFrames(read)) {
        if (written.count(f.Seq) != 0)
            __builtin_trap(); // a frame the file says was written sent again
        if (f.PlayerID == 0)
            __builtin_trap(); // a frame that names nobody sent again
        if (f.Seq < last)
            __builtin_trap(); // frames sent out of the order they were recorded in
        last = f.Seq;
    }
}
} // namespace

// A single allocation far beyond what an input of a few KiB can inflate to is a fault: the reader
// must not believe a length before the file shows it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(g_MallocLimit);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAndRestore(bytes);
    ReadAndRestore(Chunk(bytes));
    return 0;
}
