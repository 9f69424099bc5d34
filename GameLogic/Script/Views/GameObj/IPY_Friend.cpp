/*
 * Makes and binds the script view of one friend-list entry. SetInstance rebinds the view through a
 * handle and anchor instead.
 */
#include "GameLogic/Script/Views/GameObj/IPY_Friend.h"

#include "GameLogic/GameWorld/Player/Friend.h"

IPY_Friend* Friend::GetInterface() {
    return m_Interface.Get<IPY_Friend>([this](IPY_Friend& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Friend::SetInstance(Friend* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }
