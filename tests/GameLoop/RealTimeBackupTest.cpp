/*
 * Tests the save-file writer, the backup record format and the data-save controller's real-time
 * backup of online players. Files are written through a "_Temp" file and checked on load; records
 * are built, measured, split to a size limit and scanned for secrets. The controller's backup
 * waits on a gate, retries failed writes after growing pauses, and is restored by resending its
 * entries to the DataServer, while a journal beside it (the "_Unwritten" path) decides for each
 * player whether the backup's entry or newer data goes. The Backup fixture gives each run its own
 * status block, named by server name with pid and map id, a backup path in a temporary folder and
 * a save-interval setting of 60.
 */
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/FileSystem.h"
#include "Platform/SharedMem.h"
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "ShareDefine/Crc32.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Compresses with the writer's own routine, so a test can store a file whose compression is sound
// but whose record inside is damaged.
std::string Compressed(const std::string& bytes) {
    std::string out;
    EXPECT_TRUE(DataSaveWriter::Compress(bytes.data(), bytes.size(), out));
    return out;
}

// Returns the bytes as stored on disk, still compressed, unlike LoadMemoryFile, which returns the
// content.
std::string ReadRaw(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Writes part of the new file and stops, as a crash in the middle of the write would.
class CrashingWriter final : public DataSaveWriter {
protected:
    // Writes only half the bytes to the temp file and reports "disk gone", which WriteMemoryToFile
    // logs as an error; the target file is left as it was.
    bool WriteTempFile(const std::string& path, std::string_view bytes, std::string& error) override {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size() / 2, f);
            std::fclose(f);
        }
        error = "disk gone";
        return false;
    }
};

// A world with a status block, a backup path in a temporary folder and players with save data.
class Backup : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // Removes any block of the same name left by an earlier run before CreateMapServerData
        // makes a fresh one; the teardown removes it again.
        CSharedMem::Remove(BlockName());
        m_Manager->SetServerName(m_ServerName);
        m_Manager->SetMapID(kMapID);
        m_Manager->CreateMapServerData();
        ASSERT_NE(m_Manager->GetMapServerData()->GetData(), nullptr);
        // The setting "60" shows up as an interval of 60000000 in GetBackupInterval and in the
        // backup's log line.
        SelectSettings("edtDataStreamSaveInterval", "60");
        Logic()->InitGameControlers(BackupPath());
        m_Manager->CreateGameWorlds(1);
    }
    void TearDown() override {
        // The controller is pointed back at its default writer, so it holds no pointer to a
        // CrashingWriter that lived on the finished test's stack.
        Saver()->SetWriter(nullptr);
        LoopFixture::TearDown();
        CSharedMem::Remove(BlockName());
    }
    std::string BlockName() const { return m_ServerName + "_" + std::to_string(kMapID) + "_Config"; }
    std::string BackupPath() const { return m_Dir.Path() + "/MapA_1"; }
    DataSaveControler* Saver() { return Logic()->GetGameControlerManager()->GetDataSaveControler(); }
    Player* Login(int id, const std::string& name) {
        PlayerManager* players = m_Manager->GetPlayerManager();
        // The session id is the player id plus 1000; the player is registered both as a player and
        // as an FB player with copy map 0.
        Player* player = players->AddPlayer(static_cast<uint32_t>(id) + 1000);
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID("acc" + name);
        player->SetCopyMapID(0);
        players->RegistPlayer(player);
        players->RegistFBPlayer(player);
        return player;
    }
    // needed equal to content.size() shows that the file holds exactly one record with no bytes
    // after it.
    RealTimeBackupRecord::Record LoadBackup(const std::string& path) {
        std::string content;
        RealTimeBackupRecord::Record record;
        size_t needed = 0;
        EXPECT_TRUE(GetDataSaveWriter().LoadMemoryFile(content, path));
        EXPECT_TRUE(RealTimeBackupRecord::Read(content, record, needed));
        EXPECT_EQ(needed, content.size());
        return record;
    }
    std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const DirEntry& e : ListDirectory(folder))
            names.push_back(e.Name);
        return names;
    }

    static constexpr int kMapID = 1001;
    std::string m_ServerName = "BackupTest" + std::to_string(getpid());
};
} // namespace

TEST(BackupWriter, WhatIsWrittenReadsBackAndEveryDamagedFileIsRefused) {
    TempDir dir;
    const std::string path = dir.Path() + "/file";
    const std::string content = std::string(3000, 'a') + "player data" + std::string(500, '\0');
    // A round trip through the compressed file, whose content mixes a run of 'a', text and a run
    // of zero bytes.
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(path, content.data(), content.size()));
    std::string loaded;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(loaded, path));
    EXPECT_EQ(loaded, content);
    // A successful write leaves no "_Temp" file behind.
    EXPECT_FALSE(PathFileExists(path + "_Temp"));

    const std::string good = ReadRaw(path);
    std::string flipped = good;
    // One byte in the middle of the stored file is changed with 0x5A.
    flipped[flipped.size() / 2] ^= 0x5A;
    std::string badCheck = good;
    badCheck.back() ^= 0x01; // the Adler-32 at the end
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each damaged variant must fail to load, leave the output string as it was and produce
    // exactly one LoadMemoryFile log line.
    for (const Case& c : {Case{"empty", ""}, Case{"truncated", good.substr(0, good.size() - 5)},
                          Case{"header only", good.substr(0, 2)}, Case{"flipped", flipped},
                          Case{"adler", badCheck}, Case{"trailing", good + "xx"},
                          Case{"not zlib", std::string(40, 'z')}}) {
        SCOPED_TRACE(c.name);
        dir.Write("broken", c.bytes);
        LogCapture log;
        std::string out = "untouched";
        EXPECT_FALSE(GetDataSaveWriter().LoadMemoryFile(out, dir.Path() + "/broken"));
        EXPECT_EQ(out, "untouched");
        EXPECT_EQ(log.Count("DataSaveWriter::LoadMemoryFile, "), 1);
    }
}

