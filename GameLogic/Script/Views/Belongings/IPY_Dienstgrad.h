#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Belongings/IPY_Dienstgrad_methods.h"

class CDienstgrad;
class CPlayerDienstgradManager;

// Script view of one title of a player.
class IPY_Dienstgrad : public ScriptViewBase {
public:
    IPY_Dienstgrad_METHODS;
    void Bind(CDienstgrad* title, ScriptTarget& target) { m_Instance.Bind(title, target); }

private:
    ScriptRef<CDienstgrad> m_Instance;
};

// Script view of a player's titles.
class IPY_DienstgradManager : public ScriptViewBase {
public:
    IPY_DienstgradManager_METHODS;
    // The creation-time text of the title at a list position; None when there is none.
    virtual const char* AtCreateTime(int index);
    void Bind(CPlayerDienstgradManager* titles, ScriptTarget& target) { m_Instance.Bind(titles, target); }

private:
    ScriptRef<CPlayerDienstgradManager> m_Instance;
};
