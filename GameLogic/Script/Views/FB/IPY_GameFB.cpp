/*
 * Binds instance state and billboard rows to their script views. GetInterface ties each object's
 * own view through its script target, and SetInstance rebinds a view to a handle from a script,
 * leaving it unbound if the handle is stale.
 */
#include "GameLogic/Script/Views/FB/IPY_GameFB.h"

#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/FB/GameFBBillBoard.h"

IPY_GameFB* GameFB::GetInterface() {
    return m_Interface.Get<IPY_GameFB>([this](IPY_GameFB& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_GameFBBillBoard* GameFBBillBoard::GetInterface() {
    return m_Interface.Get<IPY_GameFBBillBoard>(
        [this](IPY_GameFBBillBoard& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_GameFB::SetInstance(GameFB* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_GameFBBillBoard::SetInstance(GameFBBillBoard* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