TEST(BackupWriter, AWriteThatDiesHalfWayLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir.Path() + "/file";
    const std::string old = "the old backup";
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(path, old.data(), old.size()));
    CrashingWriter crashing;
    LogCapture log;
    const std::string next(10000, 'n');
    // The write fails once the crashing temp write reports its error.
    EXPECT_FALSE(crashing.WriteMemoryToFile(path, next.data(), next.size()));
    EXPECT_TRUE(log.Has(LogLevel::Error, "WriteMemoryToFile Error! : disk gone"));
    std::string loaded;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(loaded, path));
    // The old content still loads whole, because the half-written temp file never replaced it.
    EXPECT_EQ(loaded, old);
    // A stale temp file of an earlier crash is replaced by the next write.
    dir.Write("file_Temp", "half");
    // A leftover "file_Temp" holding "half" does not block the write, and the new content loads
    // afterwards.
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(path, next.data(), next.size()));
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(loaded, path));
    EXPECT_EQ(loaded, next);
}

TEST(BackupRecord, EmptyRecordAndEveryShortRecordIsMeasured) {
    // A record with no entries is nine bytes: 0xC4, 0xFF, a CRC stored low byte first, then three
    // zero bytes.
    const std::string empty = RealTimeBackupRecord::Builder().Finish();
    const char data[2] = {0, 0};
    // The expected CRC is Crc32Update over two zero bytes, started from 0xFF88.
    const uint32_t crc = Crc32Update(0xFF88, data, 2);
    const std::string expected = {'\xC4',
                                  '\xFF',
                                  static_cast<char>(crc & 0xFF),
                                  static_cast<char>((crc >> 8) & 0xFF),
                                  static_cast<char>((crc >> 16) & 0xFF),
                                  static_cast<char>(crc >> 24),
                                  0,
                                  0,
                                  0};
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(RealTimeBackupRecord::kServerDataVersion, 60);

    RealTimeBackupRecord::Builder builder;
    builder.Add("abc");
    builder.Add("");
    const std::string two = builder.Finish();
    RealTimeBackupRecord::Record record;
    size_t needed = 0;
    // Every prefix, from nothing up to one byte short, must be refused, and needed must report
    // more bytes than the prefix holds.
    for (size_t cut : {size_t{0}, size_t{8}, size_t{12}, two.size() - 5, two.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(RealTimeBackupRecord::Read(two.substr(0, cut), record, needed));
        EXPECT_GT(needed, cut);
    }
    // Bytes after a whole record are ignored: the read succeeds and needed is the record's own
    // size.
    ASSERT_TRUE(RealTimeBackupRecord::Read(two + "tail", record, needed));
    EXPECT_EQ(needed, two.size());
    EXPECT_EQ(RealTimeBackupRecord::Entries(record), (std::vector<std::string>{"abc", ""}));
}

// Entries written in place, whose CRC comes from their blob header, make the record byte for byte
// as whole blobs added one by one do, whose CRC is read from every byte; the builder reused after a
// large record makes the same small one as a new builder.
TEST(BackupRecord, BlobsWrittenInPlaceMakeTheSameRecordAsWholeBlobs) {
    // A blob is an 8-byte header (type byte, 2, 0, the body's CRC as four bytes low first, a zero
    // byte) followed by the body, so the CRC that AddSaveBlob takes from the header matches the
    // CRC of the body.
    auto blob = [](uint8_t type, const std::string& body) {
        const uint32_t crc = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
        std::string out = {static_cast<char>(type), 2, 0};
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((crc >> (8 * i)) & 0xFF);
        return out + '\0' + body;
    };
    // 70000 bytes is more than a 16-bit length can hold; the pattern i * 7 % 251 gives every
    // position a known value.
    std::string large(70000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    // A body of one byte, a long one, nothing written, and a header with no body.
    const std::vector<std::string> blobs = {blob(81, "x"), blob(81, large), "", blob(81, "")};
    RealTimeBackupRecord::Builder whole;
    RealTimeBackupRecord::Builder inPlace;
    // Round two resets inPlace after a record that held the 70000-byte body, and must seal the
    // same bytes as the whole-blob builder gives.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        inPlace.Reset();
        for (const std::string& b : blobs) {
            whole.Add(b);
            // The callback appends the blob in place and reports whether it wrote anything;
            // AddSaveBlob must return false only for the empty string.
            const bool wrote = inPlace.AddSaveBlob([&](std::string& out) {
                out += b;
                return !b.empty();
            });
            EXPECT_EQ(wrote, !b.empty());
        }
        const std::string expected = whole.Finish();
        EXPECT_EQ(inPlace.Seal(), expected);
        RealTimeBackupRecord::Record record;
        size_t needed = 0;
        ASSERT_TRUE(RealTimeBackupRecord::Read(expected, record, needed));
        EXPECT_EQ(record.CRC,
                  RealTimeBackupRecord::StreamCrc(record.StreamData.data(), record.StreamData.size()));
        EXPECT_EQ(RealTimeBackupRecord::Entries(record), blobs);
    }
}

// A resend cut to a frame's size: each record, built, within the limit; each entry in one record
// and in order; one record whenever the whole fits; an entry no record can hold alone in none.
TEST(BackupRecord, ARecordLargerThanTheLimitIsCutIntoRecordsThatEachFit) {
    const size_t kb900 = 900 * 1024;
    const size_t frame = 16u * 1024 * 1024 - 10 - 9; // what the link's frame leaves a resend record
    struct Case {
        const char* name;
        std::vector<size_t> lengths;
        size_t limit;
        size_t records;
        std::vector<size_t> tooLong;
    };
    // A limit of 9 + 3 * 4 + 600 = 621 is the nine-byte record header, four bytes per entry and
    // the 600 body bytes, so 620 forces a second record.
    const std::vector<Case> cases = {
        {"the whole fits exactly", {100, 200, 300}, 9 + 3 * 4 + 600, 1, {}},
        {"one byte over", {100, 200, 300}, 9 + 3 * 4 + 600 - 1, 2, {}},
        {"one entry alone", {5}, 9 + 4 + 5, 1, {}},
        {"20 players of 900 KB", std::vector<size_t>(20, kb900), frame, 2, {}},
        {"one player larger than a frame", {kb900, frame - 9 - 4 + 1, kb900}, frame, 1, {1}},
        {"one player filling a frame", {kb900, frame - 9 - 4, kb900}, frame, 3, {}},
        {"more entries than a count says",
         std::vector<size_t>(RealTimeBackupRecord::kMaxEntries + 1, 0),
         frame,
         2,
         {}},
        {"nothing fits", {10, 20}, 9 + 4 + 9, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> tooLong;
        const std::vector<std::vector<size_t>> records =
            RealTimeBackupRecord::Split(c.lengths, c.limit, tooLong);
        EXPECT_EQ(records.size(), c.records);
        EXPECT_EQ(tooLong, c.tooLong);
        std::vector<size_t> seen;
        // Each record is rebuilt from its indexes, must fit the limit and must read back with
        // exactly that many entries.
        for (const std::vector<size_t>& indexes : records) {
            ASSERT_FALSE(indexes.empty());
            RealTimeBackupRecord::Builder builder;
            for (size_t i : indexes) {
                ASSERT_LT(i, c.lengths.size());
                EXPECT_TRUE(builder.Add(std::string(c.lengths[i], 'x')));
                seen.push_back(i);
            }
            const std::string record = builder.Finish();
            EXPECT_LE(record.size(), c.limit);
            RealTimeBackupRecord::Record read;
            size_t needed = 0;
            ASSERT_TRUE(RealTimeBackupRecord::Read(record, read, needed));
            EXPECT_EQ(read.Count, indexes.size());
        }
        // The record indexes, in the order given, must keep the entries' original order.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the entries' order changed";
        // Adding the too-long indexes must account for every index exactly once.
        seen.insert(seen.end(), c.tooLong.begin(), c.tooLong.end());
        std::sort(seen.begin(), seen.end());
        std::vector<size_t> every(c.lengths.size());
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = i;
        EXPECT_EQ(seen, every) << "an entry in no record or in two";
    }
}

// The dumps of a backup hide each player's warehouse password: 15 bytes at 436 of the record behind
// the blob's 8-byte header.
TEST(BackupRecord, TheSecretsOfEveryPlayerAreFoundInTheStreamData) {
    // A blob of 8 + 846 + 20 = 874 bytes whose 15 secret bytes start at 8 + 436 = 444.
    std::string blob(8 + 846 + 20, 'x');
    blob.replace(8 + 436, 15, "pw-secret-pw-se");
    RealTimeBackupRecord::Builder builder;
    builder.Add(blob);
    builder.Add("short");
    builder.Add(blob);
    const std::string bytes = builder.Finish();
    RealTimeBackupRecord::Record record;
    size_t needed = 0;
    ASSERT_TRUE(RealTimeBackupRecord::Read(bytes, record, needed));
    // The second blob starts after the 2-byte stream start, the first entry's 4-byte length and
    // its 874 bytes, and the "short" entry's length and 5 bytes, then its own 4-byte length: 893.
    const size_t second = 2 + 4 + blob.size() + 4 + 5 + 4;
    // The shift is added to every secret offset, and the "short" entry, too small to hold the
    // field, yields none.
    for (size_t shift : {size_t{0}, size_t{16}}) {
        SCOPED_TRACE(shift);
        const std::vector<HexMaskRange> secrets = RealTimeBackupRecord::StreamSecrets(record, shift);
        ASSERT_EQ(secrets.size(), 2u);
        EXPECT_EQ(secrets[0].Offset, shift + 2 + 4 + 8 + 436);
        EXPECT_EQ(secrets[0].Length, 15u);
        EXPECT_EQ(secrets[1].Offset, shift + second + 8 + 436);
        EXPECT_EQ(secrets[1].Length, 15u);
    }
    const std::vector<HexMaskRange> secrets = RealTimeBackupRecord::StreamSecrets(record);
    const std::string dump =
        HexDumpMasked(record.StreamData.data(), record.StreamData.size(), secrets.data(), secrets.size());
    EXPECT_EQ(dump.find("70 77 2D"), std::string::npos) << "\"pw-\" shows";
    std::string masked;
    for (int i = 0; i < 15; ++i)
        masked += "** ";
    // The dump uses three characters per byte, so byte n starts at n * 3 and each masked byte
    // shows as "** ".
    EXPECT_EQ(dump.substr((2 + 4 + 8 + 436) * 3, masked.size()), masked);
    EXPECT_EQ(dump.substr((second + 8 + 436) * 3, masked.size()), masked);
}

TEST_F(Backup, ABackupOfThePlayersReadsBackAsTheirBlobs) {
    Player* a = Login(7, "Ann");
    Player* b = Login(3, "Bob");
    // The expected entries put Bob (id 3) before Ann (id 7), the reverse of their login order;
    // type 81 is the backup's blob type.
    const std::vector<std::string> blobs = {b->GetPackSaveData(0, 81), a->GetPackSaveData(0, 81)};
    ASSERT_FALSE(blobs[0].empty());
    ASSERT_EQ(static_cast<uint8_t>(blobs[0][0]), 81);
    LogCapture log;
    Saver()->RealTimeBackupVerbose();
    EXPECT_EQ(log.Count("RealTimeBackup OK!Interval = 60000000, Cost time = "), 1);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "DataSaveControler::RealTimeBackupLogic, OnlineCnt = 2"));
    EXPECT_EQ(log.Count("DataSaveControler::RealTimeBackupLogic  OK"), 1);
    EXPECT_EQ(CountSys("RealTimeBackup"), 1);
    const RealTimeBackupRecord::Record record = LoadBackup(BackupPath());
    // 0xFFC4 is the first two record bytes, 0xC4 and 0xFF, read low byte first.
    EXPECT_EQ(record.LayoutCheck, 0xFFC4);
    EXPECT_EQ(record.Count, 2);
    EXPECT_EQ(record.CRC,
              RealTimeBackupRecord::StreamCrc(record.StreamData.data(), record.StreamData.size()));
    EXPECT_EQ(RealTimeBackupRecord::Entries(record), blobs);
    EXPECT_GE(Saver()->GetBackupCost(), 0.0f);
}

TEST_F(Backup, TheGateWaitsForTheFirstLoginAndTheSwitchAndKeepsAFailedRequest) {
    Login(5, "Cid");
    m_Manager->SetNeedSavePlayerBackupFile(true);
    // First login has not been set, so the requested backup is not written and the request stays.
    StepAt(m_Now + 1000);
    EXPECT_FALSE(PathFileExists(BackupPath())); // nobody logged in since the start
    EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());

    m_Manager->SetFirstPlayerLogin(true);
    CrashingWriter crashing;
    Saver()->SetWriter(&crashing);
    {
        LogCapture log;
        StepAt(m_Now + 1000);
        EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());
        // With the crashing writer, the request survives the frame and no backup file appears.
        EXPECT_EQ(log.Count("RealTimeBackup failed"), 2);
        EXPECT_FALSE(PathFileExists(BackupPath()));
    }
    Saver()->SetWriter(nullptr);
    // With the default writer back, the kept request writes a backup of the one player and is
    // cleared.
    StepAt(m_Now + 1000);
    EXPECT_FALSE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_EQ(LoadBackup(BackupPath()).Count, 1);

    // The interval: 10 s keeps it, 11 s sets it.
    Saver()->SetBackupInterval(10000);
    // 10000 is refused and the interval stays 60000000, while 11000 is taken as it is.
    EXPECT_EQ(Saver()->GetBackupInterval(), 60000000u);
    Saver()->SetBackupInterval(11000);
    EXPECT_EQ(Saver()->GetBackupInterval(), 11000u);
    std::remove(BackupPath().c_str());
    // The frame comes 11001 after the previous one, one more than the new interval, so the
    // periodic backup writes again the file just removed.
    StepAt(m_Now + 11001);
    EXPECT_EQ(LoadBackup(BackupPath()).Count, 1);

    // A setting of 0 switches the backup off, also for a lost link.
    SelectSettings("edtDataStreamSaveInterval", "0");
    std::remove(BackupPath().c_str());
    // With the setting at 0, neither the lost link nor the next frame leaves a request or a file.
    m_Manager->OnGameServerDisconnect();
    StepAt(m_Now + 1000);
    EXPECT_FALSE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_FALSE(PathFileExists(BackupPath()));
}

