/*
 * Connects mail attachments, single mails and mailboxes to their script views, each handed out by
 * its world object's GetInterface and bound to that object's script target. Only the attachment's
 * user data does more than forward: it is shown up to its first zero byte, and it is set no longer
 * than the text the script gave.
 */
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"

#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

#include <cstring>

IPY_MailItem* MailItem::GetInterface() {
    return m_Interface.Get<IPY_MailItem>([this](IPY_MailItem& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerMail* PlayerMail::GetInterface() {
    return m_Interface.Get<IPY_PlayerMail>([this](IPY_PlayerMail& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerMailList* PlayerMailList::GetInterface() {
    return m_Interface.Get<IPY_PlayerMailList>(
        [this](IPY_PlayerMailList& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_MailItem::SetInstance(MailItem* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// A script text ends at its first zero byte, so the user data is shown up to there.
std::string IPY_MailItem::GetUserData() {
    IPY_GUARD("IPY_MailItem::GetUserData", m_Instance);
    const std::string& data = m_Instance->GetUserData();
    // Example: stored bytes a, b, zero, c, d come back as "ab"; with no zero byte the whole string
    // comes back, since strnlen stops at the size.
    return std::string(data.data(), strnlen(data.data(), data.size()));
}

// The length never reaches past the text the script gave.
void IPY_MailItem::SetUserData(const char* data, int length) {
    IPY_GUARD("IPY_MailItem::SetUserData", m_Instance);
    // Example: text "hello" with length 3 passes 3, with length 9 passes 5; a None text passes 0.
    const int available = data ? static_cast<int>(std::strlen(data)) : 0;
    m_Instance->SetUserData(data, length < available ? length : available);
}

void IPY_PlayerMail::SetInstance(PlayerMail* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

PlayerMail* IPY_PlayerMail::GetInstance() {
    return m_Instance.Get();
}

void IPY_PlayerMailList::SetInstance(PlayerMailList* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
