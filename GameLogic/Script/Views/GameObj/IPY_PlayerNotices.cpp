#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "Platform/ServerLog.h"

// The script gives the bytes and how many of them to send; never more than it gave.
void IPY_Player::SendFakePack(const char* data, DWORD dataLength, int length) {
    IPY_GUARD("IPY_Player::SendFakePack", m_Instance);
    if (length < 0 || static_cast<DWORD>(length) > dataLength) {
        LogWarning("IPY_Player::SendFakePack length = %d, data = %u bytes", length, dataLength);
        return;
    }
    m_Instance->SendFakePack(data, length);
}
