/*
 * TradeList::GetInterface returns its view, bound to this list and its script target through the
 * callback; SetInstance rebinds the view by handle and anchor.
 */
#include "GameLogic/Script/Views/GameObj/IPY_TradeList.h"

#include "GameLogic/GameWorld/Player/TradeList.h"

IPY_TradeList* TradeList::GetInterface() {
    return m_Interface.Get<IPY_TradeList>([this](IPY_TradeList& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_TradeList::SetInstance(TradeList* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
