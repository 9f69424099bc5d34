// The journal beside the real-time backup as the next start reads it: its chunks (or an older
// server's single record), then the restore's choice of each player's newest data against a backup
// that holds some of the players the file names.
#include "GameLogic/Logic/BackupJournal.h"
#include "tests/fuzz/QuietLog.h"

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
    BackupJournal::Contents read;
    read.Bytes.assign(reinterpret_cast<const char*>(data), size);
    BackupJournal::Parse(read);
    if (read.Damaged == read.Error.empty())
        __builtin_trap(); // damage is always said, and only damage
    // A backup holding every other player the file names, under the CRC of the file's first mark.
    std::vector<std::pair<int, std::string>> backup;
    uint32_t crc = 0;
    std::set<int> named;
    for (const BackupJournal::Record& r : read.Records) {
        if (r.K == BackupJournal::Kind::Mark && crc == 0)
            crc = r.Key;
        if (r.K == BackupJournal::Kind::Data && named.insert(static_cast<int>(r.Key)).second && named.size() % 2 == 0)
            backup.emplace_back(static_cast<int>(r.Key), "backup");
    }
    std::set<int> chosen;
    for (const BackupJournal::Choice& c : BackupJournal::Select(backup, crc, read)) {
        if (!chosen.insert(c.PlayerID).second)
            __builtin_trap(); // a player resent twice
        if (c.PlayerID == 0 && !c.FromBackup)
            __builtin_trap(); // a record that names nobody resent
    }
    return 0;
}
