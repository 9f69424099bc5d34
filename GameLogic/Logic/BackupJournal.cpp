#include "GameLogic/Logic/BackupJournal.h"

#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Binding/DataSaveWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {
// A chunk: the magic, the raw length, the compressed length, the CRC-32 of those two and the
// compressed bytes, then the compressed bytes. A record: kind (uint8), number (uint64), key (uint32),
// blob length (uint32), blob. Little-endian.
constexpr char kMagic[4] = {'M', 'S', 'J', '1'};
constexpr size_t kChunkHead = 16;
constexpr size_t kRecordHead = 17;
// A chunk larger than this does not read: no frame records that much.
constexpr uint32_t kMaxChunkRaw = 512u << 20;

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t GetLE(const char* at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes; i-- > 0;)
        v = (v << 8) | static_cast<uint8_t>(at[i]);
    return v;
}

void AppendRecord(std::string& out, BackupJournal::Kind kind, uint64_t seq, uint32_t key, const std::string* blob) {
    out.push_back(static_cast<char>(kind));
    PutU64(out, seq);
    PutU32(out, key);
    PutU32(out, blob != nullptr ? static_cast<uint32_t>(blob->size()) : 0);
    if (blob != nullptr)
        out += *blob;
}

// The raw records as one chunk; false when they do not compress.
bool MakeChunk(const std::string& raw, std::string& chunk) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    // The fastest level: a frame waits for this, and the file lives only until the next backup.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(size);
    chunk.clear();
    chunk.reserve(kChunkHead + packed.size());
    chunk.append(kMagic, sizeof(kMagic));
    std::string lengths;
    PutU32(lengths, static_cast<uint32_t>(raw.size()));
    PutU32(lengths, static_cast<uint32_t>(packed.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(lengths.data()), static_cast<uInt>(lengths.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()));
    chunk += lengths;
    PutU32(chunk, static_cast<uint32_t>(crc));
    chunk += packed;
    return true;
}

// A record that names a player: data or Gone, and a player id (0 names nobody).
bool OfAPlayer(const BackupJournal::Record& r) {
    return (r.K == BackupJournal::Kind::Data || r.K == BackupJournal::Kind::Gone) && r.Key != 0;
}

bool ReadRecords(const std::string& raw, std::vector<BackupJournal::Record>& out) {
    size_t at = 0;
    std::vector<BackupJournal::Record> read;
    while (at < raw.size()) {
        if (raw.size() - at < kRecordHead)
            return false;
        BackupJournal::Record r;
        const uint8_t kind = static_cast<uint8_t>(raw[at]);
        if (kind < 1 || kind > 6)
            return false;
        r.K = static_cast<BackupJournal::Kind>(kind);
        r.Seq = GetLE(raw.data() + at + 1, 8);
        r.Key = static_cast<uint32_t>(GetLE(raw.data() + at + 9, 4));
        const uint32_t length = static_cast<uint32_t>(GetLE(raw.data() + at + 13, 4));
        at += kRecordHead;
        if (length > raw.size() - at)
            return false;
        r.Blob.assign(raw, at, length);
        at += length;
        read.push_back(std::move(r));
    }
    for (auto& r : read)
        out.push_back(std::move(r));
    return true;
}

// The single stream of an older server: a backup record of the players' blobs.
bool LoadLegacy(BackupJournal::Contents& out) {
    out.Legacy = true;
    std::string loaded;
    std::string error;
    RealTimeBackupRecord::Record kept;
    size_t needed = 0;
    if (!DataSaveWriter::Decompress(out.Bytes, loaded, DataSaveWriter::kMaxLoadLength, error) ||
        !RealTimeBackupRecord::Read(loaded, kept, needed) ||
        RealTimeBackupRecord::StreamCrc(kept.StreamData.data(), kept.StreamData.size()) != kept.CRC) {
        out.Damaged = true;
        out.Error = "neither chunks nor a backup record";
        return true;
    }
    for (std::string& blob : RealTimeBackupRecord::Entries(kept)) {
        BackupJournal::Record r;
        r.K = BackupJournal::Kind::Data;
        // Older than any backup: that server let a backup holding the player win.
        r.Seq = 0;
        r.Key = static_cast<uint32_t>(RealTimeBackupRecord::BlobPlayerID(blob));
        r.Blob = std::move(blob);
        if (r.Key != 0)
            out.Records.push_back(std::move(r));
    }
    return true;
}
} // namespace

