#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

// A length beyond the bytes the script gave would read past them: refused like one beyond the block.
bool IPY_Player::SetMapTransferUserData(const char* data, DWORD dataLength, int length) {
    IPY_GUARD("IPY_Player::SetMapTransferUserData", m_Instance);
    if (length < 0 || static_cast<DWORD>(length) > dataLength)
        return false;
    return m_Instance->SetMapTransferUserData(data, length);
}
