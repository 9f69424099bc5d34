// The property refresh and every setter that tells the client, the GameServer or the DataServer of
// the value it stored.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "Platform/ServerLog.h"

#include <type_traits>

using namespace PlayerDefine;

namespace {
// Only signed types are clamped; an unsigned argument passes through whatever the flags say. With
// pvsNotNegative, -5 becomes 0 before it is stored and sent.
template <class T> T NotNegative(T value, uint8_t sends) {
    if constexpr (std::is_signed_v<T>) {
        if ((sends & pvsNotNegative) != 0 && value < 0)
            return 0;
    }
    return value;
}

// The sends of a record setter once the value is stored (ePlayerValueSend).
void SendStoredValue(Player& player, int code, uint8_t sends, uint32_t given, uint32_t stored,
                     int dataServerType) {
    // pvsGameServerFirst sends the stored value ahead of the property refresh, and pvsGameServer
    // sends it after. A row with both flags would send it twice.
    if (sends & pvsGameServerFirst)
        player.SendGameServerRefreshState(static_cast<uint8_t>(code), stored, 0);
    const bool toSight = (sends & pvsSight) != 0;
    // Without pvsSight the refresh reaches the player alone; with it, everyone in sight including
    // the player. The refresh carries the given value, which can differ from the stored one once
    // the field's width has cut it.
    player.SendPropertyRefresh(code, given, 0, toSight, toSight);
    if (sends & pvsGameServer)
        player.SendGameServerRefreshState(static_cast<uint8_t>(code), stored, 0);
    // The DataServer hears only when the row names a value type.
    if (dataServerType != 0)
        SendDataServerValue(player, dataServerType, stored);
}
} // namespace

void Player::SendPropertyRefresh(int code, uint32_t value, uint32_t valueEx, bool toSight, bool includeSelf) {
    // While refreshes are suspended, this method drops the record.
    if (m_RefreshSuspended)
        return;
    tagObjPropertyRefresh record;
    record.ObjID = static_cast<uint32_t>(GetID());
    record.ObjType = static_cast<uint8_t>(GetGameObjType());
    record.RefreshType = static_cast<uint16_t>(code);
    record.Value = value;
    record.ValueEx = valueEx;
    if (toSight)
        NotifyAll(reinterpret_cast<const uint8_t*>(record.GetBuffer()), record.GetLength(), includeSelf, 0);
    else
        PushSend(record.GetBuffer(), record.GetLength(), pskClient, 0);
}

void Player::SendGameServerRefreshState(uint8_t type, uint32_t value, uint32_t valueEx) {
    tagGRefreshState record;
    record.RefreshType = type;
    record.Value = value;
    record.Value2 = valueEx;
    PushSend(record.GetBuffer(), record.GetLength(), pskGameServer, 0);
}

// For example, SetSilver(-3) stores 0 because its row has pvsNotNegative, then refreshes 0 to the
// player alone. Without a record nothing is stored or sent.
#define PLAYER_DEFINE_SENT_SETTER(setter, type, field, code, sends, dataServerType)                          \
    void Player::setter(type value) {                                                                        \
        if (m_DBPlayer == nullptr)                                                                           \
            return;                                                                                          \
        value = NotNegative(value, sends);                                                                   \
        m_DBPlayer->field = static_cast<decltype(m_DBPlayer->field)>(value);                                 \
        SendStoredValue(*this, CDBPlayerRefresh_##code, sends, static_cast<uint32_t>(value),                 \
                        m_DBPlayer->field, dataServerType);                                                  \
    }
// Each row of the table defines one setter here.
PLAYER_RECORD_SENT_SETTERS(PLAYER_DEFINE_SENT_SETTER)
#undef PLAYER_DEFINE_SENT_SETTER

#define PLAYER_DEFINE_EXATTR_SETTER(n, code)                                                                 \
    void Player::SetExAttr##n(uint32_t value, bool toSight, bool toGameServer) {                             \
        if (m_DBPlayer == nullptr)                                                                           \
            return;                                                                                          \
        m_DBPlayer->ExAttr##n = value;                                                                       \
        SendPropertyRefresh(CDBPlayerRefresh_##code, value, 0, toSight, toSight);                            \
        if (toGameServer)                                                                                    \
            SendGameServerRefreshState(CDBPlayerRefresh_##code, value, 0);                                   \
    }
PLAYER_EXATTR_SETTERS(PLAYER_DEFINE_EXATTR_SETTER)
#undef PLAYER_DEFINE_EXATTR_SETTER

// The battle attributes live in the Actor part and need no record.
#define PLAYER_DEFINE_BATTLE_SETTER(name, code, toSight)                                                     \
    void Player::Set##name(int value) {                                                                      \
        Actor::Set##name(value);                                                                             \
        SendPropertyRefresh(CDBPlayerRefresh_##code, static_cast<uint32_t>(value), 0, toSight, toSight);     \
    }
PLAYER_BATTLE_SETTERS(PLAYER_DEFINE_BATTLE_SETTER)
#undef PLAYER_DEFINE_BATTLE_SETTER

#define PLAYER_DEFINE_CURRENT_SETTER(name)                                                                   \
    void Player::Set##name(int value) {                                                                      \
        m_##name = value;                                                                                    \
        SendPropertyRefresh(CDBPlayerRefresh_##name, static_cast<uint32_t>(value), 0, false, false);         \
    }
PLAYER_CURRENT_ATTRIBUTES(PLAYER_DEFINE_CURRENT_SETTER)
#undef PLAYER_DEFINE_CURRENT_SETTER

void Player::SetMaxHP(int value, int valueEx) {
    // The Actor stores the value first. MaxHP always goes to sight, with its extra part in
    // ValueEx.
    Actor::SetMaxHP(value, valueEx);
    SendPropertyRefresh(CDBPlayerRefresh_MaxHP, static_cast<uint32_t>(value), static_cast<uint32_t>(valueEx),
                        true, true);
}

void Player::SetSuperHitRate(int value) {
    // Here the refresh is sent before the Actor stores the rate.
    SendPropertyRefresh(CDBPlayerRefresh_SuperHitRate, static_cast<uint32_t>(value), 0, false, false);
    Actor::SetSuperHitRate(value);
}

void Player::SetLV(int value, bool notifyServers) {
    if (m_DBPlayer == nullptr)
        return;
    // LV has no clamp: a negative level wraps as 32 bits unsigned, and every send carries the
    // stored value.
    m_DBPlayer->LV = static_cast<uint32_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_LV, m_DBPlayer->LV, 0, true, true);
    // With notifyServers false only the client side hears; the GameServer and DataServer are not
    // told.
    if (!notifyServers)
        return;
    SendGameServerRefreshState(CDBPlayerRefresh_LV, m_DBPlayer->LV, 0);
    SendDataServerValue(*this, ServerDefine::mgLV, m_DBPlayer->LV);
}

