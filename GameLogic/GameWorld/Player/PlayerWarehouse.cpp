// The warehouse (pack type 5) and the pack levels. The scripts run the warehouse's rules, the
// password check included; the player keeps the values in its record and shows the windows.
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "Platform/ServerLog.h"

#include <cstring>

namespace {
// The client's three password windows.
enum eWarehousePswWindow : uint8_t { wpwEnter = 1, wpwChange = 2, wpwSet = 3 };

// Sends the window number as the State of a tagWarehouseState record to the client.
void SendPswWindow(Player& player, uint8_t window) {
    tagWarehouseState record;
    record.State = window;
    SendRecord(player, record, pskClient);
}
} // namespace

// Both level getters return 0 when the player has no database record.
int Player::GetBackpackLV() {
    return m_DBPlayer != nullptr ? m_DBPlayer->BackpackLV : 0;
}

int Player::GetWarehouseLV() {
    return m_DBPlayer != nullptr ? m_DBPlayer->WarehouseLV : 0;
}

// The record keeps only the low byte, so a level of 300 is stored as 44, while the refresh sends
// the int as it was given.
void Player::SetBackpackLV(int level) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->BackpackLV = static_cast<uint8_t>(level);
    SendPropertyRefresh(PlayerDefine::CDBPlayerRefresh_BackpackLV, static_cast<uint32_t>(level), 0, false,
                        false);
}

void Player::SetWarehouseLV(int level) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->WarehouseLV = static_cast<uint8_t>(level);
    SendPropertyRefresh(PlayerDefine::CDBPlayerRefresh_WarehouseLV, static_cast<uint32_t>(level), 0, false,
                        false);
}

// 0 when there is no database record. The setter below stores only the low byte of the value.
int Player::GetHaveWarehousePsw() {
    return m_DBPlayer != nullptr ? m_DBPlayer->HaveWarehousePsw : 0;
}

void Player::SetHaveWarehousePsw(int has) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->HaveWarehousePsw = static_cast<uint8_t>(has);
}

// The client's password records hand the scripts at most 14 characters, and the saved field is read
// to its first 14 bytes: a password longer than that could never match what the player types.
constexpr size_t kWarehousePswChars = 14;

// Reads up to the first zero byte, and at most 14 bytes, so the result has 0 to 14 characters.
std::string Player::GetWarehousePsw() {
    if (m_DBPlayer == nullptr)
        return std::string();
    const char* field = m_DBPlayer->WarehousePsw;
    return std::string(field, strnlen(field, kWarehousePswChars));
}

// A longer password is refused, not cut: the old one stays and still opens the warehouse.
void Player::SetWarehousePsw(const std::string& password) {
    if (m_DBPlayer == nullptr)
        return;
    // The field is longer than 14 bytes, so a full-length password is still followed by a zero
    // byte.
    static_assert(sizeof(tagDBPlayer::WarehousePsw) > kWarehousePswChars, "the field ends with a zero byte");
    if (password.size() > kWarehousePswChars) {
        ObjLogWarning(GetIndex(), GetID(),
                      "Player::SetWarehousePsw PlayerID = %d a password of %zu bytes is refused: the record "
                      "keeps at most %zu, the password is not changed",
                      GetID(), password.size(), kWarehousePswChars);
        return;
    }
    char* field = m_DBPlayer->WarehousePsw;
    // The whole field is zeroed before copying, so "abc" written over "abcdef" reads back as "abc"
    // and not as "abcdef".
    std::memset(field, 0, sizeof(m_DBPlayer->WarehousePsw));
    std::memcpy(field, password.data(), password.size());
}

// 0 when there is no database record. The setter stores only the low byte of the flag.
int Player::GetWarehouseLocked() {
    return m_DBPlayer != nullptr ? m_DBPlayer->WarehouseLocked : 0;
}

void Player::SetWarehouseLocked(int locked) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->WarehouseLocked = static_cast<uint8_t>(locked);
}

// The stored value is unsigned. A gold of -1 is saved as 4294967295 and comes back as -1 through
// this cast.
int Player::GetWarehouseGold() {
    return m_DBPlayer != nullptr ? static_cast<int>(m_DBPlayer->WarehouseGold) : 0;
}

// The client receives the value as stored, that is, after the unsigned conversion.
void Player::SetWarehouseGold(int gold) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->WarehouseGold = static_cast<uint32_t>(gold);
    tagWarehouseGold record;
    record.Gold = m_DBPlayer->WarehouseGold;
    SendRecord(*this, record, pskClient);
}

// Same rules as the gold pair: an unsigned store, a signed read, and a client update on each set.
int Player::GetWarehouseSilver() {
    return m_DBPlayer != nullptr ? static_cast<int>(m_DBPlayer->WarehouseSilver) : 0;
}

void Player::SetWarehouseSilver(int silver) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->WarehouseSilver = static_cast<uint32_t>(silver);
    tagWarehouseSilver record;
    record.Silver = m_DBPlayer->WarehouseSilver;
    SendRecord(*this, record, pskClient);
}

// Resends the whole warehouse pack through the pack's own refresh. m_ItemManager must exist.
void Player::Sync_WarehouseItem() {
    RolePack* pack = m_ItemManager->GetPack(PlayerDefine::rptWarehouse);
    if (pack == nullptr) {
        LogError("Player::Sync_WarehouseItem pack type = %d not found!",
                 static_cast<int>(PlayerDefine::rptWarehouse));
        return;
    }
    pack->Sync_Refresh();
}

// With no database record, both the level and the locked flag go out as 0.
void Player::Frm_OpenWarehouse() {
    tagOpenWarehouse record;
    record.WarehouseLV = static_cast<uint8_t>(GetWarehouseLV());
    record.IsLocked = static_cast<uint8_t>(GetWarehouseLocked());
    SendRecord(*this, record, pskClient);
}

// These three methods differ only in the window number sent: enter, change or set.
void Player::Frm_InputWarehousePsw() {
    SendPswWindow(*this, wpwEnter);
}

void Player::Frm_ChangeWarehousePsw() {
    SendPswWindow(*this, wpwChange);
}

void Player::Frm_SetWarehousePsw() {
    SendPswWindow(*this, wpwSet);
}

// Forwards the message byte to the client unchanged.
void Player::Frm_WarehouseMsg(uint8_t message) {
    tagWarehouseMsg record;
    record.Msg = message;
    SendRecord(*this, record, pskClient);
}

void Player::Sync_ForgetWarehousePswTime(int value1, int value2, int value3, int value4, int value5,
                                         int value6) {
    // Values 1, 2, 4 and 5 keep 16 bits and values 3 and 6 keep 8 bits, so 70000 sent as value 1
    // arrives as 4464.
    tagForgetWarehousePswTime record;
    record.Value1 = static_cast<uint16_t>(value1);
    record.Value2 = static_cast<uint16_t>(value2);
    record.Value3 = static_cast<uint8_t>(value3);
    record.Value4 = static_cast<uint16_t>(value4);
    record.Value5 = static_cast<uint16_t>(value5);
    record.Value6 = static_cast<uint8_t>(value6);
    SendRecord(*this, record, pskClient);
}
