#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <string>

class IPY_Account;
struct tagDSAccount;

// The scripts' read-only look at a player's account record. The player points it at its record
// once, so in use the record is always there.
class CAccount {
public:
    CAccount() = default;
    ~CAccount();
    CAccount(const CAccount&) = delete;
    CAccount& operator=(const CAccount&) = delete;

    void SetAccountData(const tagDSAccount* account) { m_Account = account; }

    std::string GetOperator() const;
    int GetAreaID() const;
    std::string GetGeTuiClientID() const;
    std::string GetDeviceFlag() const;
    std::string GetLastLoginTime() const;
    std::string GetClientVersion() const;

    // The owner's views go stale when a pooled player is cleared for its next occupant.
    void ExpireViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }
    // The view, made on the first request (defined with the view).
    IPY_Account* GetInterface();

private:
    const tagDSAccount* m_Account = nullptr;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
