// The journal beside the real-time backup on its own: what a file read back says after each kind of
// damage, which data of a player the restore takes, the order in which the link's answers are asked,
// and when the file is rewritten or removed.
#include "GameLogic/Logic/BackupJournal.h"
#include "Platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// A backup entry's blob: the 8-byte save header, then the player id and a marker byte.
std::string Blob(int id, char marker) {
    std::string blob(8, '\x51');
    for (int i = 0; i < 4; ++i)
        blob.push_back(static_cast<char>((id >> (8 * i)) & 0xFF));
    blob.push_back(marker);
    return blob;
}

using Chosen = std::vector<std::pair<int, char>>;
Chosen Summary(const std::vector<BackupJournal::Choice>& chosen) {
    Chosen out;
    for (const BackupJournal::Choice& c : chosen)
        out.emplace_back(c.PlayerID, c.Blob.back());
    return out;
}

BackupJournal::Record Rec(BackupJournal::Kind kind, uint64_t seq, uint32_t key, std::string blob = std::string()) {
    BackupJournal::Record r;
    r.K = kind;
    r.Seq = seq;
    r.Key = key;
    r.Blob = std::move(blob);
    return r;
}
} // namespace

// For each player the newest of the backup's entry (ordered by the mark of its CRC) and the journal's
// records; Gone leaves the player out, and a superseded backup gives nothing.
TEST(BackupJournalRestore, TakesEachPlayersNewestRecord) {
    using K = BackupJournal::Kind;
    constexpr uint32_t kCrc = 0xC0FFEE;
    const std::vector<std::pair<int, std::string>> backup = {{3, Blob(3, 'b')}, {7, Blob(7, 'b')}};
    struct Case {
        const char* what;
        std::vector<BackupJournal::Record> records;
        Chosen expected;
    };
    const Case cases[] = {
        {"no journal", {}, {{3, 'b'}, {7, 'b'}}},
        {"data after an unmarked backup", {Rec(K::Data, 1, 7, Blob(7, 'j'))}, {{3, 'b'}, {7, 'j'}}},
        {"data before the backup's mark", {Rec(K::Data, 1, 7, Blob(7, 'j')), Rec(K::Mark, 2, kCrc)}, {{3, 'b'}, {7, 'b'}}},
        {"data after the backup's mark", {Rec(K::Mark, 1, kCrc), Rec(K::Data, 2, 7, Blob(7, 'j'))}, {{3, 'b'}, {7, 'j'}}},
        {"the mark of another backup",
         {Rec(K::Data, 1, 7, Blob(7, 'j')), Rec(K::Mark, 2, kCrc + 1)},
         {{3, 'b'}, {7, 'j'}}},
        {"written after it was recorded",
         {Rec(K::Data, 1, 7, Blob(7, 'j')), Rec(K::Gone, 1, 7)},
         {{3, 'b'}}},
        {"back online and recorded again after its departure was written",
         {Rec(K::Data, 1, 7, Blob(7, 'j')), Rec(K::Gone, 1, 7), Rec(K::Data, 2, 7, Blob(7, 'k'))},
         {{3, 'b'}, {7, 'k'}}},
        {"both sides of an exchange, one left since",
         {Rec(K::Data, 1, 3, Blob(3, 'x')), Rec(K::Data, 2, 7, Blob(7, 'x')), Rec(K::Data, 3, 7, Blob(7, 'l')),
          Rec(K::Gone, 3, 7)},
         {{3, 'x'}}},
        {"a player the backup does not hold", {Rec(K::Data, 4, 9, Blob(9, 'j'))}, {{3, 'b'}, {7, 'b'}, {9, 'j'}}},
        {"the backup superseded by an earlier restore",
         {Rec(K::Superseded, 1, kCrc), Rec(K::Data, 2, 7, Blob(7, 'r'))},
         {{7, 'r'}}},
        // An older server's file: its entries count older than any backup.
        {"a record of an older server", {Rec(K::Data, 0, 7, Blob(7, 'o')), Rec(K::Data, 0, 9, Blob(9, 'o'))},
         {{3, 'b'}, {7, 'b'}, {9, 'o'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupJournal::Contents journal;
        journal.Records = c.records;
        EXPECT_EQ(Summary(BackupJournal::Select(backup, kCrc, journal)), c.expected);
    }
}

// A file read back after damage: the chunks before the damage are used, nothing after it.
TEST(BackupJournalFile, AChunkThatDoesNotReadEndsTheReadingAndKeepsWhatStandsBefore) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    BackupJournal journal;
    journal.SetPath(path);
    journal.Add(7, "Ann", Blob(7, '1'), BackupJournal::State::Kept);
    ASSERT_TRUE(journal.Flush(true));
    std::string first;
    ASSERT_TRUE(ReadWholeFile(path, first));
    journal.Add(3, "Bob", Blob(3, '2'), BackupJournal::State::Kept);
    ASSERT_TRUE(journal.Flush(false));
    std::string whole;
    ASSERT_TRUE(ReadWholeFile(path, whole));
    ASSERT_GT(whole.size(), first.size());

    struct Case {
        const char* what;
        std::string bytes;
        size_t records;
        bool damaged;
    };
    std::string flipped = whole;
    flipped[first.size() + 20] = static_cast<char>(flipped[first.size() + 20] ^ 0x5A);
    std::string badHead = whole;
    badHead[first.size()] = 'X';
    const Case cases[] = {
        {"whole", whole, 2, false},
        {"the last chunk cut short", whole.substr(0, whole.size() - 3), 1, true},
        {"a byte of the last chunk changed", flipped, 1, true},
        {"the last chunk's head wrong", badHead, 1, true},
        {"only the first chunk's head", whole.substr(0, 10), 0, true},
        {"neither chunks nor an older server's record", std::string("not a journal"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, c.bytes.data(), c.bytes.size()));
        BackupJournal::Contents read;
        ASSERT_TRUE(BackupJournal::Load(path, read));
        EXPECT_EQ(read.Records.size(), c.records);
        EXPECT_EQ(read.Damaged, c.damaged);
        if (!read.Records.empty()) {
            EXPECT_EQ(read.Records[0].Blob, Blob(7, '1'));
        }
    }
    BackupJournal::Contents none;
    EXPECT_FALSE(BackupJournal::Load(dir.Path() + "/absent", none));
}

// The link's answers are asked oldest first and no further than the first frame still queued; a
// written frame's player is gone, a lost one's data kept. Once nothing in the file is needed (the
// backup holds none of the players) the file goes.
TEST(BackupJournalFrames, AreAskedInStreamOrderAndTheFileGoesOnceNothingIsNeeded) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    BackupJournal journal;
    journal.SetPath(path);
    uint64_t mark = 0;
    ASSERT_TRUE(journal.MarkBackup(0x1234, mark));
    journal.BackupWritten(0x1234, mark, {});
    for (int id : {1, 2, 3}) {
        journal.Add(id, "P", Blob(id, 'd'), BackupJournal::State::Sending);
        journal.Taken(id, static_cast<uint64_t>(id) * 100);
    }
    ASSERT_TRUE(journal.Flush(true));
    ASSERT_TRUE(PathFileExists(path));

    std::deque<NetSendFate> answers = {NetSendFate::Written, NetSendFate::Queued};
    std::vector<uint64_t> asked;
    const auto fate = [&](uint64_t end) {
        asked.push_back(end);
        const NetSendFate f = answers.front();
        answers.pop_front();
        return f;
    };
    std::vector<int> lost;
    journal.Watch(fate, lost);
    EXPECT_EQ(asked, (std::vector<uint64_t>{100, 200})) << "asked past the first frame still queued";
    EXPECT_EQ(journal.Find(1)->St, BackupJournal::State::Gone);
    EXPECT_EQ(journal.Find(2)->St, BackupJournal::State::Taken);

    answers = {NetSendFate::Lost, NetSendFate::Written};
    journal.Watch(fate, lost);
    EXPECT_EQ(lost, std::vector<int>{2});
    EXPECT_EQ(journal.Find(2)->St, BackupJournal::State::Kept);
    EXPECT_TRUE(PathFileExists(path)) << "Bob's data is still kept";

    // Bob's data goes again and is written: nothing is left to say.
    std::vector<int> again;
    journal.ResendKept(again);
    EXPECT_EQ(again, std::vector<int>{2});
    journal.Taken(2, 400);
    answers = {NetSendFate::Written};
    journal.Watch(fate, lost);
    EXPECT_FALSE(PathFileExists(path));
}

// A file far larger than what it still has to say is written again with only that; a backup that
// holds every player removes it.
TEST(BackupJournalFile, IsRewrittenWhenFarLargerThanNeededAndRemovedByABackupThatHoldsEveryone) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    BackupJournal journal;
    journal.SetPath(path);
    uint64_t mark = 0;
    ASSERT_TRUE(journal.MarkBackup(0x42, mark));
    journal.BackupWritten(0x42, mark, {});
    // One player's data recorded again and again: the file would hold every copy.
    const std::string big(1 << 20, 'z');
    for (int i = 0; i < 24; ++i) {
        journal.Add(5, "Cid", Blob(5, 'a') + big + static_cast<char>('a' + i), BackupJournal::State::Snapshot);
        ASSERT_TRUE(journal.Flush(false));
    }
    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    EXPECT_LT(read.Records.size(), 24u) << "never rewritten";
    EXPECT_EQ(read.Records.back().Blob.back(), 'a' + 23) << "the newest data kept";

    ASSERT_TRUE(journal.MarkBackup(0x43, mark));
    journal.BackupWritten(0x43, mark, {5});
    EXPECT_FALSE(PathFileExists(path));
}

