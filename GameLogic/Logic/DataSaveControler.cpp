#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "GameLogic/Logic/ManagerStatus.h"
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/Interfaces/INetCore.h"
#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/MessageBox.h"
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "ShareDefine/Binding/Log4Vorn.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace {
constexpr uint32_t kInitialBackupInterval = 60000000;
constexpr uint32_t kMinBackupInterval = 10000;
constexpr uint8_t kSaveTypeBackup = 81;
constexpr int kInitialisedState = 3;
constexpr uint16_t kSystemPlayerIndex = 0xFFFF;
constexpr uint8_t kTowardsDataServer = 2;
constexpr size_t kResendHeadLength = 9;
// The largest resend record one frame to the GameServer carries: the frame less its routing header,
// its send flag and the resend's own head.
constexpr size_t kResendRecordLimit = FrameCodec::MaxFrameLength - FrameCodec::HeadSize - kResendHeadLength;
constexpr uint32_t kFirstRetryPause = 1000;
// Beside the backup: the players who left since it was written.
constexpr const char* kDepartedSuffix = "_Departed";
// Beside the backup: the journal of what the backup cannot say of itself (BackupJournal).
constexpr const char* kUnwrittenSuffix = "_Unwritten";

uint32_t ReadU32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A file beside the backup that has nothing left to say.
void RemoveBesideBackup(const std::string& path, const char* what) {
    if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        LogWarning("RealTimeBackup %s %s not removed: %s", what, path.c_str(), std::strerror(errno));
}


std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

int DateKey(const std::tm& t) { return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday; }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The resend record: 81, 81, 1, the server data version, 0, then the backup record.
std::string ResendRecord(const std::string& record) {
    std::string out;
    out.reserve(kResendHeadLength + record.size());
    out.push_back(static_cast<char>(kSaveTypeBackup));
    out.push_back(static_cast<char>(kSaveTypeBackup));
    out.push_back(1);
    out.push_back(static_cast<char>(RealTimeBackupRecord::kServerDataVersion & 0xFF));
    out.push_back(static_cast<char>(RealTimeBackupRecord::kServerDataVersion >> 8));
    out.append(4, '\0');
    out += record;
    return out;
}

// A record on the server's own road (session 0, no player), as a routed envelope so its fate can be
// asked: false when the link did not take it.
bool SendSystemEnvelope(uint8_t kind, const std::string& bytes, uint64_t& end) {
    IMapServerNetProxy* proxy = GetGameLogic(GetGameWorldManager())->GetLibraries()->GetNetProxy();
    MMORPG::MMORPGPacket* packet = proxy != nullptr ? proxy->NewPacket() : nullptr;
    if (packet == nullptr)
        return false;
    packet->SetSessionID(0);
    packet->SetPlayerIndex(kSystemPlayerIndex);
    packet->SetType(kind);
    packet->SetSendFlag(0);
    packet->ReadData(bytes.data(), static_cast<int>(bytes.size()));
    return SendBurst::SendNow(proxy, packet, &end);
}

bool SendResend(const std::string& record, uint64_t& end) {
    return SendSystemEnvelope(kTowardsDataServer, ResendRecord(record), end);
}

// A held frame again, after its player's session is gone: on the server's own road, its bytes as
// they were (the records sent again name their mail, order, account or card themselves). 0: not
// taken.
uint64_t SendHeldFrame(const BackupJournal::HeldFrame& frame) {
    uint64_t end = 0;
    return SendSystemEnvelope(frame.Kind, frame.Bytes, end) ? end : 0;
}

template <class TRecord> bool IsRecord(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == TRecord::CMD &&
           static_cast<uint8_t>(bytes[1]) == TRecord::SUBCMD;
}

// A family's contribution or upgrade names its payer only by the road it goes on: sent again on the
// server's own road it would concern nobody, and a second copy could not be told from the first.
// Such a held frame is never sent again; not written, it is reported (BackupJournal::ReportRule).
// The rule reads the bytes alone, so a journal of an older build, which held them to be sent again,
// reads the same.
bool NamesItsPlayerOnlyByItsRoad(uint8_t kind, const std::string& bytes) {
    return kind == pskGameServer && (IsRecord<tagGAddFamilyDetail>(bytes) || IsRecord<tagGLVUpFamily>(bytes));
}

// The record of a frame to report and its numbers, for an operator to make it good.
std::string DescribeReported(const BackupJournal::HeldFrame& frame) {
    const int length = static_cast<int>(frame.Bytes.size());
    tagGAddFamilyDetail detail;
    if (IsRecord<tagGAddFamilyDetail>(frame.Bytes) && detail.ReadFrom(frame.Bytes.data(), length) != 0)
        return FormatText("%s to the GameServer (Value1 = %u, Value2 = %u, Value3 = %u)", tagGAddFamilyDetail::NAME,
                          detail.Value1, detail.Value2, detail.Value3);
    if (IsRecord<tagGLVUpFamily>(frame.Bytes))
        return FormatText("%s to the GameServer", tagGLVUpFamily::NAME);
    return FormatText("record of %zu bytes (kind %u)", frame.Bytes.size(), static_cast<unsigned>(frame.Kind));
}

