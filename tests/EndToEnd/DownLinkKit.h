#pragma once
// What the tests of a GameServer link that drops under a held frame step share: the client note that
// holds the step (HarnessLinkDown.py), the player's gold as its play since its last save, and the
// real-time backup and the resend after a hard kill that must keep that play.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {
inline size_t GoldOffset() {
    tagDBPlayer record;
    return static_cast<size_t>(reinterpret_cast<const char*>(&record.Gold) - reinterpret_cast<const char*>(&record));
}
inline std::string WithGold(std::string body, uint32_t gold) {
    body.replace(GoldOffset(), 4, Le(gold, 4));
    return body;
}
// The gold of a saved body; 0 when it is too short to hold it.
inline uint32_t GoldIn(const std::string& body) {
    return body.size() >= GoldOffset() + 4 ? U32(body, GoldOffset()) : 0;
}

// The records of the journal beside the backup as the server writes them, chunk by chunk: magic
// "MSJ1", raw and packed lengths, CRC, one zlib stream of records (kind u8, number u64, key u32,
// length u32, bytes). Kind 1 is a player's data, 2 says the GameServer holds it.
struct JournalRecord {
    int Kind = 0;
    uint32_t Key = 0;
    std::string Blob;
};
inline std::vector<JournalRecord> JournalRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<JournalRecord> out;
    size_t at = 0;
    while (bytes.size() - at >= 16 && bytes.compare(at, 4, "MSJ1") == 0) {
        const uint32_t packed = U32(bytes, at + 8);
        std::string raw;
        std::string error;
        if (packed > bytes.size() - at - 16 ||
            !DataSaveWriter::Decompress(bytes.substr(at + 16, packed), raw, size_t{64} << 20, error))
            break;
        for (size_t r = 0; raw.size() - r >= 17 && U32(raw, r + 13) <= raw.size() - r - 17;
             r += 17 + U32(raw, r + 13))
            out.push_back(JournalRecord{raw[r], U32(raw, r + 9), raw.substr(r + 17, U32(raw, r + 13))});
        at += 16 + packed;
    }
    return out;
}
inline bool JournalSaysGone(const std::string& path, uint32_t playerID) {
    for (const JournalRecord& r : JournalRecords(path))
        if (r.Kind == 2 && r.Key == playerID)
            return true;
    return false;
}

// The saved body of the player's blob in a backup record, empty when it holds none.
inline std::string BodyOf(const std::string& content, uint32_t playerID) {
    constexpr size_t kBlobHead = 8;
    for (const std::string& blob : BackupBlobs(content))
        if (blob.size() >= kBlobHead + 4 && U32(blob, kBlobHead) == playerID)
            return blob.substr(kBlobHead);
    return std::string();
}

// The client note that holds the frame step until LetTheHeldStepGo, then gives the player that gold
// and takes the step ("remap", "disconnect" or "none").
inline TestEnvelope HeldStepNote(uint32_t session, int pool, const std::string& step, uint32_t gold) {
    const std::string expression =
        "__import__('HarnessLinkDown').after_drop(p, '" + step + "', " + std::to_string(gold) + ")";
    TestEnvelope e;
    e.SessionID = session;
    e.PlayerIndex = static_cast<uint16_t>(pool);
    e.Kind = kKindClient;
    e.Payload = Bytes({1, 32}) + Le(2u, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
    return e;
}

// Lets the held note go on (and a failed test's server close).
inline void LetTheHeldStepGo(ServerHarness& server) {
    std::ofstream(server.Folder() + "/Script/harness_linkdown_go.txt") << "go\n";
}

inline std::string BackupPath(ServerHarness& server) {
    return server.Folder() + "/ServerRealTimeBackup/MapServer/" + server.Process();
}

// The real-time backup on disk, decompressed; empty when there is none or it does not read.
inline std::string LoadBackup(ServerHarness& server) {
    std::string content;
    if (!std::filesystem::exists(BackupPath(server)) ||
        !GetDataSaveWriter().LoadMemoryFile(content, BackupPath(server)))
        return std::string();
    return content;
}

// The restore's last line: "... done: N players resent, M records sent again".
inline const std::string kRestoreDone = "DataSaveControler::RestoreStreamData done: ";

// What the server sent on its own road (no player: the resend, and records sent again after their
// player's session was gone), from position from on.
inline std::vector<TestEnvelope> SystemRecordsFrom(ServerHarness& server, size_t from) {
    std::vector<TestEnvelope> out;
    const std::vector<TestEnvelope> all = server.GameServer().Received();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].SessionID == 0 && all[i].PlayerIndex == 0xFFFF && all[i].Kind != 0)
            out.push_back(all[i]);
    return out;
}

// A hard kill, a new process and Start: the resend the new process sends, decompressed, once the
// records sent again behind it have come too. Use with ASSERT_NO_FATAL_FAILURE.
inline void KillAndTakeTheResend(ServerHarness& server, std::string& resent) {
    server.Kill();
    std::filesystem::remove(server.ControlSocket());
    const size_t before = server.GameServer().Received().size();
    const size_t restored = server.Count(kRestoreDone);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("start"));
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].Kind == kKindBalance && all[i].Payload.compare(0, kResendHead.size(), kResendHead) == 0) {
                resent = all[i].Payload.substr(kResendHead.size());
                return true;
            }
        return false;
    })) << server.OutputAndLog();
    // The records the last process sent on its players' word and never wrote follow the resend:
    // they have all come once as many as the restore's last line counts came on the server's road
    // beside the resend records.
    ASSERT_TRUE(server.WaitForCount(kRestoreDone, restored + 1)) << server.Log();
    const std::string log = server.Log();
    const size_t line = log.rfind(kRestoreDone);
    const size_t count = line == std::string::npos ? 0 : log.find(" players resent, ", line);
    ASSERT_NE(count, std::string::npos) << log;
    const size_t frames = std::stoul(log.substr(count + std::string(" players resent, ").size()));
    ASSERT_TRUE(server.WaitUntil([&] {
        size_t again = 0;
        for (const TestEnvelope& e : SystemRecordsFrom(server, before))
            again += e.Payload.compare(0, kResendHead.size(), kResendHead) != 0 ? 1 : 0;
        return again >= frames;
    })) << server.OutputAndLog();
}
} // namespace e2e