// A journal that finds a file it cannot read whole (or an older server's record) writes it again
// with what reads before it appends, so its own records never stand behind a part that does not read;
// the damaged file is kept beside it.
TEST(BackupJournalFile, RecordsAddedAfterADamagedFileAreReadBack) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    {
        BackupJournal first;
        first.SetPath(path);
        first.Add(7, "Ann", Blob(7, '1'), BackupJournal::State::Kept);
        ASSERT_TRUE(first.Flush(true));
        first.Add(3, "Bob", Blob(3, '2'), BackupJournal::State::Kept);
        ASSERT_TRUE(first.Flush(true));
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    bytes.resize(bytes.size() - 2);
    ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size()));

    BackupJournal second;
    second.SetPath(path);
    second.Add(5, "Cid", Blob(5, '3'), BackupJournal::State::Sending);
    ASSERT_TRUE(second.Flush(true));
    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    EXPECT_FALSE(read.Damaged) << read.Error;
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records[0].Blob, Blob(7, '1'));
    EXPECT_EQ(read.Records[1].Blob, Blob(5, '3'));
    EXPECT_TRUE(PathFileExists(path + "_Damaged"));
}

// A frame that moves value is in the file until the link wrote it: a backup, a rewrite and a second
// reader keep it; written, it is gone from what a restore sends again; freed unwritten, it waits
// for the next link and is then written once.
TEST(BackupJournalHeldFrames, StayUntilWrittenThroughBackupsRewritesAndRestarts) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    const auto unsent = [&] {
        BackupJournal::Contents read;
        EXPECT_TRUE(BackupJournal::Load(path, read));
        std::vector<std::string> out;
        for (const BackupJournal::HeldFrame& f : BackupJournal::UnsentFrames(read))
            out.push_back(std::to_string(f.PlayerID) + ":" + std::to_string(f.Kind) + ":" + f.Bytes);
        return out;
    };
    BackupJournal journal;
    journal.SetPath(path);
    uint64_t mark = 0;
    ASSERT_TRUE(journal.MarkBackup(0x77, mark));
    journal.BackupWritten(0x77, mark, {});
    const uint64_t mail = journal.AddFrame(4, 6, "mail M-1");
    const uint64_t clear = journal.AddFrame(9, 2, "clear M-2");
    journal.Add(4, "Ada", Blob(4, 's'), BackupJournal::State::Snapshot);
    ASSERT_TRUE(journal.MustFlush());
    ASSERT_TRUE(journal.Flush(true));
    journal.FrameTaken(mail, 100);
    journal.FrameTaken(clear, 200);
    EXPECT_EQ(unsent(), (std::vector<std::string>{"4:6:mail M-1", "9:2:clear M-2"}));

    // A backup holding both players keeps the frames; so does a rewrite.
    ASSERT_TRUE(journal.MarkBackup(0x78, mark));
    journal.BackupWritten(0x78, mark, {4, 9});
    ASSERT_TRUE(journal.Compact());
    EXPECT_EQ(unsent(), (std::vector<std::string>{"4:6:mail M-1", "9:2:clear M-2"}));

    std::deque<NetSendFate> answers = {NetSendFate::Written, NetSendFate::Lost};
    const auto fate = [&](uint64_t) {
        const NetSendFate f = answers.front();
        answers.pop_front();
        return f;
    };
    std::vector<int> lost;
    std::vector<int> lostFrames;
    journal.Watch(fate, lost, &lostFrames);
    ASSERT_TRUE(journal.Flush(false));
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(lostFrames, std::vector<int>{9});
    EXPECT_EQ(unsent(), std::vector<std::string>{"9:2:clear M-2"}) << "the written mail is sent again";

    // Another process reads the kept clear as kept, and a restart writes it anew to be sent again.
    BackupJournal next;
    next.SetPath(path);
    next.EnsureLoaded();
    ASSERT_EQ(next.FrameCount(), 1u);
    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    std::vector<BackupJournal::HeldFrame> frames = BackupJournal::UnsentFrames(read);
    ASSERT_TRUE(next.Restart({}, {}, false, 0, &frames));
    EXPECT_EQ(unsent(), std::vector<std::string>{"9:2:clear M-2"});

    // The first link of the restart frees it again; the next writes it, and nothing is left.
    next.FrameNotTaken(frames[0].Seq);
    int sent = 0;
    next.ResendKeptFrames([&](const BackupJournal::HeldFrame& f) {
        ++sent;
        EXPECT_EQ(f.Bytes, "clear M-2");
        return uint64_t{300};
    });
    EXPECT_EQ(sent, 1);
    answers = {NetSendFate::Written};
    next.Watch(fate, lost);
    EXPECT_FALSE(PathFileExists(path));
}