// A frame to report that was not written (why: how it is known), never to be sent again.
void ReportUnsent(const BackupJournal::HeldFrame& frame, const char* why) {
    LogError("RealTimeBackup: PlayerID = %d, its %s %s: it names its player only by the road it goes on and is "
             "not sent again; the player's data keeps what it paid, make the record good by hand",
             frame.PlayerID, DescribeReported(frame).c_str(), why);
}

// The player's name in a backup entry's record, for its save file at close.
std::string BlobPlayerName(const std::string& blob) {
    tagDBPlayer record;
    if (blob.size() < RealTimeBackupRecord::kBlobHeaderLength + tagDBPlayer::LENGTH ||
        record.ReadFrom(blob.data() + RealTimeBackupRecord::kBlobHeaderLength,
                        static_cast<int>(blob.size() - RealTimeBackupRecord::kBlobHeaderLength)) == 0)
        return std::string();
    return std::string(record.PlayerName, strnlen(record.PlayerName, sizeof(record.PlayerName)));
}

// Ends a start that must not go on, where it stands: the log's lines are written as they come, and
// nothing of the frame (its held packets, the threads) is to be wound down or written.
[[noreturn]] void EndProcessNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

bool StatusBlockAvailable(GameWorldManager* manager) {
    MapServerData* block = manager->GetMapServerData();
    return block != nullptr && block->GetData() != nullptr;
}
} // namespace

DataSaveControler::DataSaveControler() : m_Writer(&GetDataSaveWriter()) {
    SetName("DataSaveControler");
    GetTickManager()->SetTick(BackupTick, kInitialBackupInterval);
}

DataSaveControler::~DataSaveControler() = default;

void DataSaveControler::SetWriter(DataSaveWriter* writer) {
    m_Writer = writer != nullptr ? writer : &GetDataSaveWriter();
}

void DataSaveControler::SetBackupInterval(int64_t ms) {
    if (ms > kMinBackupInterval)
        GetTickManager()->SetTick(BackupTick, static_cast<uint32_t>(ms));
}

uint32_t DataSaveControler::GetBackupInterval() {
    return GetTickManager()->GetTick(BackupTick)->GetInterval();
}

void DataSaveControler::OnProcess(uint32_t tick) {
    DailySave();
    WatchUnwritten();
    GameWorldManager* manager = GetGameWorldManager();
    if (!StatusBlockAvailable(manager))
        return;
    ServeManagerRequests();
    const bool need = manager->GetNeedSavePlayerBackupFile();
    if (!(need || IsTickDue(BackupTick, tick)) || !manager->GetFirstPlayerLogin())
        return;
    // A backup that could not be written (a full disk) is tried again after a pause that grows up to
    // the backup interval, not on every frame.
    if (need && m_RetryPause != 0 && tick - m_LastFailure < m_RetryPause)
        return;
    if (need)
        manager->SetNeedSavePlayerBackupFile(false);
    if (OnRealTimeBackupTick()) {
        m_RetryPause = 0;
        return;
    }
    if (need) {
        // The request stands until a backup is on disk.
        manager->SetNeedSavePlayerBackupFile(true);
        m_RetryPause = m_RetryPause == 0 ? kFirstRetryPause : std::min(2 * m_RetryPause, GetBackupInterval());
        m_LastFailure = tick;
        LogWarning("RealTimeBackup failed, the backup request is kept: next try in %u ms", m_RetryPause);
    }
}

void DataSaveControler::ServeManagerRequests() {
    GameWorldManager* manager = GetGameWorldManager();
    MapServerData* block = manager->GetMapServerData();
    if (block->TakeCloseRequest()) {
        LogNotice("Close asked by the map manager");
        manager->SetCloseFlag(true);
    }
    if (block->TakeInitRequest()) {
        if (IManagerStatusSources* sources = GetGameLogic(manager)->GetStatusSources())
            sources->ResetLogErrorState();
        manager->SetMapServerState(kInitialisedState);
    }
}

bool DataSaveControler::OnRealTimeBackupTick() {
    TickObj* backupTick = GetTickManager()->GetTick(BackupTick);
    const int interval = GetGameWorldManager()->GetConfig()->GetInt("edtDataStreamSaveInterval", 0);
    backupTick->Reset();
    if (interval == 0)
        return true;
    CTimeCount watch;
    watch.Start();
    const bool written = RealTimeBackupLogic();
    m_BackupCost = static_cast<float>(watch.Elapsed());
    if (!written) {
        LogWarning("RealTimeBackup failed!Interval = %d, Cost time = %fms",
                   static_cast<int>(backupTick->GetInterval()), static_cast<double>(m_BackupCost));
        return false;
    }
    LogNotice("RealTimeBackup OK!Interval = %d, Cost time = %fms",
              static_cast<int>(backupTick->GetInterval()), static_cast<double>(m_BackupCost));
    return true;
}

