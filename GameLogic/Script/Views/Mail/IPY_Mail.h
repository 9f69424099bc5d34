/*
 * Declares the script view of a world copy's system mail; it holds a ScriptRef to the Mail, filled
 * by Bind with a target or by SetInstance with a handle and anchor.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Mail/IPY_Mail_methods.h"

class IPY_PlayerMail;
class Mail;

// Script view of a world copy's system mail.
class IPY_Mail : public ScriptViewBase {
public:
    IPY_Mail_METHODS;
    void Bind(Mail* mail, ScriptTarget& target) { m_Instance.Bind(mail, target); }

private:
    ScriptRef<Mail> m_Instance;
};