TEST_F(Backup, AFailedRequestIsTriedAgainAfterAPauseThatGrowsToTheInterval) {
    Login(5, "Cid");
    m_Manager->SetFirstPlayerLogin(true);
    Saver()->SetBackupInterval(11000);
    CrashingWriter crashing;
    Saver()->SetWriter(&crashing);
    LogCapture log;
    m_Manager->SetNeedSavePlayerBackupFile(true);
    // A frame every 100 ms for a minute: tries at 0, 1, 3, 7, 15, 26, 37, 48 and 59 s.
    const uint32_t start = m_Now + 100;
    // Nine tries in all: after the tries at 0, 1, 3 and 7 s the pause doubles from 1000 to 8000
    // ms, and from 15 s on it stays at the 11000 interval, so 11000 is logged five times, after
    // 15, 26, 37, 48 and 59 s.
    for (uint32_t at = start; at < start + 60000; at += 100)
        StepAt(at);
    EXPECT_EQ(log.Count("RealTimeBackup failed!Interval = 11000"), 9);
    struct Pause {
        const char* Text;
        int Count;
    };
    for (const Pause& p :
         {Pause{"next try in 1000 ms", 1}, Pause{"next try in 2000 ms", 1}, Pause{"next try in 4000 ms", 1},
          Pause{"next try in 8000 ms", 1}, Pause{"next try in 11000 ms", 5}})
        EXPECT_EQ(log.Count(p.Text), p.Count) << p.Text;
    EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_FALSE(PathFileExists(BackupPath()));

    // The disk has room again: the next try writes it, and a later failure starts from 1 s again.
    Saver()->SetWriter(nullptr);
    // At 70 s, more than 11000 after the last try, the default writer writes the file and the
    // request is cleared.
    StepAt(start + 70000);
    EXPECT_FALSE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_EQ(LoadBackup(BackupPath()).Count, 1);
    Saver()->SetWriter(&crashing);
    log.Reset();
    m_Manager->SetNeedSavePlayerBackupFile(true);
    // After a success the pause starts again at 1000: the try at 70100 fails, 71000 is only 900
    // later and does not try, and 71100 tries again and doubles the pause to 2000.
    StepAt(start + 70100);
    StepAt(start + 71000);
    StepAt(start + 71100);
    EXPECT_EQ(log.Count("next try in 1000 ms"), 1);
    EXPECT_EQ(log.Count("next try in 2000 ms"), 1);
    Saver()->SetWriter(nullptr);
}

