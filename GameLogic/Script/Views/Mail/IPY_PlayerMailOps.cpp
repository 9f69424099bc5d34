// The player view's mail methods that are more than a forward.
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"

#include <cstdint>

namespace {
// Mail and letter types travel as one byte: the low byte of what the script gave.
uint8_t LowByte(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}
} // namespace

// None is refused here; a view that shows no mail reaches the player, which says so and sends nothing.
void IPY_Player::GameServer_SendMail(IPY_PlayerMail* curMail) {
    IPY_GUARD("IPY_Player::GameServer_SendMail", m_Instance);
    IPY_GUARD("IPY_Player::GameServer_SendMail", curMail);
    m_Instance->GameServer_SendMail(curMail->GetInstance());
}

void IPY_Player::DataServer_SetMailType(const char* mailID, int mailType) {
    IPY_GUARD("IPY_Player::DataServer_SetMailType", m_Instance);
    m_Instance->DataServer_SetMailType(ScriptText(mailID), LowByte(mailType));
}

void IPY_Player::DataServer_SetMailLetterType(const char* mailID, int letterType) {
    IPY_GUARD("IPY_Player::DataServer_SetMailLetterType", m_Instance);
    m_Instance->DataServer_SetMailLetterType(ScriptText(mailID), LowByte(letterType));
}

void IPY_Player::Sync_MailTypeChange(const char* mailID, int mailType) {
    IPY_GUARD("IPY_Player::Sync_MailTypeChange", m_Instance);
    m_Instance->Sync_MailTypeChange(ScriptText(mailID), LowByte(mailType));
}

void IPY_Player::GameServer_UseSpeaker(int value1, const char* text, uint32_t value2, const char* extra) {
    IPY_GUARD("IPY_Player::GameServer_UseSpeaker", m_Instance);
    m_Instance->GameServer_UseSpeaker(LowByte(value1), ScriptText(text), value2, ScriptText(extra));
}