void DataSaveControler::RealTimeBackupVerbose() {
    m_Verbose = true;
    OnRealTimeBackupTick();
    m_Verbose = false;
}

bool DataSaveControler::RealTimeBackupLogic() {
    GameWorldManager* manager = GetGameWorldManager();
    WorldScripts::RunSaveScript("RealTimeBackup", static_cast<int>(timeGetTime()));
    PlayerManager* players = manager->GetPlayerManager();
    if (m_Verbose)
        LogNotice("DataSaveControler::RealTimeBackupLogic, OnlineCnt = %d", players->OnlineCount());
    try {
        // The record's buffer is kept from one backup to the next, so a backup of as many players as
        // the last one allocates nothing for it.
        RealTimeBackupRecord::Builder& builder = m_Record;
        builder.Reset();
        std::vector<int> written;
        for (int i = 0; i < players->OnlineCount(); ++i) {
            Player* player = players->OnlineAt(i);
            if (player == nullptr || player->GetIsLoginOff() != 0 || player->GetID() == 0)
                continue;
            if (builder.Count() >= static_cast<int>(RealTimeBackupRecord::kMaxEntries)) {
                LogError("DataSaveControler, MEMORY ERROR! = %s", "too many players for one backup");
                return false;
            }
            builder.AddSaveBlob(
                [&](std::string& out) { return player->AppendPackSaveData(out, 0, kSaveTypeBackup); });
            written.push_back(player->GetID());
        }
        if (m_Verbose)
            LogNotice("DataSaveControler::RealTimeBackupLogic  MakeCRC");
        const std::string& record = builder.Seal();
        if (m_Verbose)
            LogNotice("DataSaveControler::pack.GetLength() = %d", static_cast<int>(record.size()));
        // The journal orders its records against this backup before the backup can stand on disk: a
        // backup without its mark would count older than records it is newer than.
        const uint32_t crc = ReadU32At(record, 2);
        uint64_t mark = 0;
        if (!Journal().MarkBackup(crc, mark))
            return false;
        if (!m_Writer->WriteMemoryToFile(GetGameLogic(manager)->GetRealTimeBackupPath(), record.data(),
                                         record.size()))
            return false;
        std::sort(written.begin(), written.end());
        m_BackedUpIDs.swap(written);
        m_Journal.BackupWritten(crc, mark, m_BackedUpIDs);
        if (m_Verbose)
            LogNotice("DataSaveControler::RealTimeBackupLogic  OK");
        return true;
    } catch (const std::exception& e) {
        LogError("DataSaveControler, MEMORY ERROR! = %s", e.what());
        return false;
    }
}