void Player::SetHP(int hp, int hpEx, bool notify) {
    if (m_DBPlayer == nullptr)
        return;
    // Negative HP and HPEx are logged and stored as 0. Nothing here bounds them by MaxHP.
    if (hp < 0) {
        LogWarning("###Player::SetHP Error, HP = %d", hp);
        hp = 0;
    }
    if (hpEx < 0) {
        LogWarning("###Player::SetHPEx Error, HP = %d", hpEx);
        hpEx = 0;
    }
    m_DBPlayer->HP = static_cast<uint32_t>(hp);
    m_DBPlayer->HPEx = static_cast<uint32_t>(hpEx);
    if (notify)
        SendPropertyRefresh(CDBPlayerRefresh_HP, m_DBPlayer->HP, m_DBPlayer->HPEx, true, true);
}

void Player::SetGold(int value) {
    // Gold is clamped before the record check, and only a missing record is logged as an error.
    if (value < 0)
        value = 0;
    if (m_DBPlayer == nullptr) {
        LogError("Player::SetGold player id = %d m_PlayerData == NULL", GetID());
        return;
    }
    m_DBPlayer->Gold = static_cast<uint32_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_Gold, m_DBPlayer->Gold, 0, false, false);
}

void Player::SetFaction(int value) {
    if (m_DBPlayer == nullptr)
        return;
    // Only the low byte is kept: 300 is stored as 44.
    m_DBPlayer->Faction = static_cast<uint32_t>(value) & 0xFF;
    SendPropertyRefresh(CDBPlayerRefresh_Faction, m_DBPlayer->Faction, 0, true, true);
}

void Player::SetReceivedSalary(int value, bool notify) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->ReceivedSalary = static_cast<uint32_t>(value);
    // With notify false the value is stored quietly.
    if (notify)
        SendPropertyRefresh(CDBPlayerRefresh_ReceivedSalary, m_DBPlayer->ReceivedSalary, 0, false, false);
}

void Player::SetEnergy(int value) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->Energy = static_cast<uint32_t>(value);
    // Energy goes out in its own record, not through the property refresh.
    Sync_EnergyRefresh(m_DBPlayer->Energy);
}

void Player::Sync_EnergyRefresh(uint32_t energy) {
    tagEnergyRefresh record;
    record.Energy = energy;
    SendRecord(*this, record, pskClient);
}

void Player::SetChangeCoinPointTotal(int changeTotal, uint32_t prizeTotal) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->ChangeCoinPointTotal = static_cast<uint32_t>(changeTotal);
    m_DBPlayer->PrizeCoinPointTotal = prizeTotal;
    // Both totals go to the client and the GameServer. The prize total is sent as given, with no
    // cast.
    SendPropertyRefresh(CDBPlayerRefresh_ChangeCoinPointTotal, m_DBPlayer->ChangeCoinPointTotal, 0, false,
                        false);
    SendPropertyRefresh(CDBPlayerRefresh_PrizeCoin, prizeTotal, 0, false, false);
    SendGameServerRefreshState(CDBPlayerRefresh_ChangeCoinPointTotal, m_DBPlayer->ChangeCoinPointTotal, 0);
    SendGameServerRefreshState(CDBPlayerRefresh_PrizeCoin, prizeTotal, 0);
}

void Player::SetPlayerType(int value) {
    // The player type lives in the player itself, so no record is needed. It goes to sight and
    // then to the GameServer.
    m_PlayerType = value;
    SendPropertyRefresh(CDBPlayerRefresh_CurrentPlayerType, static_cast<uint32_t>(value), 0, true, true);
    GameServer_SyncPlayerType();
}

void Player::GameServer_SyncPlayerType() {
    SendGameServerRefreshState(CDBPlayerRefresh_CurrentPlayerType, static_cast<uint32_t>(m_PlayerType), 0);
}