TEST_F(Backup, AGoodBackupIsKeptDatedEmptiedAndResentOnce) {
    Login(7, "Ann");
    Login(3, "Bob");
    // The backup tick is called directly here, without the first-login gate that the frames use.
    Saver()->OnRealTimeBackupTick();
    // The loaded record, serialised again, is the byte string the restore must resend after its
    // nine-byte prefix.
    const std::string content = RealTimeBackupRecord::Serialise(LoadBackup(BackupPath()));
    LogCapture log;
    Saver()->RestoreStreamData();
    EXPECT_TRUE(log.Has(LogLevel::Notice, "RESTORING CRASH FILE FROM BACKUP! count = 2"));
    EXPECT_TRUE(log.Has(LogLevel::Notice,
                        "DataSaveControler::RestoreStreamData bak RealTimeBackUp file ok!Restoring..."));
    ASSERT_EQ(m_Libs.DataServerSends.size(), 1u);
    const std::string expected = std::string("\x51\x51\x01\x3C\x00\x00\x00\x00\x00", 9) + content;
    EXPECT_EQ(m_Libs.DataServerSends[0], expected);
    // The good backup is copied into the Backup folder under a name starting with the server name
    // and "-".
    const std::vector<std::string> kept = FilesIn(m_Dir.Path() + "/Backup");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind(m_ServerName + "-", 0), 0u);
    EXPECT_EQ(RealTimeBackupRecord::Serialise(LoadBackup(m_Dir.Path() + "/Backup/" + kept[0])), content);
    std::string emptied;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(emptied, BackupPath()));
    // The backup file is then replaced by nine zero bytes, the layout of a record with no entries.
    EXPECT_EQ(emptied, std::string(9, '\0'));
    // Until the link has written the resend its players wait beside the backup.
    EXPECT_TRUE(PathFileExists(BackupPath() + "_Unwritten"));
    // Settling the resend removes the journal that held its players.
    Saver()->SettleUnwritten();
    EXPECT_FALSE(PathFileExists(BackupPath() + "_Unwritten"));

    // The emptied file restores nothing and stays as it is.
    Saver()->RestoreStreamData();
    ASSERT_EQ(m_Libs.DataServerSends.size(), 2u);
    // The emptied file sends 18 bytes, the first five the same as the earlier prefix and the rest
    // zero, and the file stays in place.
    EXPECT_EQ(m_Libs.DataServerSends[1], std::string(18, '\0').replace(0, 5, "\x51\x51\x01\x3C\x00", 5));
    EXPECT_TRUE(PathFileExists(BackupPath()));
}

// The backup is emptied as it is resent; when the link frees the resend unwritten (it dropped before
// writing it), its players stay beside the backup and the next start resends them.
TEST_F(Backup, AResendTheLinkFreedUnwrittenIsSentAgainAtTheNextStart) {
    Login(7, "Ann");
    Login(3, "Bob");
    Saver()->OnRealTimeBackupTick();
    const std::string content = RealTimeBackupRecord::Serialise(LoadBackup(BackupPath()));
    // The players are cleared, so what the restore sends can come only from the backup.
    m_Manager->GetPlayerManager()->Clear();
    LogCapture log;
    // With the Lost fate the link frees the resend unwritten; SettleUnwritten then logs each
    // player and keeps it for the next restore.
    m_Libs.Fate = NetSendFate::Lost;
    Saver()->RestoreStreamData();
    Saver()->SettleUnwritten();
    m_Libs.Fate = NetSendFate::Written;
    for (const char* id : {"7", "3"})
        EXPECT_TRUE(log.Has(LogLevel::Warning, std::string("RealTimeBackup: PlayerID = ") + id +
                                                   ", its data was not written before the GameServer link "
                                                   "closed: it is kept for the next start"));
    Saver()->RestoreStreamData();
    ASSERT_EQ(m_Libs.DataServerSends.size(), 2u);
    // The next restore sends exactly the same bytes, the backup's record behind the nine-byte
    // prefix.
    EXPECT_EQ(m_Libs.DataServerSends[1], m_Libs.DataServerSends[0]) << "the same players, as they were";
    EXPECT_EQ(m_Libs.DataServerSends[1].substr(9), content);
    Saver()->SettleUnwritten();
    EXPECT_FALSE(PathFileExists(BackupPath() + "_Unwritten"));
}