std::string DataSaveControler::DatedName(const std::string& folder) const {
    const std::tm t = LocalNow();
    return FormatText("%s%s-%d-%d-%d-%d-%d-%d", folder.c_str(),
                      GetGameWorldManager()->GetServerName().c_str(),
                      t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// A file that cannot be read as a backup is moved out of the way as it is, so that nothing of it is
// resent, the next backup is not refused, and whoever looks into it later finds it unchanged.
void DataSaveControler::KeepAside(const std::string& path, const std::string& folder, const char* what) {
    ForceDirectories(folder);
    const std::string kept = DatedName(folder);
    if (std::rename(path.c_str(), kept.c_str()) == 0)
        LogWarning("DataSaveControler::RestoreStreamData %s backup kept as %s", what, kept.c_str());
    else
        LogError("DataSaveControler::RestoreStreamData %s backup %s cannot be moved to %s", what,
                 path.c_str(), kept.c_str());
}

void DataSaveControler::OnPlayerLeft(int playerID) {
    // Its data left recorded (Sending, Taken, Kept or Gone): the journal orders it after the backup.
    const BackupJournal::Entry* entry = Journal().Find(playerID);
    const bool recorded = entry != nullptr && entry->St != BackupJournal::State::Snapshot;
    if (recorded || (entry == nullptr && !std::binary_search(m_BackedUpIDs.begin(), m_BackedUpIDs.end(), playerID)))
        return;
    LogNotice("RealTimeBackup: PlayerID = %d left without its data: its older backup entry is not resent", playerID);
    m_Journal.Gone(playerID);
}

std::string DataSaveControler::DepartedPath() const {
    return GetGameLogic(GetGameWorldManager())->GetRealTimeBackupPath() + kDepartedSuffix;
}

std::string DataSaveControler::UnwrittenPath() const {
    return GetGameLogic(GetGameWorldManager())->GetRealTimeBackupPath() + kUnwrittenSuffix;
}

BackupJournal& DataSaveControler::Journal() {
    m_Journal.SetPath(UnwrittenPath());
    m_Journal.SetReportRule(NamesItsPlayerOnlyByItsRoad);
    return m_Journal;
}

namespace {
IMapServerNetProxy* LinkProxy() {
    return GetGameLogic(GetGameWorldManager())->GetLibraries()->GetNetProxy();
}

std::function<NetSendFate(uint64_t)> LinkFate() {
    IMapServerNetProxy* proxy = LinkProxy();
    return [proxy](uint64_t end) { return proxy != nullptr ? proxy->GetSendFate(end) : NetSendFate::Queued; };
}
} // namespace

void DataSaveControler::HoldLink() {
    if (m_LinkHeld)
        return;
    if (IMapServerNetProxy* proxy = LinkProxy())
        proxy->HoldWrites(true);
    m_LinkHeld = true;
}

namespace {
// The online player of that id whose data can be recorded; null for an empty slot or a mirror, which
// has no link and nothing of which is ever saved.
Player* RecordablePlayer(int playerID) {
    Player* player = GetGameWorldManager()->GetPlayerManager()->FindPlayerByID(playerID);
    return player == nullptr || player->IsEmpty() || playerID >= MirrorPlayerIDBase ? nullptr : player;
}
} // namespace

bool DataSaveControler::Record(int playerID, BackupJournal::State state, const char* save, size_t length) {
    Player* player = RecordablePlayer(playerID);
    if (player == nullptr)
        return false;
    std::string blob;
    try {
        if (save != nullptr && length >= RealTimeBackupRecord::kBlobHeaderLength) {
            // The same body under a backup entry's header: its type and subtype alone differ, and the
            // header's CRC covers the body only.
            blob.assign(save, length);
            blob[0] = static_cast<char>(kSaveTypeBackup);
            blob[2] = 0;
        } else {
            blob = player->GetPackSaveData(0, kSaveTypeBackup);
        }
    } catch (const std::exception& e) {
        LogError("RealTimeBackup: PlayerID = %d, its data could not be kept beside the backup: %s", playerID,
                 e.what());
        return false;
    }
    if (blob.size() < RealTimeBackupRecord::kBlobHeaderLength)
        return false;
    Journal().Add(playerID, player->GetPlayerName(), std::move(blob), state);
    HoldLink();
    return true;
}

void DataSaveControler::OnPlayerLeaving(int playerID, const char* save, size_t length) {
    // The save that goes is newer than anything a snapshot at the frame's end would take.
    m_RecordAtEnd.erase(playerID);
    Record(playerID, BackupJournal::State::Sending, save, length);
}

void DataSaveControler::OnPlayerDataTaken(int playerID, uint64_t end) {
    m_Journal.Taken(playerID, end);
}

void DataSaveControler::KeepPlayerData(int playerID) {
    m_RecordAtEnd.erase(playerID);
    if (!Record(playerID, BackupJournal::State::Kept))
        return;
    LogWarning("RealTimeBackup: PlayerID = %d leaves without its save: its data is kept for the next start",
               playerID);
}

void DataSaveControler::KeepTogether(int playerID, int otherID) {
    Record(playerID, BackupJournal::State::Snapshot);
    if (otherID != 0 && otherID != playerID)
        Record(otherID, BackupJournal::State::Snapshot);
}

uint64_t DataSaveControler::HoldFrame(int playerID, uint8_t kind, const char* data, size_t length) {
    if (RecordablePlayer(playerID) == nullptr || data == nullptr || length == 0)
        return 0;
    const uint64_t frame = Journal().AddFrame(playerID, kind, std::string(data, length));
    RecordAtFrameEnd(playerID);
    HoldLink();
    return frame;
}

void DataSaveControler::OnFrameSent(uint64_t frame, uint64_t end) {
    if (end != 0) {
        m_Journal.FrameTaken(frame, end);
        return;
    }
    const BackupJournal::HeldFrame* found = m_Journal.FindFrame(frame);
    if (found != nullptr && found->Report) {
        const BackupJournal::HeldFrame held = *found;
        m_Journal.FrameNotTaken(frame);
        ReportUnsent(held, "did not go");
        return;
    }
    m_Journal.FrameNotTaken(frame);
    if (const BackupJournal::HeldFrame* held = m_Journal.FindFrame(frame))
        LogWarning("RealTimeBackup: PlayerID = %d, a record it sent to another server did not go: it is kept "
                   "and sent on the next link or start",
                   held->PlayerID);
}

void DataSaveControler::RecordAtFrameEnd(int playerID) {
    if (playerID <= 0 || playerID >= MirrorPlayerIDBase)
        return;
    m_RecordAtEnd.insert(playerID);
    HoldLink();
}

void DataSaveControler::FlushJournal() {
    // What the frame's scripts did with what the player got or gave is all in the data taken now.
    std::unordered_set<int> atEnd;
    atEnd.swap(m_RecordAtEnd);
    for (int id : atEnd)
        Record(id, BackupJournal::State::Snapshot);
    if (m_Journal.HasPending())
        m_Journal.Flush(m_Journal.MustFlush());
    if (!m_LinkHeld)
        return;
    // Even when the records could not be written (a full disk, logged): the world does not stop for
    // it, as it did not before the records were kept.
    m_LinkHeld = false;
    if (IMapServerNetProxy* proxy = LinkProxy())
        proxy->HoldWrites(false);
}

void DataSaveControler::WatchUnwritten() {
    if (!m_Journal.HasTaken())
        return;
    std::vector<int> lost;
    std::vector<int> lostFrames;
    std::vector<BackupJournal::HeldFrame> reported;
    m_Journal.Watch(LinkFate(), lost, &lostFrames, &reported);
    SayLost(lost, lostFrames, reported);
}

void DataSaveControler::SettleUnwritten() {
    std::vector<int> lost;
    std::vector<int> lostFrames;
    std::vector<BackupJournal::HeldFrame> reported;
    Journal().Settle(LinkFate(), lost, &lostFrames, &reported);
    SayLost(lost, lostFrames, reported);
    FlushJournal();
}

void DataSaveControler::SayLost(const std::vector<int>& lost, const std::vector<int>& lostFrames,
                                const std::vector<BackupJournal::HeldFrame>& reported) const {
    for (int id : lost)
        LogWarning("RealTimeBackup: PlayerID = %d, its data was not written before the GameServer link closed: "
                   "it is kept for the next start",
                   id);
    for (int id : lostFrames)
        LogWarning("RealTimeBackup: PlayerID = %d, a record it sent to another server was not written before the "
                   "GameServer link closed: it is kept and sent on the next link or start",
                   id);
    for (const BackupJournal::HeldFrame& frame : reported)
        ReportUnsent(frame, "was not written before the GameServer link closed");
}

size_t DataSaveControler::ResendKeptFrames(const char* who) {
    return Journal().ResendKeptFrames([who](const BackupJournal::HeldFrame& frame) {
        const uint64_t end = SendHeldFrame(frame);
        if (end != 0)
            LogNotice("%s PlayerID = %d: a record it sent to another server that was not written is sent again",
                      who, frame.PlayerID);
        else
            LogWarning("%s PlayerID = %d: a record it sent to another server did not go again, it is kept for "
                       "the next link or start",
                       who, frame.PlayerID);
        return end;
    });
}

void DataSaveControler::OnPlayerStays(int playerID) {
    m_Journal.Stays(playerID);
    // Its data went nowhere, so the backup is all the next start can resend of it: written again
    // with what the player holds now, not left at the last interval's.
    LogNotice("RealTimeBackup: PlayerID = %d stays, its data did not leave: the backup is written again "
              "with it",
              playerID);
    GetGameWorldManager()->SetNeedSavePlayerBackupFile(true);
}

void DataSaveControler::EndProcess(int exitCode) {
    if (OnEndProcess)
        OnEndProcess(exitCode);
    else
        EndProcessNow(exitCode);
}

std::vector<int> DataSaveControler::ReadDeparted(const std::string* list, uint32_t backupCrc) const {
    if (list == nullptr)
        return {};
    const std::string& bytes = *list;
    const size_t count =
        bytes.size() >= 6 ? (static_cast<uint8_t>(bytes[4]) | (static_cast<uint8_t>(bytes[5]) << 8)) : 0;
    if (bytes.size() < 6 || bytes.size() != 6 + 4 * count) {
        LogWarning("DataSaveControler::RestoreStreamData departed list %s does not read, not used",
                   DepartedPath().c_str());
        return {};
    }
    if (ReadU32At(bytes, 0) != backupCrc) {
        LogNotice("DataSaveControler::RestoreStreamData departed list %s belongs to another backup, not used",
                  DepartedPath().c_str());
        return {};
    }
    std::vector<int> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(static_cast<int>(ReadU32At(bytes, 6 + 4 * i)));
    return ids;
}

namespace {
void SayRestoreVerdict(int id, BackupJournal::Verdict verdict) {
    switch (verdict) {
    case BackupJournal::Verdict::BackupOlder:
        LogNotice("DataSaveControler::RestoreStreamData PlayerID = %d had left with its data, its older entry is "
                  "not resent",
                  id);
        break;
    case BackupJournal::Verdict::JournalOlder:
        LogNotice("DataSaveControler::RestoreStreamData PlayerID = %d is in the backup as a later session: its "
                  "unwritten data is not resent",
                  id);
        break;
    case BackupJournal::Verdict::Resent:
        LogNotice("DataSaveControler::RestoreStreamData PlayerID = %d: its data that was not written is resent",
                  id);
        break;
    case BackupJournal::Verdict::Gone:
        break;
    }
}
} // namespace

void DataSaveControler::RestoreStreamData() {
    GameWorldManager* manager = GetGameWorldManager();
    if (!StatusBlockAvailable(manager))
        return;
    const std::string& path = GetGameLogic(manager)->GetRealTimeBackupPath();
    const std::string root = FolderOf(path) + "/";
    const std::string journalPath = UnwrittenPath();
    Journal();
    // The data kept beside the backup is read whatever state the backup is in.
    BackupJournal::Contents journal;
    const bool hasJournal = BackupJournal::Load(journalPath, journal);
    // A file beside the backup that is there but cannot be read would be taken for none: the
    // backup's older entries resent over what the GameServer holds, the file written anew. The start
    // ends instead, everything left as it is, as for a backup of another version.
    std::string departedBytes;
    std::string departedWhy;
    const FileRead departedRead = ReadFileIfThere(DepartedPath(), departedBytes, &departedWhy);
    const bool departedUnreadable = departedRead == FileRead::Failed;
    if (journal.Unreadable || departedUnreadable) {
        const std::string& unreadable = journal.Unreadable ? journalPath : DepartedPath();
        LogError("DataSaveControler::RestoreStreamData %s cannot be read: %s; the backup and the files beside it "
                 "are left untouched",
                 unreadable.c_str(), (journal.Unreadable ? journal.Error : departedWhy).c_str());
        ShowMessageBox(MessageBoxKind::Error, unreadable,
                       "The file beside the real-time backup cannot be read: make it a readable file again, then "
                       "start the server. The backup is not restored until then");
        EndProcess(-1);
        return;
    }
    m_Journal.Follow(journal);
    const std::string& journalBytes = journal.Bytes;
    if (hasJournal && journal.Damaged) {
        ForceDirectories(root + "CRCError/");
        const std::string kept = DatedName(root + "CRCError/") + kUnwrittenSuffix;
        WriteFileAtomic(kept, journalBytes.data(), journalBytes.size());
        LogWarning("DataSaveControler::RestoreStreamData damaged unwritten-data %s kept as %s: %s; only what stands "
                   "before it is resent",
                   journalPath.c_str(), kept.c_str(), journal.Error.c_str());
    }

    std::vector<std::pair<int, std::string>> backup;
    uint32_t backupCrc = 0;
    // The backup's ends that send no resend of their own (a record cut short), and whether the file is
    // emptied once the resend is held.
    bool resendAlways = true;
    bool emptyBackup = false;
    // A backup record was read: the debug marker shows the resend of it in hex.
    bool readRecord = false;
    std::string loaded;
    if (!PathFileExists(path)) {
    } else if (!m_Writer->LoadMemoryFile(loaded, path)) {
        LogWarning("DataSaveControler::RestoreStreamData Load crash file %s failed!", path.c_str());
        KeepAside(path, root + "CRCError/", "damaged");
    } else if (loaded.size() >= 2 && loaded[0] == 0 && loaded[1] == 0) {
    } else {
        RealTimeBackupRecord::Record record;
        size_t needed = 0;
        const bool fits = RealTimeBackupRecord::Read(loaded, record, needed);
        const uint16_t check = static_cast<uint16_t>(static_cast<uint8_t>(loaded[0]) |
                                                     (loaded.size() >= 2 ? static_cast<uint8_t>(loaded[1]) << 8 : 0));
        if (fits && check != RealTimeBackupRecord::kLayoutCheck) {
            if (record.Count != 0) {
                LogError("MapServer have an old version backup");
                ShowMessageBox(MessageBoxKind::Error, path,
                               "Using an older version server to save the backup,then open the new version");
                EndProcess(-1);
                return;
            }
            LogWarning("Have old version RealTimeBackup ,and SaveStreamCount = 0, Data Version Check Ok!");
        } else if (!fits) {
            LogError("Load crash data error!readLen = %d > streamSize = %d", static_cast<int>(needed),
                     static_cast<int>(loaded.size()));
            KeepAside(path, root + "CRCError/", "truncated");
            resendAlways = false;
        } else {
            readRecord = true;
            if (record.Count != 0)
                LogNotice("RESTORING CRASH FILE FROM BACKUP! count = %d", record.Count);
            if (IsDebugMarkerPresent()) {
                const std::vector<HexMaskRange> secrets = RealTimeBackupRecord::StreamSecrets(record);
                const std::string dump = HexDumpMasked(record.StreamData.data(), record.StreamData.size(),
                                                       secrets.data(), secrets.size());
                LogNotice("sendPack.SaveStream.StreamData.GetBuffer()=%s, len = %d", dump.c_str(),
                          static_cast<int>(record.StreamData.size()));
                LogNotice("sendPack.SaveStream.CRC = %u", record.CRC);
            }
            const std::string restored = RealTimeBackupRecord::Serialise(record);
            if (RealTimeBackupRecord::StreamCrc(record.StreamData.data(), record.StreamData.size()) == record.CRC) {
                const std::string folder = root + "Backup/";
                ForceDirectories(folder);
                m_Writer->WriteMemoryToFile(DatedName(folder), restored.data(), restored.size());
                LogNotice("DataSaveControler::RestoreStreamData bak RealTimeBackUp file ok!Restoring...");
                // An older server listed its departed players apart from the data.
                const std::vector<int> departed = ReadDeparted(departedRead == FileRead::Read ? &departedBytes : nullptr, record.CRC);
                for (std::string& blob : RealTimeBackupRecord::Entries(record)) {
                    const int id = RealTimeBackupRecord::BlobPlayerID(blob);
                    if (id != 0 && std::find(departed.begin(), departed.end(), id) != departed.end()) {
                        SayRestoreVerdict(id, BackupJournal::Verdict::BackupOlder);
                        continue;
                    }
                    backup.emplace_back(id, std::move(blob));
                }
                backupCrc = record.CRC;
            } else {
                LogWarning("CRC CHECK ERROR! RESTORE FAIL!");
                const std::string folder = root + "CRCError/";
                ForceDirectories(folder);
                m_Writer->WriteMemoryToFile(DatedName(folder), restored.data(), restored.size());
            }
            emptyBackup = true;
        }
    }

    const std::vector<BackupJournal::Choice> chosen = BackupJournal::Select(backup, backupCrc, journal, SayRestoreVerdict);
    // A frame to report is reported once, here, and not kept: written anew without it, the file does
    // not name it to a later start.
    std::vector<BackupJournal::HeldFrame> frames;
    for (BackupJournal::HeldFrame& frame : BackupJournal::UnsentFrames(journal, NamesItsPlayerOnlyByItsRoad)) {
        if (frame.Report)
            ReportUnsent(frame, "may not have been written before the last process ended");
        else
            frames.push_back(std::move(frame));
    }
    if (!resendAlways && chosen.empty() && frames.empty()) {
        LogNotice("DataSaveControler::RestoreStreamData done: 0 players resent, 0 records sent again");
        return;
    }
    // A copy among the dated backups; the file itself is written anew with what the resend holds.
    if (hasJournal && !journalBytes.empty()) {
        const std::string folder = root + "Backup/";
        ForceDirectories(folder);
        if (!WriteFileAtomic(DatedName(folder) + kUnwrittenSuffix, journalBytes.data(), journalBytes.size()))
            LogWarning("DataSaveControler::RestoreStreamData unwritten data %s not copied to %s", journalPath.c_str(),
                       folder.c_str());
    }
    std::vector<std::string> names;
    std::vector<int> ids;
    for (const BackupJournal::Choice& c : chosen) {
        names.push_back(BlobPlayerName(c.Blob));
        ids.push_back(c.PlayerID);
    }
    // The resend's players wait beside the backup before it is emptied, until the resend is written.
    // When they could not be written there, the backup is all the next start has of them.
    const bool restarted = m_Journal.Restart(chosen, names, !backup.empty(), backupCrc, &frames);
    if (!restarted)
        LogError("DataSaveControler::RestoreStreamData unwritten data %s not written anew: it and the backup %s "
                 "stay as they were, the next start restores them again",
                 journalPath.c_str(), path.c_str());
    if (emptyBackup && restarted) {
        const std::string empty = RealTimeBackupRecord::EmptyRecord();
        if (m_Writer->WriteMemoryToFile(path, empty.data(), empty.size()))
            m_BackedUpIDs.clear();
        else
            m_Journal.KeepWhole();
    }
    if (restarted)
        RemoveBesideBackup(DepartedPath(), "departed list");
    if (m_Journal.Count() == 0 && m_Journal.FrameCount() == 0)
        m_Journal.Compact();
    const size_t went = SendHeldResend(ids, readRecord && IsDebugMarkerPresent());
    // The records the last process sent on its players' word and that never reached the socket.
    const size_t again = ResendKeptFrames("DataSaveControler::RestoreStreamData");
    LogNotice("DataSaveControler::RestoreStreamData done: %zu players resent, %zu records sent again", went, again);
}

void DataSaveControler::ResendKept() {
    std::vector<int> ids;
    Journal().ResendKept(ids);
    for (int id : ids)
        LogNotice("DataSaveControler::ResendKept PlayerID = %d: its data that was not written is resent", id);
    if (!ids.empty())
        SendHeldResend(ids, false);
    ResendKeptFrames("DataSaveControler::ResendKept");
}

namespace {
// The resend's hex line, the secrets of the record that goes masked.
void DumpResend(const std::string& resend) {
    const std::string bytes = ResendRecord(resend);
    constexpr size_t streamAt = kResendHeadLength + RealTimeBackupRecord::kHeaderLength;
    RealTimeBackupRecord::Record sent;
    size_t needed = 0;
    const std::vector<HexMaskRange> secrets = RealTimeBackupRecord::Read(resend, sent, needed)
                                                  ? RealTimeBackupRecord::StreamSecrets(sent, streamAt)
                                                  : std::vector<HexMaskRange>();
    LogNotice("sendPack.GetBuffer()=%s, len = %d",
              HexDumpMasked(bytes.data(), bytes.size(), secrets.data(), secrets.size()).c_str(),
              static_cast<int>(bytes.size()));
}
} // namespace

size_t DataSaveControler::SendHeldResend(const std::vector<int>& ids, bool dump) {
    std::vector<const BackupJournal::Entry*> entries;
    std::vector<size_t> lengths;
    for (int id : ids) {
        const BackupJournal::Entry* entry = m_Journal.Find(id);
        if (entry == nullptr || entry->St != BackupJournal::State::Sending)
            continue;
        entries.push_back(entry);
        lengths.push_back(entry->Blob.size());
    }
    // One record whenever the resend fits in one frame; else as many as it takes, each player in one.
    std::vector<size_t> tooLong;
    const std::vector<std::vector<size_t>> records =
        RealTimeBackupRecord::Split(lengths, kResendRecordLimit, tooLong);
    for (size_t i : tooLong)
        LogError(
            "DataSaveControler::RestoreStreamData PlayerID = %d: its data (%zu bytes) is larger than a frame "
            "to the GameServer can carry",
            entries[i]->PlayerID, lengths[i]);
    // Nothing to resend goes as the nine zero bytes of an emptied file, as the file itself holds.
    if (records.empty()) {
        const std::string empty = RealTimeBackupRecord::EmptyRecord();
        if (dump)
            DumpResend(empty);
        uint64_t end = 0;
        SendResend(empty, end);
    }
    RealTimeBackupRecord::Builder builder;
    size_t went = 0;
    for (const std::vector<size_t>& record : records) {
        for (size_t i : record)
            builder.Add(entries[i]->Blob);
        const std::string resend = builder.Finish();
        if (dump)
            DumpResend(resend);
        uint64_t end = 0;
        if (!SendResend(resend, end))
            continue;
        for (size_t i : record)
            m_Journal.Taken(entries[i]->PlayerID, end);
        went += record.size();
    }
    // What did not go (a record the link did not take, a player no frame can carry) stays Sending.
    std::vector<int> kept;
    m_Journal.KeepUnsent(kept);
    for (int id : kept)
        LogWarning("DataSaveControler::RestoreStreamData PlayerID = %d: the resend did not go, its data is kept "
                   "for the next start",
                   id);
    return went;
}

void DataSaveControler::DailySave() {
    GameWorldManager* manager = GetGameWorldManager();
    MapServerLoginControler* login =
        GetGameLogic(manager)->GetGameControlerManager()->GetMapServerLoginControler();
    // The clock is read only when a save is due or a day's count may have to start over.
    if (login == nullptr || !login->GetRegistered() || (m_DailySaveCount == 0 && !m_DailySaveEnabled))
        return;
    const std::tm now = LocalNow();
    if (m_DailySaveCount != 0 && m_LastDailySaveDate != DateKey(now))
        m_DailySaveCount = 0;
    if (!m_DailySaveEnabled)
        return;
    const int timeOfDay = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
    if (timeOfDay < m_DailySaveTime || m_DailySaveCount != 0)
        return;
    ++m_DailySaveCount;
    m_LastDailySaveDate = DateKey(now);
    LogNotice("SaveToDB begin...");
    PlayerManager* players = manager->GetPlayerManager();
    for (int i = 0; i < players->OnlineCount(); ++i) {
        Player* player = players->OnlineAt(i);
        if (player == nullptr || player->GetIsLoginOff() != 0 || player->GetID() == 0)
            continue;
        GetLog4Vorn()->PlayerInfo(player->GetIndex(), player->GetID(), "保存人物状态");
        player->PushSaveData(0);
    }
    WorldScripts::RunSaveScript("ScheduledDBSaveProcess", 0);
    LogNotice("SaveToDB end.");
    // The backup still holds what came before these saves; resent after a kill it would roll the
    // players back, so it is written anew in this frame.
    manager->SetNeedSavePlayerBackupFile(true);
}

void DataSaveControler::RealTimeBackupSinglePlayerLogic(const std::string& fileName, int playerID) {
    Player* player = GetGameWorldManager()->GetPlayerManager()->FindPlayerByID(playerID);
    if (player == nullptr)
        return;
    try {
        const std::string blob = player->GetPackSaveData(0, kSaveTypeBackup);
        if (blob.size() < RealTimeBackupRecord::kBlobHeaderLength)
            return;
        m_Writer->WriteMemoryToFile(fileName, blob.data() + RealTimeBackupRecord::kBlobHeaderLength,
                                    blob.size() - RealTimeBackupRecord::kBlobHeaderLength);
    } catch (const std::exception&) {
        LogError("RealTimeBackupSinglePlayerLogic, MEMORY ERROR!");
    }
}
