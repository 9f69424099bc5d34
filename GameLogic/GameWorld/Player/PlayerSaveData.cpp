/*
 * Turns a player into a save blob and reads one back into a player. A body is the fixed-length
 * player record followed by the lists of each holder in section order. AppendPackSaveData puts an
 * 8-byte header in front of it: type, format byte 2, subtype, a CRC-32 of the body, and a zero
 * byte. Reading first walks the body with SaveBodyFrame so a malformed blob is refused early, then
 * loads the record, registers the player and hands each section to its holder. A mirror takes the
 * same path under a free suffixed name, account and id.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/ConfigEx.h"
#include "ShareDefine/Crc32.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Written as the second header byte of every save blob.
constexpr uint8_t SaveFormatByte = 2;
// One type byte, the format byte, one subtype byte, four CRC bytes and one zero byte.
constexpr size_t SaveHeaderLength = 8;
// Suffixes 0 to 999 are tried by both mirror searches before they give up.
constexpr int MirrorSearchCount = 1000;

// Buff categories in their save order; the passive, equipment and map buffs are rebuilt, not saved.
constexpr int kSavedBuffTypes[] = {bfBuff,       bfDeBuff,      bfAura,         bfIncBuff,
                                   bfActionBuff, bfProcessBuff, bfProcessDeBuff};

// Appends the four bytes WriteDWordAt writes; the list counts are stored this way.
void AppendU32(std::string& out, uint32_t value) {
    char bytes[4];
    int cursor = 0;
    WriteDWordAt(bytes, cursor, value);
    out.append(bytes, sizeof(bytes));
}

// Reads at most N-1 bytes, so the field's last byte is never part of the text.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N - 1));
}

// A text as a fixed field of that width keeps it: at most width - 1 bytes.
std::string AsStored(const std::string& text, size_t width) {
    return text.substr(0, width - 1);
}

using SaveLists = std::array<std::string, ssCount>;

// The lists after the player record, in body order, each from its holder. The quests' and the pets'
// save data each hold both of their lists.
SaveLists CollectSaveLists(Player& player) {
    PlayerManagers& managers = player.GetManagers();
    SaveLists lists;
    lists[ssItems] = player.GetItemManager()->GetSaveData();
    lists[ssMissions] = managers.Missions.GetSaveData();
    lists[ssSkills] = player.GetSkillManager()->GetSaveData();
    lists[ssBuffs] = player.GetBuffSaveData();
    lists[ssRepeatTimes] = managers.RepeatEvents.GetSaveData();
    lists[ssHorseTable] = player.GetRoleTruck()->GetSaveData();
    lists[ssGMOpers] = managers.GMOpers.GetSaveData();
    lists[ssGMIPs] = player.GetGMIPSaveData();
    lists[ssPets] = managers.Pets.GetSaveData(); // both pet lists
    lists[ssNomalDict] = managers.NomalDict.GetSaveData();
    lists[ssDienstgrads] = managers.Dienstgrads.GetSaveData();
    lists[ssBattleFormations] = managers.BattleFormations.GetSaveData();
    return lists;
}

// The body, or a whole save blob when headRoom leaves room for its header in front, assembled in one
// buffer of the final size.
std::string AssembleBody(size_t headRoom, const std::string& record, const SaveLists& lists) {
    size_t total = headRoom + record.size();
    for (const std::string& list : lists)
        total += list.size();
    std::string out;
    out.reserve(total);
    out.append(headRoom, '\0');
    out += record;
    for (const std::string& list : lists)
        out += list;
    return out;
}

// Logs the refusal under the player's index and id and copies the reason to refusal when one is
// given. It always returns false, so callers can return its result directly.
bool Refuse(Player& player, const char* what, const std::string& reason, std::string* refusal) {
    ObjLogError(player.GetIndex(), player.GetID(), "Player::ReadInitData %s refused: %s", what,
                reason.c_str());
    if (refusal)
        *refusal = reason;
    return false;
}

// Where the player came from. A map whose information keeps it (an instance map) keeps the saved
// place, its empty fields defaulted as their getters default them; elsewhere it is the current place.
void SetFromFields(tagDBPlayer& record, bool keepFrom, int dataMapID) {
    if (keepFrom) {
        if (record.FromMapID == 0)
            record.FromMapID = record.MapID;
        if (record.FromMapValue == 0) // the data map left
            record.FromMapValue = static_cast<uint32_t>(dataMapID);
        if (record.FromCopyMapID == 0)
            record.FromCopyMapID = record.CopyMapID;
        if (record.FromPosX == 0)
            record.FromPosX = record.PosX;
        if (record.FromPosY == 0)
            record.FromPosY = record.PosY;
        return;
    }
    // Any other map overwrites all five fields from the current place, whatever was saved.
    record.FromCopyMapID = record.CopyMapID;
    record.FromMapID = record.MapID;
    record.FromMapValue = static_cast<uint32_t>(dataMapID);
    record.FromPosX = record.PosX;
    record.FromPosY = record.PosY;
}

// The lists after the player record, each to its holder. The frame was walked over this body, so
// every span lies within it.
void ReadSaveLists(Player& player, const char* body, const SaveBodyFrame& frame, AList<tagDBGMIP>& gmips) {
    const int index = player.GetIndex();
    const int id = player.GetID();

    const tagSaveSectionSpan& items = frame.Section(ssItems);
    ObjLogWarning(index, id, "玩家%s (%d)登录, 物品总数目 : %d", player.GetPlayerName().c_str(), id,
                  static_cast<int>(items.Count));
    player.GetItemManager()->LoadSaveData(body + items.Offset, items.Length, items.Count);
    PlayerManagers& managers = player.GetManagers();
    // The i-th record of a list of fixed records.
    auto records = [&](eSaveSection section, uint32_t i) {
        const size_t length = static_cast<size_t>(SaveBodyFrame::RecordLength(section));
        return body + frame.Section(section).Offset + static_cast<size_t>(i) * length;
    };
    const uint32_t missionCount = frame.Section(ssMissions).Count;
    for (uint32_t i = 0; i < missionCount; ++i) {
        tagRoleMission record;
        record.ReadData(records(ssMissions, i), tagRoleMission::LENGTH);
        managers.Missions.LoadMission(record);
    }
    const uint32_t propertyCount = frame.Section(ssMissionDicts).Count;
    for (uint32_t i = 0; i < propertyCount; ++i) {
        tagRoleMissionDict record;
        record.ReadData(records(ssMissionDicts, i), tagRoleMissionDict::LENGTH);
        managers.Missions.LoadMissionDict(record);
    }

    SkillManager* skills = player.GetSkillManager();
    skills->Clear();
    const uint32_t skillCount = frame.Section(ssSkills).Count;
    for (uint32_t i = 0; i < skillCount; ++i) {
        tagRoleSkill record;
        record.ReadData(records(ssSkills, i), tagRoleSkill::LENGTH);
        // The owner id becomes the id the player holds now. On the mirror path that is the mirror
        // id, already set, not the saved one.
        record.PlayerID = static_cast<uint32_t>(id);
        skills->LoadSaveData(record);
    }
    LogNotice("Player index = %d, PlayerId = %u role skill Count = %d", index, static_cast<unsigned>(id),
              static_cast<int>(skillCount));

    const tagSaveSectionSpan& buffs = frame.Section(ssBuffs);
    LogNotice("Player index = %d, PlayerId = %u role RoleBuffCount = %d", index, static_cast<unsigned>(id),
              static_cast<int>(buffs.Count));
    for (uint32_t i = 0; i < buffs.Count; ++i) {
        tagRoleBuff record;
        // Buffs step by tagRoleBuff::LENGTH directly. Each buff goes to the manager of its own
        // saved BuffType, and one with no manager is skipped with a warning.
        const char* at = body + buffs.Offset + static_cast<size_t>(i) * tagRoleBuff::LENGTH;
        record.ReadData(at, tagRoleBuff::LENGTH);
        record.PlayerID = static_cast<uint32_t>(id);
        CBuffStateManager* manager = player.GetBuffManager(record.BuffType);
        if (manager == nullptr) {
            LogWarning("Can't find buff manager, buff type = %d", record.BuffType);
            continue;
        }
        manager->LoadBuff(record);
    }

    const uint32_t repeatCount = frame.Section(ssRepeatTimes).Count;
    LogNotice("%d RoleRepeatTimeCount = %d", id, static_cast<int>(repeatCount));
    managers.RepeatEvents.ClearRepeat();
    for (uint32_t i = 0; i < repeatCount; ++i) {
        tagRoleRepeatTime record;
        record.ReadData(records(ssRepeatTimes, i), tagRoleRepeatTime::LENGTH);
        managers.RepeatEvents.AddEvent(record.EventID, record.CurrentTime);
    }
    const uint32_t horseCount = frame.Section(ssHorseTable).Count;
    LogNotice("%d PlayerHorseTableCount = %d", id, static_cast<int>(horseCount));
    for (uint32_t i = 0; i < horseCount; ++i) {
        tagPlayerHorseTable record;
        record.ReadData(records(ssHorseTable, i), tagPlayerHorseTable::LENGTH);
        player.GetRoleTruck()->LoadSaveData(record);
    }
    const uint32_t operCount = frame.Section(ssGMOpers).Count;
    LogNotice("%d PlayerGMTableCount = %d", id, static_cast<int>(operCount));
    for (uint32_t i = 0; i < operCount; ++i) {
        // The GM operation is created from its type and then reads the same saved bytes itself. A
        // record for which AddGMOper returns null is skipped.
        const char* saved = records(ssGMOpers, i);
        tagGMOper record;
        record.ReadData(saved, tagGMOper::LENGTH);
        if (GMOper* oper = managers.GMOpers.AddGMOper(record.Oper))
            oper->ReadData(saved);
    }

    const tagSaveSectionSpan& addresses = frame.Section(ssGMIPs);
    LogNotice("%d PlayerGmIPCount = %d", id, static_cast<int>(addresses.Count));
    for (uint32_t i = 0; i < addresses.Count; ++i) {
        // Each address is a new allocation handed to gmips.
        auto* address = new tagDBGMIP();
        const char* at = body + addresses.Offset + static_cast<size_t>(i) * tagDBGMIP::LENGTH;
        address->ReadData(at, tagDBGMIP::LENGTH);
        gmips.Add(address);
    }

    // Whole lists, with their counts: the frame has walked them.
    auto wholeList = [&](eSaveSection section) { return body + frame.Section(section).Offset - 4; };
    auto wholeLength = [&](eSaveSection section) { return frame.Section(section).Length + 4; };
    // The pet list and the pet skill list lie one after the other.
    managers.Pets.LoadSaveData(wholeList(ssPets), wholeLength(ssPets) + wholeLength(ssPetSkills));
    managers.NomalDict.LoadSaveData(wholeList(ssNomalDict), wholeLength(ssNomalDict));
    const uint32_t titleCount = frame.Section(ssDienstgrads).Count;
    for (uint32_t i = 0; i < titleCount; ++i)
        managers.Dienstgrads.LoadDienstgrad(records(ssDienstgrads, i));
    // Runs only after every title has been loaded.
    managers.Dienstgrads.InitCurGradID();
    managers.BattleFormations.LoadData(wholeList(ssBattleFormations), wholeLength(ssBattleFormations));
}

// The first suffix i whose name "name@i" and account "accID_i" no registered player bears, as the
// fields will store them (so a long name cut back to the original never passes for free).
bool FindMirrorName(IPlayerLoginHost& host, const std::string& name, const std::string& accID,
                    std::string& mirrorName, std::string& mirrorAccID) {
    // Name and account take the same suffix and both must be free. For "Ann" and "ann", suffix 0
    // tries "Ann@0" and "ann_0", then suffix 1, up to 999.
    for (int i = 0; i < MirrorSearchCount; ++i) {
        std::string candidateName = AsStored(name + "@" + std::to_string(i), sizeof(tagDBPlayer::PlayerName));
        std::string candidateAccID = AsStored(accID + "_" + std::to_string(i), sizeof(tagDBPlayer::AccID));
        if (host.FindPlayerByName(candidateName) == nullptr &&
            host.FindPlayerByAccID(candidateAccID) == nullptr) {
            mirrorName = std::move(candidateName);
            mirrorAccID = std::move(candidateAccID);
            return true;
        }
    }
    return false;
}

// Takes the first id from MirrorPlayerIDBase upward, at most 1000 tries, that no registered player
// holds.
bool FindMirrorID(IPlayerLoginHost& host, int& mirrorID) {
    for (int i = 0; i < MirrorSearchCount; ++i) {
        if (host.FindPlayerByID(MirrorPlayerIDBase + i) == nullptr) {
            mirrorID = MirrorPlayerIDBase + i;
            return true;
        }
    }
    return false;
}
} // namespace

// Gives exactly tagDBPlayer::LENGTH bytes of the live record, or an empty string when there is no
// record; callers treat the empty string as failure.
std::string Player::GetPlayerDataBuffer() {
    if (m_DBPlayer == nullptr) {
        LogError("Player::GetPlayerDataBuffer m_PlayerData == NULL");
        return {};
    }
    return std::string(m_DBPlayer->GetBuffer(), tagDBPlayer::LENGTH);
}

// Works on a copy, so the live record is unchanged. The new name may fill the whole field width.
// The from-fields and the reborn place are all set to the given place.
std::string Player::GetPlayerDataBuffer(const std::string& name, int mapID, int dataMapID, int copyMapID,
                                        int x, int y) {
    if (m_DBPlayer == nullptr) {
        LogError("Player::GetPlayerDataBuffer m_PlayerData == NULL");
        return {};
    }
    tagDBPlayer copy = *m_DBPlayer;
    std::memset(copy.PlayerName, 0, sizeof(copy.PlayerName));
    std::memcpy(copy.PlayerName, name.data(), std::min(name.size(), sizeof(copy.PlayerName)));
    copy.MapID = static_cast<uint32_t>(mapID);
    copy.DataMapID = static_cast<uint32_t>(dataMapID);
    copy.CopyMapID = static_cast<uint32_t>(copyMapID);
    copy.PosX = static_cast<uint16_t>(x);
    copy.PosY = static_cast<uint16_t>(y);
    SetFromFields(copy, false, dataMapID);
    copy.RebornMapID = static_cast<uint16_t>(mapID);
    copy.RebornPosX = copy.PosX;
    copy.RebornPosY = copy.PosY;
    return std::string(copy.GetBuffer(), tagDBPlayer::LENGTH);
}

// A body with no header. A missing record gives an empty string rather than lists without a
// record.
std::string Player::GetPackData() {
    std::string record = GetPlayerDataBuffer();
    if (record.empty())
        return {};
    return AssembleBody(0, record, CollectSaveLists(*this));
}

std::string Player::GetPackData(const std::string& name, int mapID, int dataMapID, int copyMapID, int x,
                                int y) {
    std::string record = GetPlayerDataBuffer(name, mapID, dataMapID, copyMapID, x, y);
    if (record.empty())
        return {};
    return AssembleBody(0, record, CollectSaveLists(*this));
}

// Returns an empty string when AppendPackSaveData refuses.
std::string Player::GetPackSaveData(uint8_t subtype, uint8_t type) {
    std::string blob;
    AppendPackSaveData(blob, subtype, type);
    return blob;
}

// Appends after whatever out already holds, and a refusal leaves out untouched. The header starts
// as zero bytes; the CRC covers only the record and the lists, and is then written into the blob's
// own header.
bool Player::AppendPackSaveData(std::string& out, uint8_t subtype, uint8_t type) {
    if (IsEmpty()) {
        LogWarning("Player::GetPackSaveData this->IsEmpty()");
        return false;
    }
    if (m_DBPlayer == nullptr) {
        LogError("Player::GetPlayerDataBuffer m_PlayerData == NULL");
        return false;
    }
    // Header, record and lists straight into out: the blob is not built apart and copied in.
    const SaveLists lists = CollectSaveLists(*this);
    size_t total = SaveHeaderLength + tagDBPlayer::LENGTH;
    for (const std::string& list : lists)
        total += list.size();
    const size_t at = out.size();
    out.reserve(at + total);
    out.append(SaveHeaderLength, '\0');
    out.append(m_DBPlayer->GetBuffer(), tagDBPlayer::LENGTH);
    for (const std::string& list : lists)
        out += list;
    // The pointer is taken only after the last append, because appending may move the string's
    // storage.
    char* blob = out.data() + at;
    const uint32_t crc =
        Crc32Update(0, blob + SaveHeaderLength, static_cast<uint32_t>(total - SaveHeaderLength));
    int cursor = 0;
    WriteByteAt(blob, cursor, type);
    WriteByteAt(blob, cursor, SaveFormatByte);
    WriteByteAt(blob, cursor, subtype);
    WriteDWordAt(blob, cursor, crc);
    WriteByteAt(blob, cursor, 0);
    return true;
}

// Reads the CRC from header bytes 3 to 6 and passes the body length without the header. Anything
// shorter than a header is ignored.
void Player::OnSessionSaveSent(const char* save, size_t length) {
    if (length < SaveHeaderLength)
        return;
    int cursor = 3;
    OnSessionDataSent(ReadDWordAt(save, cursor), length - SaveHeaderLength);
}

// Does nothing before any login data was recorded (length 0), or when both the CRC and the length
// match. Any difference reports the recorded login values to the environment.
void Player::OnSessionDataSent(uint32_t crc, size_t bodyLength) {
    if (m_LoginDataLength == 0 || (crc == m_LoginDataCrc && bodyLength == m_LoginDataLength))
        return;
    GetGameObjEnv().OnLoginDataOutdated(GetID(), m_LoginDataCrc, m_LoginDataLength);
}

// The records of the seven saved buff types are joined in order. A missing manager is logged and
// skipped.
std::string Player::GetBuffSaveData() {
    std::string records;
    for (int type : kSavedBuffTypes) {
        CBuffStateManager* manager = GetBuffManager(type);
        if (manager == nullptr) {
            LogWarning("Player::GetBuffSaveData player id = %d, buf manager of type %d not found!", GetID(),
                       type);
            continue;
        }
        records += manager->GetSaveData();
    }
    // Counted from the bytes, so the count always says what follows.
    std::string out;
    out.reserve(4 + records.size());
    // With 3 × tagRoleBuff::LENGTH bytes of records, the count is 3.
    AppendU32(out, static_cast<uint32_t>(records.size() / tagRoleBuff::LENGTH));
    out += records;
    return out;
}

// The count, then each entry as exactly tagDBGMIP::LENGTH bytes.
std::string Player::GetGMIPSaveData() {
    std::string out;
    out.reserve(4 + static_cast<size_t>(m_GMIPList.Count()) * tagDBGMIP::LENGTH);
    AppendU32(out, static_cast<uint32_t>(m_GMIPList.Count()));
    for (int i = 0; i < m_GMIPList.Count(); ++i)
        out.append(m_GMIPList.GetAt(i)->GetBuffer(), tagDBGMIP::LENGTH);
    return out;
}

void Player::PushSaveData(uint8_t subtype) {
    // The header's type byte here is 80.
    std::string blob = GetPackSaveData(subtype, 80);
    // A restart must not resend older data over this save: the same data stands beside the backup
    // before the save can leave.
    GetGameObjEnv().OnPlayersExchanged(GetID(), 0);
    PushSend(blob.data(), static_cast<int>(blob.size()), pskBalanceServer, 0);
}

// Login registration and the mirror search normalize names and accounts the same way, so the two
// compare alike.
std::string Player::RegisteredName(const tagDBPlayer& saved) {
    return CleanLogText(FieldText(saved.PlayerName));
}

std::string Player::RegisteredAccID(const tagDBPlayer& saved) {
    return LowerAnsi(FieldText(saved.AccID));
}

// Reads the blob into this player in this order: the frame walk, the map information check, the
// record, the name and account, an optional copy map id, registration, the from-fields, the lists
// and then the account record. A refused registration comes after the record has been read, so the
// player keeps it.
bool Player::ReadInitData(uint32_t sessionID, const char* blob, int blobLength, const char* account,
                          int accountLength, bool registerPlayer, int copyMapID, std::string* refusal) {
    if (m_DBPlayer == nullptr)
        return Refuse(*this, "login", "no player record", refusal);

    // Everything that can refuse the blob is decided before the player changes, but a registration
    // that an online holder of its keys could not make room for (its save did not go).
    SaveBodyFrame frame;
    std::string reason;
    // A blob the frame cannot walk is refused before anything else reads it.
    if (!frame.Walk(blob, blobLength, reason))
        return Refuse(*this, "login", reason, refusal);
    IGameObjEnv& env = GetGameObjEnv();
    const int realMapID = env.GetRealMapID();
    IPY_VornMapInfo* mapInfo = env.GetMapInfo(realMapID);
    if (mapInfo == nullptr) {
        // Without it no list could be read, and a player saved with empty lists would lose them.
        int cursor = 0;
        // The blob's first four bytes are logged as the saved id, because the record is not loaded
        // yet.
        const int savedID = static_cast<int>(ReadDWordAt(blob, cursor));
        ObjLogError(GetIndex(), savedID,
                    "Player::ReadInitData PlayerID = %d Login , mapid = %d not found int tagVornMap!",
                    savedID, realMapID);
        return Refuse(*this, "login", "no map information", refusal);
    }

    IPlayerLoginHost& host = GetPlayerLoginHost();
    host.SetFirstPlayerLogin();
    m_SessionID = sessionID;
    m_DBPlayer->ReadData(blob, tagDBPlayer::LENGTH);
    SetPlayerName(RegisteredName(*m_DBPlayer));
    SetAccID(RegisteredAccID(*m_DBPlayer));
    // -1 keeps the copy map id that the record carries.
    if (copyMapID != -1)
        SetCopyMapID(copyMapID);
    if (registerPlayer) {
        if (!host.RegistPlayer(this))
            return Refuse(*this, "login", "an online player of its name, id or account could not send its save",
                          refusal);
        host.RegistFBPlayer(this);
    }
    // The keep-from flag: an instance map keeps the place the player entered it from.
    SetFromFields(*m_DBPlayer, mapInfo->GetMapFBType() != 0, env.GetMapID());

    // The lists are read after registration, so a refused registration loads none of them.
    ReadSaveLists(*this, blob, frame, m_GMIPList);

    // A short account record is not read, so it stays zero; a null one counts as short.
    if (account != nullptr && accountLength > 0)
        m_Account.ReadData(account, accountLength);
    LogNotice("AccID: %s , Player::ReadInitData, m_AccountData.Adult = %d", GetAccID().c_str(),
              m_Account.Adult);
    ObjLogWarning(GetIndex(), GetID(), "玩家登入, 地图ID=%d, 副本ID=%d", realMapID, GetCopyMapID());

    CConfigEx* config = env.GetConfig();
    // When chkSaveOnLogin is nonzero in the config, a real-time backup runs right after loading.
    if (config != nullptr && config->GetInt("chkSaveOnLogin", 0) != 0) {
        LogNotice("Saving PlayerID = %u on login", static_cast<unsigned>(GetID()));
        host.RunRealTimeBackup();
    }

    // The player ends hidden and not yet initialized, unlike a mirror, which ends visible and
    // initialized.
    SetVisible(0);
    SetInitOK(false);
    return true;
}

// The mirror keeps the saved player's id in m_MirrorSourceID; that nonzero value is what lets
// DeleteMirror act. The session id is 0.
bool Player::ReadInitData(const char* blob, int blobLength, int x, int y, int dataMapID, int mapID,
                          int copyMapID, int fromLineID) {
    if (m_DBPlayer == nullptr)
        return Refuse(*this, "mirror", "no player record", nullptr);

    SaveBodyFrame frame;
    std::string reason;
    if (!frame.Walk(blob, blobLength, reason))
        return Refuse(*this, "mirror", reason, nullptr);
    tagDBPlayer saved;
    // The record is read into a local first, so a failed name or id search leaves the player
    // record untouched.
    saved.ReadData(blob, tagDBPlayer::LENGTH);
    // A mirror under a name, account or id already registered would push the real one out.
    IPlayerLoginHost& host = GetPlayerLoginHost();
    std::string mirrorName;
    std::string mirrorAccID;
    if (!FindMirrorName(host, CleanLogText(FieldText(saved.PlayerName)), LowerAnsi(FieldText(saved.AccID)),
                        mirrorName, mirrorAccID))
        return Refuse(*this, "mirror", "no free mirror name", nullptr);
    int mirrorID = 0;
    if (!FindMirrorID(host, mirrorID))
        return Refuse(*this, "mirror", "no free mirror id", nullptr);

    m_SessionID = 0;
    *m_DBPlayer = saved;
    SetPlayerName(mirrorName);
    SetAccID(mirrorAccID);
    // The account record's id is cut one byte short of its width, so it stays zero-terminated.
    std::memset(m_Account.AccID, 0, sizeof(m_Account.AccID));
    std::memcpy(m_Account.AccID, mirrorAccID.data(),
                std::min(mirrorAccID.size(), sizeof(m_Account.AccID) - 1));
    m_MirrorSourceID = static_cast<int32_t>(saved.PlayerID);
    SetID(mirrorID);
    m_DBPlayer->CopyMapID = static_cast<uint32_t>(copyMapID);
    m_DBPlayer->DataMapID = static_cast<uint32_t>(dataMapID);
    m_DBPlayer->MapID = static_cast<uint32_t>(mapID);
    m_DBPlayer->PosX = static_cast<uint16_t>(x);
    m_DBPlayer->PosY = static_cast<uint16_t>(y);
    // Here the from-fields always take the new place.
    SetFromFields(*m_DBPlayer, false, dataMapID);
    m_FromLineID = fromLineID;
    if (!host.RegistPlayer(this))
        return Refuse(*this, "mirror", "an online player of its name, id or account could not send its save",
                      nullptr);
    host.RegistFBPlayer(this);

    ReadSaveLists(*this, blob, frame, m_GMIPList);

    ObjLogWarning(GetIndex(), GetID(), "镜像玩家登入, 地图ID=%d, 副本ID=%d", GetGameObjEnv().GetRealMapID(),
                  GetCopyMapID());
    SetVisible(1);
    SetInitOK(true);
    return true;
}

// Only a mirror, marked by a nonzero source id, is deleted; the host removes it by its index.
void Player::DeleteMirror() {
    if (m_MirrorSourceID == 0)
        return;
    GetPlayerLoginHost().DeletePlayerByIndex(GetIndex());
}