void BackupJournal::SetPath(const std::string& path) {
    if (path == m_Path)
        return;
    Close();
    m_Path = path;
    m_Loaded = false;
}

bool BackupJournal::Load(const std::string& path, Contents& out) {
    out = Contents();
    std::string why;
    const FileRead read = ReadFileIfThere(path, out.Bytes, &why);
    if (read == FileRead::Absent)
        return false;
    if (read == FileRead::Failed) {
        out.Unreadable = true;
        out.Error = why;
        return true;
    }
    Parse(out);
    return true;
}

void BackupJournal::Parse(Contents& out) {
    const std::string& bytes = out.Bytes;
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        LoadLegacy(out);
        return;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kChunkHead || std::memcmp(bytes.data() + at, kMagic, sizeof(kMagic)) != 0) {
            out.Damaged = true;
            out.Error = "a chunk's head is cut short or wrong at byte " + std::to_string(at);
            break;
        }
        const uint32_t rawLength = static_cast<uint32_t>(GetLE(bytes.data() + at + 4, 4));
        const uint32_t packedLength = static_cast<uint32_t>(GetLE(bytes.data() + at + 8, 4));
        const uint32_t crc = static_cast<uint32_t>(GetLE(bytes.data() + at + 12, 4));
        if (rawLength > kMaxChunkRaw || packedLength > bytes.size() - at - kChunkHead) {
            out.Damaged = true;
            out.Error = "a chunk is cut short at byte " + std::to_string(at);
            break;
        }
        const std::string packed(bytes, at + kChunkHead, packedLength);
        uLong check = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), 8);
        check = crc32(check, reinterpret_cast<const Bytef*>(packed.data()), packedLength);
        // The length a head declares is only believed as far as the stream gives it: what is allocated
        // grows with what is inflated, never ahead of it.
        std::string raw;
        std::string error;
        if (static_cast<uint32_t>(check) != crc ||
            !DataSaveWriter::Decompress(packed, raw, rawLength, error) || raw.size() != rawLength ||
            !ReadRecords(raw, out.Records)) {
            out.Damaged = true;
            out.Error = "a chunk does not read at byte " + std::to_string(at);
            break;
        }
        at += kChunkHead + packedLength;
    }
}

std::vector<BackupJournal::Choice> BackupJournal::Select(const std::vector<std::pair<int, std::string>>& backup,
                                                         uint32_t backupCrc, const Contents& journal,
                                                         const std::function<void(int, Verdict)>& say) {
    uint64_t backupOrder = 0;
    bool superseded = false;
    // The newest record of each player, by number; the record's place in the file breaks a tie, a
    // Gone after the data it names winning.
    std::map<int, const Record*> newest;
    for (const Record& r : journal.Records) {
        if (r.K == Kind::Mark && r.Key == backupCrc)
            backupOrder = std::max(backupOrder, r.Seq);
        else if (r.K == Kind::Superseded && r.Key == backupCrc)
            superseded = true;
        else if (OfAPlayer(r)) {
            const Record*& best = newest[static_cast<int>(r.Key)];
            if (best == nullptr || r.Seq >= best->Seq)
                best = &r;
        }
    }
    const auto tell = [&](int id, Verdict v) {
        if (say)
            say(id, v);
    };
    std::vector<Choice> out;
    std::vector<int> inBackup;
    if (!superseded) {
        for (const auto& [id, blob] : backup) {
            inBackup.push_back(id);
            const auto it = newest.find(id);
            if (id != 0 && it != newest.end() && it->second->Seq > backupOrder) {
                tell(id, Verdict::BackupOlder);
                continue;
            }
            out.push_back(Choice{id, blob, true});
        }
    }
    std::sort(inBackup.begin(), inBackup.end());
    std::vector<const Record*> fromJournal;
    for (const auto& [id, r] : newest) {
        const bool held = std::binary_search(inBackup.begin(), inBackup.end(), id);
        if (held && r->Seq <= backupOrder) {
            if (r->K == Kind::Data)
                tell(id, Verdict::JournalOlder);
            continue;
        }
        if (r->K == Kind::Gone) {
            tell(id, Verdict::Gone);
            continue;
        }
        fromJournal.push_back(r);
    }
    std::sort(fromJournal.begin(), fromJournal.end(), [](const Record* a, const Record* b) { return a->Seq < b->Seq; });
    for (const Record* r : fromJournal) {
        tell(static_cast<int>(r->Key), Verdict::Resent);
        out.push_back(Choice{static_cast<int>(r->Key), r->Blob, false});
    }
    return out;
}

