/*
 * Makes the account view that a CAccount hands out, bound to the account and its script target.
 */
#include "GameLogic/Script/Views/GameObj/IPY_Account.h"

#include "GameLogic/GameWorld/Player/CAccount.h"

IPY_Account* CAccount::GetInterface() {
    return m_Interface.Get<IPY_Account>([this](IPY_Account& view) { view.Bind(this, m_ScriptTarget); });
}