TEST_F(Backup, ABrokenBackupIsKeptAsideAndNoneOfItIsSent) {
    Login(7, "Ann");
    Saver()->OnRealTimeBackupTick();
    const std::string good = ReadRaw(BackupPath());
    std::string content;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(content, BackupPath()));
    std::string badCrc = content;
    // Byte 20 lies past the record's nine-byte header, in the stream data, so the record still
    // reads but its CRC no longer matches.
    badCrc[20] ^= 0x40;
    const std::string emptySend = std::string(18, '\0').replace(0, 5, "\x51\x51\x01\x3C\x00", 5);
    struct Case {
        const char* name;
        std::string file;
        const char* logLine;
        int sends; // a record that does not fit sends nothing at all
    };
    // Torn and garbage files fail to decompress; the short record decompresses but does not read
    // and sends nothing; the CRC case reads and sends only the empty restore.
    for (const Case& c : {Case{"torn", good.substr(0, good.size() / 2), "Load crash file", 1},
                          Case{"garbage", std::string(64, 'g'), "Load crash file", 1},
                          Case{"short record", Compressed(content.substr(0, content.size() - 7)),
                               "Load crash data error!", 0},
                          Case{"crc", Compressed(badCrc), "CRC CHECK ERROR! RESTORE FAIL!", 1}}) {
        SCOPED_TRACE(c.name);
        m_Libs.DataServerSends.clear();
        const std::string crcFolder = m_Dir.Path() + "/CRCError";
        // The folder is emptied first, so the single file found afterwards is the one kept by this
        // case.
        for (const std::string& name : FilesIn(crcFolder))
            std::remove((crcFolder + "/" + name).c_str());
        ASSERT_TRUE(WriteFileAtomic(BackupPath(), c.file.data(), c.file.size()));
        LogCapture log;
        Saver()->RestoreStreamData();
        EXPECT_EQ(log.Count(c.logLine), 1);
        ASSERT_EQ(static_cast<int>(m_Libs.DataServerSends.size()), c.sends);
        if (c.sends == 1) {
            EXPECT_EQ(m_Libs.DataServerSends[0], emptySend);
        }
        const std::vector<std::string> kept = FilesIn(crcFolder);
        ASSERT_EQ(kept.size(), 1u);
        // In the CRC case the kept file holds the decompressed record with the flipped byte; every
        // other case moves the raw file aside and leaves no backup in place.
        if (std::string(c.name) == "crc") {
            EXPECT_EQ(RealTimeBackupRecord::Serialise(LoadBackup(crcFolder + "/" + kept[0])), badCrc);
        } else {
            EXPECT_EQ(ReadRaw(crcFolder + "/" + kept[0]), c.file); // moved aside unchanged
            EXPECT_EQ(log.Count("backup kept as " + crcFolder + "/" + kept[0]), 1);
            EXPECT_FALSE(PathFileExists(BackupPath()));
        }
    }
}

TEST_F(Backup, AnOldVersionBackupWithPlayersStopsTheStartAndOneWithoutIsAccepted) {
    RealTimeBackupRecord::Builder builder;
    builder.Add("blob");
    std::string withPlayer = builder.Finish();
    // 0x11 replaces 0xC4, the first layout byte, in both records.
    withPlayer[0] = 0x11; // another layout
    std::string without = RealTimeBackupRecord::Builder().Finish();
    without[0] = 0x11;
    int exitCode = 0;
    // The stop is recorded in exitCode through the hook.
    Saver()->OnEndProcess = [&](int code) { exitCode = code; };
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(BackupPath(), withPlayer.data(), withPlayer.size()));
    LogCapture log;
    Saver()->RestoreStreamData();
    // A record of the other layout that holds an entry stops the start with -1, sends nothing and
    // stays on disk unchanged.
    EXPECT_EQ(exitCode, -1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "MapServer have an old version backup"));
    EXPECT_TRUE(m_Libs.DataServerSends.empty());
    std::string still;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(still, BackupPath()));
    EXPECT_EQ(still, withPlayer);

    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(BackupPath(), without.data(), without.size()));
    Saver()->RestoreStreamData();
    // The same layout with no entries passes the version check and sends the 18-byte empty
    // restore.
    EXPECT_EQ(log.Count("Have old version RealTimeBackup ,and SaveStreamCount = 0, Data Version Check Ok!"),
              1);
    ASSERT_EQ(m_Libs.DataServerSends.size(), 1u);
    EXPECT_EQ(m_Libs.DataServerSends[0].size(), 18u);
}

// A player who left while others stay must not come back with the backup's older entry, and the
// backup is not written again for it: the journal beside the backup says it left. One who left
// without its data being recorded (deleted bare) is recorded as gone, and only when the backup holds it.
TEST_F(Backup, APlayerWhoLeavesWhileOthersStayIsLeftOutWithoutWritingTheBackupAgain) {
    Player* ann = Login(7, "Ann");
    Player* bob = Login(3, "Bob");
    m_Manager->SetFirstPlayerLogin(true);
    ASSERT_TRUE(Saver()->OnRealTimeBackupTick());
    const std::string bobBlob = bob->GetPackSaveData(0, 81);
    const std::string written = ReadRaw(BackupPath());
    Player* cid = Login(5, "Cid");

    PlayerManager* players = m_Manager->GetPlayerManager();
    LogCapture log;
    // Cid logged in after the backup, so deleting him records nothing in the journal.
    players->DeletePlayerByIndex(cid->GetIndex());
    EXPECT_EQ(log.Count("left without its data"), 0) << "Cid is in no backup";
    // Ann is in the backup, so her departure is noted in the journal at Notice level instead of
    // triggering a new backup.
    players->DeletePlayerByIndex(ann->GetIndex());
    EXPECT_TRUE(log.Has(LogLevel::Notice,
                        "RealTimeBackup: PlayerID = 7 left without its data: its older backup entry is not resent"));
    StepAt(m_Now + 1000);
    EXPECT_FALSE(m_Manager->GetNeedSavePlayerBackupFile());
    // The frame after the departures leaves the backup file byte for byte as it was.
    EXPECT_EQ(ReadRaw(BackupPath()), written) << "the backup was written again for a departure";
    Saver()->FlushJournal();
    m_Libs.DataServerSends.clear();
    Saver()->RestoreStreamData();
    ASSERT_EQ(m_Libs.DataServerSends.size(), 1u);
    RealTimeBackupRecord::Record sent;
    size_t needed = 0;
    ASSERT_TRUE(RealTimeBackupRecord::Read(m_Libs.DataServerSends[0].substr(9), sent, needed));
    // After the journal is flushed, the restore sends Bob's entry alone, the blob he had at backup
    // time.
    EXPECT_EQ(RealTimeBackupRecord::Entries(sent), std::vector<std::string>{bobBlob});
}