std::vector<BackupJournal::HeldFrame> BackupJournal::UnsentFrames(const Contents& journal, ReportRule rule) {
    std::set<uint64_t> written;
    for (const Record& r : journal.Records)
        if (r.K == Kind::FrameGone)
            written.insert(r.Seq);
    std::vector<HeldFrame> out;
    for (const Record& r : journal.Records) {
        if (r.K != Kind::Frame || r.Key == 0 || r.Blob.empty() || written.count(r.Seq) != 0)
            continue;
        HeldFrame f;
        f.PlayerID = static_cast<int>(r.Key);
        f.Kind = static_cast<uint8_t>(r.Blob[0]);
        f.Bytes = r.Blob.substr(1);
        f.Seq = r.Seq;
        f.St = State::Kept;
        f.Report = rule != nullptr && rule(f.Kind, f.Bytes);
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const HeldFrame& a, const HeldFrame& b) { return a.Seq < b.Seq; });
    return out;
}

void BackupJournal::EnsureLoaded() {
    if (m_Loaded)
        return;
    m_Loaded = true;
    Contents contents;
    if (!Load(m_Path, contents))
        return;
    m_FileExists = true;
    if (contents.Unreadable) {
        // Taken for none, its records would be written over or removed: it stays as it is.
        m_Frozen = true;
        m_Unknown = true;
        LogError("RealTimeBackup unwritten data %s cannot be read: %s; nothing is written to it", m_Path.c_str(),
                 contents.Error.c_str());
        return;
    }
    // Unknown here: which backup the marks order. Nothing is dropped until this process writes a
    // backup or restores one, and the file only grows until then.
    m_MarkSeq = 0;
    for (const Record& r : contents.Records) {
        m_Seq = std::max(m_Seq, r.Seq);
        m_FileRaw += kRecordHead + r.Blob.size();
        if (!OfAPlayer(r))
            continue;
        Entry& e = m_Entries[static_cast<int>(r.Key)];
        if (e.Seq > r.Seq && e.PlayerID != 0)
            continue;
        if (e.PlayerID != 0)
            m_LiveRaw -= LiveBytes(e);
        e.PlayerID = static_cast<int>(r.Key);
        e.Seq = r.Seq;
        e.Blob = r.K == Kind::Gone ? std::string() : r.Blob;
        e.St = r.K == Kind::Gone ? State::Gone : State::Kept;
        m_LiveRaw += LiveBytes(e);
    }
    for (HeldFrame& f : UnsentFrames(contents, m_ReportRule)) {
        m_LiveRaw += LiveBytes(f);
        m_Frames[f.Seq] = std::move(f);
    }
    m_Unknown = true;
    m_Needed = m_Entries.size() + m_Frames.size();
    // Chunks appended behind a part that does not read, or behind an older server's record, would
    // never be read: the file is written again with what it holds, the damaged one kept beside it.
    if (contents.Damaged || contents.Legacy) {
        std::string raw;
        for (const Record& r : contents.Records)
            AppendRecord(raw, r.K, r.Seq, r.Key, r.Blob.empty() && r.K != Kind::Data ? nullptr : &r.Blob);
        if (contents.Damaged && !WriteFileAtomic(m_Path + "_Damaged", contents.Bytes.data(), contents.Bytes.size()))
            LogWarning("RealTimeBackup unwritten data %s: its damaged copy was not kept", m_Path.c_str());
        WriteWhole(raw);
        LogWarning("RealTimeBackup unwritten data %s %s: written again with the %zu records that read", m_Path.c_str(),
                   contents.Damaged ? contents.Error.c_str() : "was an older server's", contents.Records.size());
    }
}

bool BackupJournal::Needed(const Entry& e) const {
    return e.St != State::Gone || m_Unknown || std::binary_search(m_BackedUp.begin(), m_BackedUp.end(), e.PlayerID);
}