// A frame its rule marks to report is never sent again: freed unwritten, not taken, or lost at the
// link's close, it is ended (the file says so) and handed back to be reported; a file read back marks
// it by the same rule, whoever wrote it.
TEST(BackupJournalHeldFrames, AFrameToReportIsEndedAndNeverSentAgain) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    const BackupJournal::ReportRule rule = [](uint8_t kind, const std::string& bytes) {
        return kind == 6 && bytes.compare(0, 6, "family") == 0;
    };
    BackupJournal journal;
    journal.SetPath(path);
    journal.SetReportRule(rule);
    const uint64_t lostOne = journal.AddFrame(4, 6, "family 500");
    const uint64_t notTaken = journal.AddFrame(4, 6, "family 600");
    const uint64_t atClose = journal.AddFrame(4, 6, "family 700");
    const uint64_t mail = journal.AddFrame(4, 6, "mail M-1");
    ASSERT_TRUE(journal.Flush(true));
    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    std::vector<std::string> marked;
    for (const BackupJournal::HeldFrame& f : BackupJournal::UnsentFrames(read, rule))
        marked.push_back(f.Bytes + (f.Report ? " report" : " send"));
    EXPECT_EQ(marked, (std::vector<std::string>{"family 500 report", "family 600 report", "family 700 report",
                                                "mail M-1 send"}));

    journal.FrameTaken(lostOne, 100);
    journal.FrameNotTaken(notTaken);
    journal.FrameTaken(atClose, 200);
    journal.FrameTaken(mail, 300);
    EXPECT_EQ(journal.FindFrame(notTaken), nullptr) << "a frame to report not taken is kept to be sent";
    // The link lost the first and still holds the others; then it closes.
    int asked = 0;
    std::vector<int> lost;
    std::vector<int> lostFrames;
    std::vector<BackupJournal::HeldFrame> reported;
    journal.Watch([&](uint64_t) { return asked++ == 0 ? NetSendFate::Lost : NetSendFate::Queued; }, lost,
                  &lostFrames, &reported);
    journal.Settle([](uint64_t) { return NetSendFate::Lost; }, lost, &lostFrames, &reported);
    std::vector<std::string> said;
    for (const BackupJournal::HeldFrame& f : reported)
        said.push_back(f.Bytes);
    EXPECT_EQ(said, (std::vector<std::string>{"family 500", "family 700"}));
    EXPECT_EQ(lostFrames, std::vector<int>{4}) << "the mail is kept";
    int sent = 0;
    journal.ResendKeptFrames([&](const BackupJournal::HeldFrame& f) {
        ++sent;
        EXPECT_EQ(f.Bytes, "mail M-1");
        return uint64_t{400};
    });
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(journal.Flush(false));
    read = BackupJournal::Contents();
    ASSERT_TRUE(BackupJournal::Load(path, read));
    const std::vector<BackupJournal::HeldFrame> left = BackupJournal::UnsentFrames(read, rule);
    ASSERT_EQ(left.size(), 1u) << "the reported frames are ended in the file";
    EXPECT_EQ(left[0].Bytes, "mail M-1");
}