// A player whose logout save or remap the link did not take stays, and its data since the last
// backup is all the next start could resend of it: the next frame writes the backup again with it.
TEST_F(Backup, APlayerWhoseDataDidNotLeaveIsBackedUpAgainWithWhatItHoldsNow) {
    Player* ann = Login(7, "Ann");
    m_Manager->SetFirstPlayerLogin(true);
    ASSERT_TRUE(Saver()->OnRealTimeBackupTick());
    // Ann's gold changes after the backup, so the rewritten entry must hold 777.
    ann->GetDBPlayer()->Gold = 777;
    LogCapture log;
    Saver()->OnPlayerLeaving(7);
    // A leaving followed by staying requests a new backup, and the next frame writes it with Ann's
    // current data.
    Saver()->OnPlayerStays(7);
    EXPECT_TRUE(log.Has(LogLevel::Notice,
                        "RealTimeBackup: PlayerID = 7 stays, its data did not leave: the backup is written again "
                        "with it"));
    EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());
    StepAt(m_Now + 1000);
    EXPECT_FALSE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_EQ(RealTimeBackupRecord::Entries(LoadBackup(BackupPath())),
              std::vector<std::string>{ann->GetPackSaveData(0, 81)});
}

TEST_F(Backup, TheLastPlayerLeavingWritesAnEmptyBackup) {
    Player* p = Login(9, "Dan");
    // Deleting the only player writes a record with no entries, equal to a fresh builder's output.
    m_Manager->GetPlayerManager()->DeletePlayerByIndex(p->GetIndex());
    const RealTimeBackupRecord::Record record = LoadBackup(BackupPath());
    EXPECT_EQ(record.Count, 0);
    EXPECT_EQ(RealTimeBackupRecord::Serialise(record), RealTimeBackupRecord::Builder().Finish());
}

TEST_F(Backup, TheDailySaveRunsOnceADayAndOnlyWhileRegistered) {
    Login(7, "Ann");
    Login(3, "Bob");
    Saver()->SetDailySaveEnabled(true);
    Saver()->SetDailySaveTime(0); // midnight: any time of day is at or after it
    LogCapture log;
    // Before the map has registered, the due save does not run.
    StepAt(m_Now + 1001);
    EXPECT_EQ(log.Count("SaveToDB begin..."), 0);

    Logic()->GetGameControlerManager()->GetMapServerLoginControler()->OnMapRegisterOK();
    m_Manager->SetFirstPlayerLogin(true);
    const size_t backups = log.Count("RealTimeBackup OK!");
    // The save's frame also writes one new backup; the frame after it writes neither a backup nor
    // a second save.
    StepAt(m_Now + 1001);
    // The backup is written anew in the save's own frame: the older one, resent after a kill, would
    // roll back what the save just sent.
    EXPECT_EQ(log.Count("RealTimeBackup OK!"), backups + 1);
    StepAt(m_Now + 1001);
    EXPECT_EQ(log.Count("RealTimeBackup OK!"), backups + 1);
    EXPECT_EQ(log.Count("SaveToDB begin..."), 1);
    EXPECT_EQ(log.Count("SaveToDB end."), 1);
    EXPECT_EQ(CountSys("ScheduledDBSaveProcess"), 1);
    EXPECT_EQ(Saver()->GetDailySaveCount(), 1);

    // Applying the settings resets the count, so the save runs again.
    Saver()->SetDailySaveCount(0);
    StepAt(m_Now + 1001);
    EXPECT_EQ(log.Count("SaveToDB begin..."), 2);
    Saver()->SetDailySaveEnabled(false);
    Saver()->SetDailySaveCount(0);
    StepAt(m_Now + 1001);
    EXPECT_EQ(log.Count("SaveToDB begin..."), 2);
}

TEST_F(Backup, AOnePlayerFileHoldsItsSaveBodyWithoutTheHeader) {
    Player* a = Login(7, "Ann");
    const std::string path = m_Dir.Path() + "/one";
    // Id 8 is not online, so no file is written; for id 7 the file holds the blob without its
    // 8-byte header, the same bytes as GetPackData.
    Saver()->RealTimeBackupSinglePlayerLogic(path, 8);
    EXPECT_FALSE(PathFileExists(path));
    Saver()->RealTimeBackupSinglePlayerLogic(path, 7);
    std::string body;
    ASSERT_TRUE(GetDataSaveWriter().LoadMemoryFile(body, path));
    EXPECT_EQ(body, a->GetPackSaveData(0, 81).substr(8));
    EXPECT_EQ(body, a->GetPackData());
}