void BackupJournal::DropWhenDone() {
    if (m_Needed != 0 || m_Unknown || (!m_FileExists && m_Pending.empty()))
        return;
    m_Pending.clear();
    m_PendingData = false;
    if (WriteWhole(std::string())) {
        m_Entries.clear();
        m_LiveRaw = 0;
    }
}

void BackupJournal::Append(Kind kind, uint64_t seq, uint32_t key, const std::string* blob) {
    AppendRecord(m_Pending, kind, seq, key, blob);
    if (kind != Kind::Gone && kind != Kind::FrameGone)
        m_PendingData = true;
}

BackupJournal::Entry& BackupJournal::Renew(int playerID, State state, std::string blob) {
    EnsureLoaded();
    Entry& e = m_Entries[playerID];
    if (e.PlayerID != 0) {
        m_LiveRaw -= LiveBytes(e);
        m_Needed -= Needed(e) ? 1 : 0;
    }
    e.PlayerID = playerID;
    e.Blob = std::move(blob);
    e.Seq = ++m_Seq;
    e.End = 0;
    e.St = state;
    m_LiveRaw += LiveBytes(e);
    m_Needed += Needed(e) ? 1 : 0;
    return e;
}

void BackupJournal::Add(int playerID, const std::string& name, std::string blob, State state) {
    Entry& e = Renew(playerID, state, std::move(blob));
    e.Name = name;
    Append(Kind::Data, e.Seq, static_cast<uint32_t>(playerID), &e.Blob);
}

void BackupJournal::Forget(std::unordered_map<int, Entry>::iterator it) {
    m_LiveRaw -= LiveBytes(it->second);
    m_Needed -= Needed(it->second) ? 1 : 0;
    m_Entries.erase(it);
}

void BackupJournal::Gone(int playerID) {
    const Entry& e = Renew(playerID, State::Gone, std::string());
    Append(Kind::Gone, e.Seq, static_cast<uint32_t>(playerID), nullptr);
}

void BackupJournal::AppendFrame(std::string& raw, const HeldFrame& f) const {
    const std::string blob = static_cast<char>(f.Kind) + f.Bytes;
    AppendRecord(raw, Kind::Frame, f.Seq, static_cast<uint32_t>(f.PlayerID), &blob);
}

uint64_t BackupJournal::AddFrame(int playerID, uint8_t kind, std::string bytes) {
    EnsureLoaded();
    HeldFrame& f = m_Frames[++m_Seq];
    f.PlayerID = playerID;
    f.Kind = kind;
    f.Bytes = std::move(bytes);
    f.Seq = m_Seq;
    f.St = State::Sending;
    f.Report = m_ReportRule != nullptr && m_ReportRule(f.Kind, f.Bytes);
    m_LiveRaw += LiveBytes(f);
    ++m_Needed;
    AppendFrame(m_Pending, f);
    m_PendingData = true;
    return f.Seq;
}

const BackupJournal::HeldFrame* BackupJournal::FindFrame(uint64_t seq) const {
    const auto it = m_Frames.find(seq);
    return it != m_Frames.end() ? &it->second : nullptr;
}

void BackupJournal::FrameTaken(uint64_t seq, uint64_t end) {
    const auto it = m_Frames.find(seq);
    if (it == m_Frames.end() || it->second.St != State::Sending)
        return;
    it->second.St = State::Taken;
    m_Taken.push_back(TakenFrame{end, it->second.PlayerID, seq, true});
}

void BackupJournal::FrameNotTaken(uint64_t seq) {
    const auto it = m_Frames.find(seq);
    if (it == m_Frames.end() || it->second.St != State::Sending)
        return;
    if (it->second.Report)
        FrameWritten(it);
    else
        it->second.St = State::Kept;
}

size_t BackupJournal::ResendKeptFrames(const std::function<uint64_t(const HeldFrame&)>& send) {
    size_t taken = 0;
    for (auto& [seq, f] : m_Frames) {
        if (f.St != State::Kept || f.Report)
            continue;
        f.St = State::Sending;
        const uint64_t end = send(f);
        if (end == 0) {
            f.St = State::Kept;
            continue;
        }
        FrameTaken(seq, end);
        ++taken;
    }
    return taken;
}

