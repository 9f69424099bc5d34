/*
 * Binds a pet compensation entry to its script view, either by the entry itself or by a handle a
 * script passes back.
 */
#include "GameLogic/Script/Views/Belongings/IPY_PetExpiation.h"

#include "GameLogic/GameWorld/Player/PetExpiation.h"

IPY_PetExpiation* PetExpiation::GetInterface() {
    return m_Interface.Get<IPY_PetExpiation>(
        [this](IPY_PetExpiation& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_PetExpiation::SetInstance(PetExpiation* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
