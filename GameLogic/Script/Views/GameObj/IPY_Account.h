#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_Account_methods.h"

class CAccount;

// The account view a player hands out; the scripts never make one themselves.
class IPY_Account : public ScriptViewBase {
public:
    IPY_Account() = default;
    ~IPY_Account() override = default;

    IPY_Account_METHODS;

    void Bind(CAccount* account, ScriptTarget& target) { m_Instance.Bind(account, target); }

private:
    ScriptRef<CAccount> m_Instance;
};