void BackupJournal::FrameWritten(std::map<uint64_t, HeldFrame>::iterator it) {
    m_LiveRaw -= LiveBytes(it->second);
    --m_Needed;
    Append(Kind::FrameGone, it->first, static_cast<uint32_t>(it->second.PlayerID), nullptr);
    m_Frames.erase(it);
}

const BackupJournal::Entry* BackupJournal::Find(int playerID) const {
    const auto it = m_Entries.find(playerID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

void BackupJournal::TakeFrame(Entry& e, uint64_t end) {
    e.St = State::Taken;
    e.End = end;
    m_Taken.push_back(TakenFrame{end, e.PlayerID, e.Seq});
}

void BackupJournal::Taken(int playerID, uint64_t end) {
    const auto it = m_Entries.find(playerID);
    if (it != m_Entries.end() && it->second.St == State::Sending)
        TakeFrame(it->second, end);
}

void BackupJournal::Stays(int playerID) {
    const auto it = m_Entries.find(playerID);
    if (it != m_Entries.end() && it->second.St == State::Sending)
        it->second.St = State::Snapshot;
}

void BackupJournal::Move(State from, State to, std::vector<int>& ids) {
    for (auto& [id, e] : m_Entries)
        if (e.St == from) {
            e.St = to;
            ids.push_back(id);
        }
    std::sort(ids.begin(), ids.end());
}

void BackupJournal::KeepUnsent(std::vector<int>& kept) {
    Move(State::Sending, State::Kept, kept);
}

void BackupJournal::ResendKept(std::vector<int>& ids) {
    Move(State::Kept, State::Sending, ids);
}

BackupJournal::State* BackupJournal::StillTaken(const TakenFrame& t) {
    if (t.Held) {
        const auto held = m_Frames.find(t.Seq);
        return held != m_Frames.end() && held->second.St == State::Taken ? &held->second.St : nullptr;
    }
    // A newer record of the player replaced the one this frame carried.
    const auto it = m_Entries.find(t.PlayerID);
    return it != m_Entries.end() && it->second.Seq == t.Seq && it->second.St == State::Taken ? &it->second.St
                                                                                           : nullptr;
}

void BackupJournal::Written(const TakenFrame& t) {
    if (t.Held) {
        FrameWritten(m_Frames.find(t.Seq));
        return;
    }
    // Its data record stays in the file until a rewrite: the Gone record stands beside it.
    Entry& e = m_Entries.find(t.PlayerID)->second;
    m_LiveRaw -= LiveBytes(e);
    e.St = State::Gone;
    e.Blob.clear();
    e.Blob.shrink_to_fit();
    m_LiveRaw += LiveBytes(e);
    m_Needed -= Needed(e) ? 0 : 1;
    Append(Kind::Gone, e.Seq, static_cast<uint32_t>(e.PlayerID), nullptr);
}

void BackupJournal::Watch(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost,
                          std::vector<int>* lostFrames, std::vector<HeldFrame>* reported) {
    while (!m_Taken.empty()) {
        const TakenFrame front = m_Taken.front();
        State* state = StillTaken(front);
        if (state == nullptr) {
            m_Taken.pop_front();
            continue;
        }
        const NetSendFate f = fate(front.End);
        if (f == NetSendFate::Queued)
            return;
        m_Taken.pop_front();
        if (f == NetSendFate::Written) {
            Written(front);
            continue;
        }
        KeepLost(front, *state, lost, lostFrames, reported);
    }
    DropWhenDone();
}

void BackupJournal::KeepLost(const TakenFrame& t, State& state, std::vector<int>& lost, std::vector<int>* lostFrames,
                             std::vector<HeldFrame>* reported) {
    const auto held = t.Held ? m_Frames.find(t.Seq) : m_Frames.end();
    if (held != m_Frames.end() && held->second.Report) {
        if (reported != nullptr)
            reported->push_back(held->second);
        FrameWritten(held);
        return;
    }
    state = State::Kept;
    if (!t.Held)
        lost.push_back(t.PlayerID);
    else if (lostFrames != nullptr)
        lostFrames->push_back(t.PlayerID);
}

void BackupJournal::Settle(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost,
                           std::vector<int>* lostFrames, std::vector<HeldFrame>* reported) {
    Watch(fate, lost, lostFrames, reported);
    for (const TakenFrame& t : m_Taken) {
        if (State* state = StillTaken(t))
            KeepLost(t, *state, lost, lostFrames, reported);
    }
    m_Taken.clear();
    DropWhenDone();
}

void BackupJournal::Close() {
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

bool BackupJournal::Flush(bool sync) {
    if (m_Pending.empty())
        return true;
    EnsureLoaded();
    if (m_Frozen)
        return false;
    std::string chunk;
    const bool packed = MakeChunk(m_Pending, chunk);
    bool ok = packed;
    bool created = false;
    if (ok && m_Fd < 0) {
        m_Fd = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        created = !m_FileExists;
        ok = m_Fd >= 0;
    }
    // A write cut short leaves a chunk that does not read; the next append would stand behind it
    // where the restore never looks, so the file is cut back to where it ended.
    const off_t before = ok ? ::lseek(m_Fd, 0, SEEK_END) : 0;
    const char* p = chunk.data();
    size_t n = ok ? chunk.size() : 0;
    while (ok && n > 0) {
        const ssize_t w = ::write(m_Fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    if (ok && sync)
        ok = ::fdatasync(m_Fd) == 0;
    if (!ok) {
        const int error = errno;
        if (m_Fd >= 0 && before >= 0 && ::ftruncate(m_Fd, before) != 0) {
            // The chunk stays cut short: a later append would be unreadable, so none is made.
            Close();
        }
        LogError("RealTimeBackup unwritten data %s not written: %s; the frames go all the same, so until it is "
                 "written a kill gives the players recorded since (departures, trades, mails, pushed saves) their "
                 "older backup entries at the next start, over the saves the GameServer got, and loses the "
                 "departures the link had not written",
                 m_Path.c_str(), packed ? std::strerror(error) : "it does not compress");
        // The records stay for the next try: nothing of memory is lost for a full disk.
        return false;
    }
    if (created || !m_FileExists) {
        m_FileExists = true;
        if (sync)
            SyncFolderOf(m_Path);
    }
    m_FileRaw += m_Pending.size();
    m_Pending.clear();
    m_PendingData = false;
    // Far more on disk than still needed: written again with what is left, so the rewrites cost in
    // all about what the appends did.
    if (!m_Unknown && m_FileRaw > 2 * m_LiveRaw + m_Slack)
        Compact();
    return true;
}

bool BackupJournal::MarkBackup(uint32_t crc, uint64_t& mark) {
    EnsureLoaded();
    mark = 0;
    if (!m_FileExists && m_Pending.empty() && m_Entries.empty())
        return true;
    mark = ++m_Seq;
    // Until the backup is written, a rewrite keeps this mark beside the one of the backup on disk:
    // the flush below may be one.
    m_Marking.emplace_back(mark, crc);
    Append(Kind::Mark, mark, crc, nullptr);
    return Flush(true);
}

void BackupJournal::BackupWritten(uint32_t crc, uint64_t mark, const std::vector<int>& heldIDs) {
    m_BackedUp = heldIDs;
    m_MarkCrc = crc;
    m_MarkSeq = heldIDs.empty() ? 0 : mark;
    m_Marking.clear();
    m_Unknown = false;
    // The backup holds these players newer than anything recorded of them; the rest of the Gone
    // entries named players it no longer holds.
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        const bool held = std::binary_search(heldIDs.begin(), heldIDs.end(), it->first);
        const auto next = std::next(it);
        if (held || it->second.St == State::Gone || it->second.St == State::Snapshot)
            Forget(it);
        it = next;
    }
    m_Needed = m_Frames.size();
    for (const auto& [id, e] : m_Entries)
        m_Needed += Needed(e) ? 1 : 0;
    // Nothing left to say: the file goes. Otherwise its older records stay behind the mark, which
    // orders them before this backup, until the file is far larger than what it still has to say.
    if (m_Entries.empty() && m_Frames.empty() && m_Pending.empty())
        WriteWhole(std::string());
    else if (m_FileRaw > 2 * m_LiveRaw + m_Slack)
        Compact();
}

bool BackupJournal::Restart(const std::vector<Choice>& resend, const std::vector<std::string>& names, bool supersede,
                            uint32_t backupCrc, const std::vector<HeldFrame>* frames) {
    Close();
    m_Loaded = true;
    m_Unknown = false;
    m_Entries.clear();
    m_Frames.clear();
    m_LiveRaw = 0;
    m_Taken.clear();
    m_Pending.clear();
    m_PendingData = false;
    m_BackedUp.clear();
    m_MarkSeq = 0;
    m_Marking.clear();
    m_Needed = 0;
    std::string raw;
    if (supersede)
        AppendRecord(raw, Kind::Superseded, ++m_Seq, backupCrc, nullptr);
    for (size_t i = 0; i < resend.size(); ++i) {
        Entry& e = Renew(resend[i].PlayerID, State::Sending, resend[i].Blob);
        e.Name = i < names.size() ? names[i] : std::string();
        AppendRecord(raw, Kind::Data, e.Seq, static_cast<uint32_t>(e.PlayerID), &e.Blob);
    }
    // A held frame keeps its number, so that its writing ends it in the new file and in the old one
    // alike, should the new one not be written.
    for (size_t i = 0; frames != nullptr && i < frames->size(); ++i) {
        HeldFrame& kept = m_Frames[(*frames)[i].Seq] = (*frames)[i];
        kept.St = State::Kept;
        m_LiveRaw += LiveBytes(kept);
        ++m_Needed;
        AppendFrame(raw, kept);
    }
    if (WriteWhole(raw))
        return true;
    // The file read at the start stays as it was, and so must the backup: what this process records
    // is appended to it, numbered after its records, and nothing of it is dropped.
    m_Unknown = true;
    m_FileExists = PathFileExists(m_Path);
    m_Frozen = m_ReadDamaged;
    return false;
}

void BackupJournal::Follow(const Contents& read) {
    for (const Record& r : read.Records)
        m_Seq = std::max(m_Seq, r.Seq);
    m_ReadDamaged = read.Damaged || read.Legacy;
}

bool BackupJournal::WriteWhole(const std::string& raw) {
    Close();
    if (m_Frozen)
        return false;
    if (raw.empty()) {
        if (std::remove(m_Path.c_str()) != 0 && errno != ENOENT) {
            LogWarning("RealTimeBackup unwritten data %s not removed: %s", m_Path.c_str(), std::strerror(errno));
            return false;
        }
        m_FileExists = false;
        m_FileRaw = 0;
        return true;
    }
    std::string chunk;
    if (!MakeChunk(raw, chunk) || !WriteFileAtomic(m_Path, chunk.data(), chunk.size())) {
        LogError("RealTimeBackup unwritten data %s not written: %s", m_Path.c_str(), std::strerror(errno));
        return false;
    }
    m_FileExists = true;
    m_FileRaw = raw.size();
    return true;
}

bool BackupJournal::Compact() {
    EnsureLoaded();
    if (m_Unknown)
        return false;
    // Numbers in their order, so the file reads as it was recorded.
    std::vector<const Entry*> live;
    for (const auto& [id, e] : m_Entries)
        if (Needed(e))
            live.push_back(&e);
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->Seq < b->Seq; });
    std::string raw;
    const bool says = !live.empty() || !m_Frames.empty();
    if (says && m_MarkSeq != 0)
        AppendRecord(raw, Kind::Mark, m_MarkSeq, m_MarkCrc, nullptr);
    // A backup being written counts after its mark once on disk, whether or not the write is known to
    // have ended.
    for (const auto& [seq, crc] : m_Marking)
        if (says)
            AppendRecord(raw, Kind::Mark, seq, crc, nullptr);
    auto frame = m_Frames.begin();
    for (const Entry* e : live) {
        for (; frame != m_Frames.end() && frame->first < e->Seq; ++frame)
            AppendFrame(raw, frame->second);
        AppendRecord(raw, e->St == State::Gone ? Kind::Gone : Kind::Data, e->Seq, static_cast<uint32_t>(e->PlayerID),
                     e->St == State::Gone ? nullptr : &e->Blob);
    }
    for (; frame != m_Frames.end(); ++frame)
        AppendFrame(raw, frame->second);
    // The records still waiting say nothing that memory does not: they go with the rewrite.
    const bool ok = WriteWhole(raw);
    if (ok) {
        m_Pending.clear();
        m_PendingData = false;
    }
    return ok;
}