// A backup's mark goes to disk before the backup; when that very flush rewrites the file, the mark
// must be in the rewrite, or the backup counts older than records it is newer than.
TEST(BackupJournalFile, ARewriteAtABackupsMarkKeepsTheMark) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    BackupJournal journal;
    journal.SetPath(path);
    journal.SetRewriteSlack(0);
    // Kim's frame was lost: her data stays beside every backup. Tom trades. Ned leaves with a large
    // save that the link then writes, so what the file still has to say shrinks by it just before
    // the next backup's mark is flushed.
    journal.Add(9, "Kim", Blob(9, 'k'), BackupJournal::State::Kept);
    journal.Add(7, "Tom", Blob(7, 't'), BackupJournal::State::Snapshot);
    journal.Add(5, "Ned", Blob(5, 'n') + std::string(64 << 10, 'x'), BackupJournal::State::Sending);
    journal.Taken(5, 100);
    ASSERT_TRUE(journal.Flush(true));
    std::vector<int> lost;
    journal.Watch([](uint64_t) { return NetSendFate::Written; }, lost);
    std::string before;
    ASSERT_TRUE(ReadWholeFile(path, before));

    constexpr uint32_t kCrc = 0xB0B;
    uint64_t mark = 0;
    ASSERT_TRUE(journal.MarkBackup(kCrc, mark));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    ASSERT_LT(after.size(), before.size()) << "the mark's flush did not rewrite the file";
    // The backup holds Tom as of after his trade; a kill follows.
    journal.BackupWritten(kCrc, mark, {7});

    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    const std::vector<std::pair<int, std::string>> backup = {{7, Blob(7, 'b')}};
    EXPECT_EQ(Summary(BackupJournal::Select(backup, kCrc, read)), (Chosen{{7, 'b'}, {9, 'k'}}));
}

