/*
 * Binds a player's titles to script views and answers position queries on the title list. Each
 * query is guarded, so a stale view throws before the list is touched.
 */
#include "GameLogic/Script/Views/Belongings/IPY_Dienstgrad.h"

#include "GameLogic/GameWorld/Player/PlayerDienstgrad.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

IPY_Dienstgrad* CDienstgrad::GetInterface() {
    return m_Interface.Get<IPY_Dienstgrad>([this](IPY_Dienstgrad& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_DienstgradManager* CPlayerDienstgradManager::GetInterface() {
    return m_Interface.Get<IPY_DienstgradManager>(
        [this](IPY_DienstgradManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Dienstgrad::SetInstance(CDienstgrad* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_DienstgradManager::SetInstance(CPlayerDienstgradManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

int IPY_DienstgradManager::AtGradID(int index) {
    // A view whose manager expired throws here, so no position is ever looked up on a stale list.
    IPY_GUARD("IPY_DienstgradManager::AtGradID", m_Instance);
    // At gives null for a position with no title, and that reads as grade id 0.
    const CDienstgrad* title = m_Instance->At(index);
    return title ? static_cast<int>(title->GetGradID()) : 0;
}

const char* IPY_DienstgradManager::AtCreateTime(int index) {
    IPY_GUARD("IPY_DienstgradManager::AtCreateTime", m_Instance);
    const CDienstgrad* title = m_Instance->At(index);
    return title ? title->GetCreateTimeStr().c_str() : nullptr;
}
