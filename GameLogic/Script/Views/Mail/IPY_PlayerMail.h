#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail_methods.h"

#include <string>

class MailItem;
class PlayerMail;
class PlayerMailList;

// Script view of one attachment of a mail.
class IPY_MailItem : public ScriptViewBase {
public:
    IPY_MailItem_METHODS;
    void Bind(MailItem* item, ScriptTarget& target) { m_Instance.Bind(item, target); }

private:
    ScriptRef<MailItem> m_Instance;
};

// Script view of one mail: a mailbox entry, the mail a player writes or a copy's system mail.
class IPY_PlayerMail : public ScriptViewBase {
public:
    IPY_PlayerMail_METHODS;
    void Bind(PlayerMail* mail, ScriptTarget& target) { m_Instance.Bind(mail, target); }

private:
    ScriptRef<PlayerMail> m_Instance;
};

// Script view of a player's mailbox.
class IPY_PlayerMailList : public ScriptViewBase {
public:
    IPY_PlayerMailList_METHODS;
    void Bind(PlayerMailList* mails, ScriptTarget& target) { m_Instance.Bind(mails, target); }

private:
    ScriptRef<PlayerMailList> m_Instance;
};