// A journal found on disk holds players by their ids: a record naming id 0 names nobody, whether the
// restore reads the file or a journal takes it up.
TEST(BackupJournalFile, ARecordOfPlayerZeroIsNoHeldPlayer) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    {
        BackupJournal first;
        first.SetPath(path);
        first.Add(0, "", Blob(0, 'z'), BackupJournal::State::Kept);
        first.Add(7, "Tom", Blob(7, 't'), BackupJournal::State::Kept);
        ASSERT_TRUE(first.Flush(true));
    }
    BackupJournal::Contents read;
    ASSERT_TRUE(BackupJournal::Load(path, read));
    EXPECT_EQ(Summary(BackupJournal::Select({}, 0, read)), (Chosen{{7, 't'}}));

    BackupJournal second;
    second.SetPath(path);
    uint64_t mark = 0;
    ASSERT_TRUE(second.MarkBackup(0x1, mark));
    std::vector<int> held;
    second.ForEachHeld([&](const BackupJournal::Entry& e) { held.push_back(e.PlayerID); });
    EXPECT_EQ(held, std::vector<int>{7});
}

namespace {
// The largest single allocation made while armed. Every plain form of new and delete is replaced,
// so what one allocates the other frees, also under the sanitizers.
std::atomic<bool> g_Watching{false};
std::atomic<size_t> g_Largest{0};

void* Allocate(size_t size) noexcept {
    if (g_Watching.load(std::memory_order_relaxed) && size > g_Largest.load(std::memory_order_relaxed))
        g_Largest.store(size, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// What a chunk's head declares is not allocated before the file shows it holds that much: a few
// bytes never cost hundreds of megabytes.
TEST(BackupJournalFile, ReadingAllocatesNoMoreThanTheFileHolds) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    const auto head = [](uint32_t raw, const std::string& packed) {
        std::string lengths;
        for (uint32_t v : {raw, static_cast<uint32_t>(packed.size())})
            for (int i = 0; i < 4; ++i)
                lengths.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(lengths.data()), 8);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()));
        std::string chunk = "MSJ1" + lengths;
        for (int i = 0; i < 4; ++i)
            chunk.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
        return chunk + packed;
    };
    std::string small(64, 'a');
    uLongf packedSize = compressBound(static_cast<uLong>(small.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(small.data()), static_cast<uLong>(small.size())),
              Z_OK);
    packed.resize(packedSize);
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"a bare head that declares 512 MiB", head((512u << 20) - 1, std::string())},
        {"a small stream under a head that declares 512 MiB", head((512u << 20) - 1, packed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, c.file.data(), c.file.size()));
        BackupJournal::Contents read;
        g_Largest = 0;
        g_Watching = true;
        const bool found = BackupJournal::Load(path, read);
        g_Watching = false;
        EXPECT_TRUE(found);
        EXPECT_TRUE(read.Damaged);
        EXPECT_TRUE(read.Records.empty());
        EXPECT_LT(g_Largest.load(), size_t{1} << 20);
    }
}

// A file at the journal's path that is there but cannot be read is never taken for none, and a
// journal that finds one writes nothing to it.
TEST(BackupJournalFile, AFileThatCannotBeReadIsNotTakenForNone) {
    TempDir dir;
    const std::string path = dir.Path() + "/Map_1_Unwritten";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder (the read fails)", [&] { ASSERT_TRUE(ForceDirectories(path)); }},
        {"a link to itself (the open is refused)", [&] { ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make();
        BackupJournal::Contents read;
        EXPECT_TRUE(BackupJournal::Load(path, read));
        EXPECT_TRUE(read.Unreadable);
        EXPECT_FALSE(read.Error.empty());

        BackupJournal journal;
        journal.SetPath(path);
        journal.Add(7, "Tom", Blob(7, 't'), BackupJournal::State::Kept);
        EXPECT_FALSE(journal.Flush(true));
        EXPECT_FALSE(journal.Compact());
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found);
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)));
    }
    BackupJournal::Contents none;
    EXPECT_FALSE(BackupJournal::Load(dir.Path() + "/absent", none));
    EXPECT_FALSE(none.Unreadable);
}
