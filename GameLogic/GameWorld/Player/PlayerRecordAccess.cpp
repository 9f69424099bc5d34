// Reading the player record and the setters that send nothing, with the few accessors that do a
// little more: the permitted-IP test, the kill list, the phone VIP dates, the map-transfer user data
// and the DataServer event log line.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

#include <string_view>

namespace {
// The largest map-transfer user data, in bytes, that SetMapTransferUserData accepts.
constexpr int MapTransferUserDataMax = 20480;
// Bytes of the account record read here.
constexpr size_t AccountAdultOffset = 135;
constexpr size_t AccountTelLockStateOffset = 157;
// VIP times are stored in days, so a minute count is divided by this.
constexpr double MinutesPerDay = 1440.0;

// Blanks and control characters off both ends.
std::string_view Trimmed(std::string_view text) {
    // Every byte up to 0x20 counts as blank. Bytes are read unsigned, so bytes of 0x80 and above
    // are kept.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Views a fixed field up to its first zero byte, or all N bytes when it has none.
template <size_t N> std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}
} // namespace

// Each generated getter reads its field cast to 32 bits. Getters give 0 or an empty text, and
// setters do nothing, while there is no player record.
#define PLAYER_DEFINE_GETTER(getter, field)                                                                  \
    uint32_t Player::getter() {                                                                              \
        return m_DBPlayer ? static_cast<uint32_t>(m_DBPlayer->field) : 0;                                    \
    }
PLAYER_RECORD_GETTERS(PLAYER_DEFINE_GETTER)
#undef PLAYER_DEFINE_GETTER

#define PLAYER_DEFINE_TEXT_GETTER(getter, field)                                                             \
    std::string Player::getter() {                                                                           \
        return m_DBPlayer ? GetRecordText(m_DBPlayer->field) : std::string();                                \
    }
PLAYER_RECORD_TEXT_GETTERS(PLAYER_DEFINE_TEXT_GETTER)
#undef PLAYER_DEFINE_TEXT_GETTER

#define PLAYER_DEFINE_TEXT_SETTER(setter, field)                                                             \
    void Player::setter(const std::string& text) {                                                           \
        if (m_DBPlayer)                                                                                      \
            SetRecordText(m_DBPlayer->field, text);                                                          \
    }
PLAYER_RECORD_TEXT_SETTERS(PLAYER_DEFINE_TEXT_SETTER)
#undef PLAYER_DEFINE_TEXT_SETTER

#define PLAYER_DEFINE_QUIET_SETTER(setter, type, field)                                                      \
    void Player::setter(type value) {                                                                        \
        if (m_DBPlayer)                                                                                      \
            m_DBPlayer->field = static_cast<decltype(m_DBPlayer->field)>(value);                             \
    }
PLAYER_RECORD_QUIET_SETTERS(PLAYER_DEFINE_QUIET_SETTER)
#undef PLAYER_DEFINE_QUIET_SETTER

uint32_t Player::GetFaction() {
    // Only the low byte of Faction is reported.
    return m_DBPlayer ? m_DBPlayer->Faction & 0xFF : 0;
}

// The value is ignored; every call only logs.
void Player::SetBasePlayerType(int /*value*/) {
    LogError("Player::SetBasePlayerType function obsolete!");
}

// Only the one byte at offset 135 of the account record is written, cut from value. It is written
// only while a player record exists.
void Player::ChangeAdult(int value) {
    if (m_DBPlayer)
        reinterpret_cast<uint8_t*>(&m_Account)[AccountAdultOffset] = static_cast<uint8_t>(value);
}

// Reads that same byte whether or not a player record exists.
int Player::IsAdult() {
    return reinterpret_cast<const uint8_t*>(&m_Account)[AccountAdultOffset];
}

int Player::GetTelLockState() {
    return reinterpret_cast<const uint8_t*>(&m_Account)[AccountTelLockStateOffset];
}

