/*
 * Gives scripts a world copy's system mail: Mail hands out its view, and the view either fetches
 * the current system mail or sends a given mail through the game server, guarding its own Mail
 * first each time.
 */
#include "GameLogic/Script/Views/Mail/IPY_Mail.h"

#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Manager/Mail.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"

IPY_Mail* Mail::GetInterface() {
    return m_Interface.Get<IPY_Mail>([this](IPY_Mail& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Mail::SetInstance(Mail* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

IPY_PlayerMail* IPY_Mail::GetSystemMail() {
    IPY_GUARD("IPY_Mail::GetSystemMail", m_Instance);
    PlayerMail* curPlayerMail = m_Instance->GetSystemMail();
    // IPY_CHECK stops the call when the copy has no system mail, so the script never receives a
    // view of nothing.
    IPY_CHECK(curPlayerMail);
    return curPlayerMail->GetInterface();
}

// A view that shows no mail is refused like None.
void IPY_Mail::GameServer_SendMail(IPY_PlayerMail* curMail) {
    IPY_GUARD("IPY_Mail::GameServer_SendMail", m_Instance);
    PlayerMail* const shown = curMail ? curMail->GetInstance() : nullptr;
    if (shown == nullptr)
        ScriptAssertFail("curMail");
    m_Instance->GameServer_SendMail(shown);
}
