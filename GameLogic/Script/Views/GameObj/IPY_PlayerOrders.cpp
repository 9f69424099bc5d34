#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "ShareDefine/Utility.h"

// None reaches the player, which refuses it with its line.
void IPY_Player::SetLastOrderId(const char* orderID) {
    IPY_GUARD("IPY_Player::SetLastOrderId", m_Instance);
    m_Instance->SetLastOrderId(orderID);
}

std::string IPY_Player::GetMergePlayerData() {
    IPY_GUARD("IPY_Player::GetMergePlayerData", m_Instance);
    return Base64Encode(m_Instance->GetMergePlayerData());
}

// The bytes decoded up to the first "=" or character outside the alphabet; None decodes to nothing.
void IPY_Player::SendMergePlayerData(const char* data) {
    IPY_GUARD("IPY_Player::SendMergePlayerData", m_Instance);
    m_Instance->SendMergePlayerData(Base64Decode(data != nullptr ? data : ""));
}