// The player's IP and each GM IP entry are trimmed the same way before an exact comparison. A
// missing record, or an empty list, gives false.
bool Player::IsPlayerInPermitIP() {
    if (m_DBPlayer == nullptr)
        return false;
    const std::string_view own = Trimmed(FieldText(m_DBPlayer->IP));
    for (int i = 0; i < m_GMIPList.Count(); ++i) {
        const tagDBGMIP* entry = m_GMIPList.GetAt(i);
        if (entry != nullptr && Trimmed(FieldText(entry->IP)) == own)
            return true;
    }
    return false;
}

// The first kill of a player creates its entry and hands it to m_KillListInTime. Every call, the
// first one included, then adds one to Count.
void Player::AddPlayerKillListInTime(uint32_t playerID) {
    tagPlayerKillListInTime* entry = m_KillListInTime.Find(playerID);
    if (entry == nullptr) {
        entry = new tagPlayerKillListInTime;
        entry->PlayerID = playerID;
        m_KillListInTime.AddEx(playerID, entry);
    }
    ++entry->Count;
}

// An unknown player id gives 0.
int Player::GetPlayerKillPlayerCountInTime(uint32_t playerID) {
    const tagPlayerKillListInTime* entry = m_KillListInTime.Find(playerID);
    return entry ? static_cast<int>(entry->Count) : 0;
}

// A start text already made stays as it was.
void Player::SetPhoneVIPStartTime() {
    if (m_DBPlayer)
        m_DBPlayer->PhoneVIPStartTime = Now();
}

void Player::SetPhoneVIPLastTime(int minutes) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->PhoneVIPEndTime = m_DBPlayer->PhoneVIPStartTime + minutes / MinutesPerDay;
    m_PhoneVIPEndText = DateTimeText(m_DBPlayer->PhoneVIPEndTime);
}

// The start text is built on the first call that finds it empty, then reused.
std::string Player::GetPhoneVIPStartTime() {
    if (m_DBPlayer == nullptr)
        return std::string();
    if (m_PhoneVIPStartText.empty())
        m_PhoneVIPStartText = DateTimeText(m_DBPlayer->PhoneVIPStartTime);
    return m_PhoneVIPStartText;
}

std::string Player::GetPhoneVIPEndTime() {
    if (m_DBPlayer == nullptr)
        return std::string();
    if (m_PhoneVIPEndText.empty())
        m_PhoneVIPEndText = DateTimeText(m_DBPlayer->PhoneVIPEndTime);
    return m_PhoneVIPEndText;
}

// Refuses a negative length, a length over 20480, or a null pointer with a nonzero length. A null
// pointer with length 0 stores an empty text. Bytes are copied as given, zero bytes included.
bool Player::SetMapTransferUserData(const char* data, int length) {
    if (length < 0 || length > MapTransferUserDataMax || (data == nullptr && length > 0))
        return false;
    m_MapTransferUserData.assign(data ? data : "", static_cast<size_t>(length));
    m_MapTransferUserDataLen = static_cast<uint32_t>(length);
    return true;
}

// Sends one player event log line on the balance server link, stamped with the current time, the
// real map id and the player id.
void Player::DataServer_Rec(uint16_t eventType, uint32_t value1, uint32_t value2, const std::string& text,
                            uint8_t flag) {
    tagDBServerLogRec record;
    record.Type = ServerDefine::mgPlayerLog;
    record.EventType = eventType;
    record.Time = Now();
    record.MapID = static_cast<uint16_t>(GetGameObjEnv().GetRealMapID());
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = value1;
    record.Value2 = value2;
    record.SetText(text);
    record.Flag = flag;
    SendRecord(*this, record, pskBalanceServer);
}

int Player::GetLineID() {
    return GetGameObjEnv().GetLineID();
}

// The copy property is keyed by the record's CopyMapID; without a record nothing is set.
void Player::SetCurrentFBProperty(uint32_t value) {
    if (m_DBPlayer != nullptr)
        GetGameObjEnv().SetCopyPropertyID(static_cast<int>(m_DBPlayer->CopyMapID), value);
}
