#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "ShareDefine/Binding/EventShellProxy.h"
#include "Platform/ServerLog.h"

// While the event shell carries the server logs, this older road stays closed. The record type and
// the flag travel in 16 and 8 bits.
void IPY_Player::DataServer_Rec(int recType, int value1, int value2, const char* text, int flag) {
    IPY_GUARD("IPY_Player::DataServer_Rec", m_Instance);
    if (CEventShellProxy::GetInstance()->IsUseable()) {
        LogNotice("EventShellDLL is useable.Don't Call IPY_Player::DataServer_Rec again");
        return;
    }
    m_Instance->DataServer_Rec(static_cast<uint16_t>(recType), static_cast<uint32_t>(value1),
                               static_cast<uint32_t>(value2), ScriptText(text), static_cast<uint8_t>(flag));
}
