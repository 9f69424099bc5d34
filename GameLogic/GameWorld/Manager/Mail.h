#pragma once
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

class IPY_Mail;

// A world copy's system mail: the one mail scripts fill for mail no player wrote, sent to the
// GameServer with sender id 0. It lives as long as its copy.
class Mail {
public:
    Mail() = default;
    Mail(const Mail&) = delete;
    Mail& operator=(const Mail&) = delete;

    PlayerMail* GetSystemMail() { return &m_SystemMail; }
    PlayerMail* GetPlayerMail() { return &m_SystemMail; }
    // Any mail, not only the system mail, goes out as sent by no player; null sends nothing.
    void GameServer_SendMail(const PlayerMail* mail);

    IPY_Mail* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    PlayerMail m_SystemMail;
};