// The restore resends, for each player, the newest of the backup's entry and what the journal beside
// it recorded: a departure whose frame was written leaves nothing, one not written or never taken
// goes with its newer data, and records that did not reach the disk or do not read leave the backup's.
TEST_F(Backup, TheRestoreResendsTheNewestOfTheBackupAndTheJournal) {
    // Ann's and Bob's gold after the backup; a resent entry holds the backup's (0) or the newer.
    constexpr uint32_t kAnnGold = 777;
    constexpr uint32_t kBobGold = 555;
    using Resent = std::vector<std::pair<int, uint32_t>>;
    // Each case runs an action after the backup and lists the (id, gold) pairs the restore must
    // resend, in order; 0 is the gold in the backup, written before the gold was changed.
    struct Case {
        const char* what;
        void (*after)(DataSaveControler& saver, const std::string& journalPath);
        Resent resent;
        // What became of the frame of a departure the link took.
        NetSendFate fate = NetSendFate::Written;
    };
    const Case cases[] = {
        {"left after the backup, its frame written",
         [](DataSaveControler& s, const std::string&) {
             s.OnPlayerLeaving(7);
             // The departure's data was taken and its frame written, so Ann is dropped and only
             // Bob's backup entry is resent.
             s.OnPlayerDataTaken(7, 1);
             s.FlushJournal();
             s.SettleUnwritten();
         },
         {{3, 0}}},
        // Its newer data stayed beside the backup and goes in place of the backup's older entry.
        {"its frame was freed unwritten",
         [](DataSaveControler& s, const std::string&) {
             s.OnPlayerLeaving(7);
             s.OnPlayerDataTaken(7, 1);
             // The same steps with the Lost fate leave Ann's newer data in the journal, resent
             // after Bob.
             s.FlushJournal();
             s.SettleUnwritten();
         },
         {{3, 0}, {7, kAnnGold}},
         NetSendFate::Lost},
        {"killed once its record was on disk, before its frame was taken",
         [](DataSaveControler& s, const std::string&) {
             s.OnPlayerLeaving(7);
             // A flushed leaving with no data taken resends Ann's newer data.
             s.FlushJournal();
         },
         {{3, 0}, {7, kAnnGold}}},
        // Its frame could not have left either: the link writes nothing before the frame's flush.
        {"killed before the frame's records were on disk",
         [](DataSaveControler& s, const std::string&) { s.OnPlayerLeaving(7); },
         {{3, 0}, {7, 0}}},
        {"in no backup",
         [](DataSaveControler& s, const std::string&) {
             // Id 5 is in no backup, so its record changes nothing.
             s.OnPlayerLeaving(5);
             s.FlushJournal();
         },
         {{3, 0}, {7, 0}}},
        {"its send did not go",
         [](DataSaveControler& s, const std::string&) {
             s.OnPlayerLeaving(7);
             // A leaving followed by staying resends Ann's newer data.
             s.OnPlayerStays(7);
             s.FlushJournal();
         },
         {{3, 0}, {7, kAnnGold}}},
        {"a newer backup written since",
         [](DataSaveControler& s, const std::string&) {
             s.OnPlayerLeaving(7);
             // A new backup written after the gold change holds both newer values, and the restore
             // reads those.
             ASSERT_TRUE(s.OnRealTimeBackupTick());
         },
         {{3, kBobGold}, {7, kAnnGold}}},
        {"both sides of an exchange",
         [](DataSaveControler& s, const std::string&) {
             // Both sides of the exchange are recorded together, so both go with newer data, Ann
             // first.
             s.KeepTogether(7, 3);
             s.FlushJournal();
         },
         {{7, kAnnGold}, {3, kBobGold}}},
        {"a journal cut short",
         [](DataSaveControler& s, const std::string& path) {
             s.OnPlayerLeaving(7);
             s.FlushJournal();
             std::string bytes = ReadRaw(path);
             // Dropping the journal's last byte makes it unreadable, so the backup's entries are
             // resent unchanged.
             bytes.pop_back();
             ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size()));
         },
         {{3, 0}, {7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerManager* players = m_Manager->GetPlayerManager();
        // Every case starts from an empty registry, two fresh logins and a new backup written
        // before the gold changes.
        players->Clear();
        Player* ann = Login(7, "Ann");
        Player* bob = Login(3, "Bob");
        ASSERT_TRUE(Saver()->OnRealTimeBackupTick());
        ann->GetDBPlayer()->Gold = kAnnGold;
        bob->GetDBPlayer()->Gold = kBobGold;
        const std::string journal = BackupPath() + "_Unwritten";
        m_Libs.Fate = c.fate;
        c.after(*Saver(), journal);
        m_Libs.DataServerSends.clear();
        Saver()->RestoreStreamData();
        ASSERT_EQ(m_Libs.DataServerSends.size(), 1u);
        RealTimeBackupRecord::Record sent;
        size_t needed = 0;
        ASSERT_TRUE(RealTimeBackupRecord::Read(m_Libs.DataServerSends[0].substr(9), sent, needed));
        EXPECT_EQ(sent.CRC, RealTimeBackupRecord::StreamCrc(sent.StreamData.data(), sent.StreamData.size()));
        Resent resent;
        for (const std::string& blob : RealTimeBackupRecord::Entries(sent)) {
            tagDBPlayer record;
            // Each resent blob is read as tagDBPlayer past its 8-byte header to recover the player
            // id and gold.
            ASSERT_GT(record.ReadFrom(blob.data() + 8, static_cast<int>(blob.size() - 8)), 0);
            resent.emplace_back(static_cast<int>(record.PlayerID), record.Gold);
        }
        EXPECT_EQ(resent, c.resent);
        // No "_Departed" file is left beside the backup after a restore.
        EXPECT_FALSE(PathFileExists(BackupPath() + "_Departed"));
        m_Libs.Fate = NetSendFate::Written;
        // Settling with the Written fate must remove the journal.
        Saver()->SettleUnwritten();
        EXPECT_FALSE(PathFileExists(journal)) << "gone once the resend was written";
    }
    // The fake libraries go back to writing every send after the last case.
    m_Libs.Fate = NetSendFate::Written;
}

// A logout hands its save along: the journal keeps that body under a backup entry's header, the
// same bytes the backup itself would hold, without building the player's data a second time.
TEST_F(Backup, ALogoutSaveIsKeptAsTheBackupEntryOfTheSameBody) {
    Player* ann = Login(7, "Ann");
    ann->GetDBPlayer()->Gold = 4321;
    // The logout save is packed with 1 and 80, while a backup entry is packed with 0 and 81.
    const std::string save = ann->GetPackSaveData(1, 80);
    Saver()->OnPlayerLeaving(7, save.data(), save.size());
    const BackupJournal::Entry* kept = Saver()->GetUnwritten().Find(7);
    ASSERT_NE(kept, nullptr);
    // The journal entry holds the backup's type-81 form of the same data and is still in the
    // Sending state.
    EXPECT_EQ(kept->Blob, ann->GetPackSaveData(0, 81));
    EXPECT_EQ(kept->St, BackupJournal::State::Sending);
}
