/*
 * Makes and binds the quiz-state script view. SetInstance rebinds it to a handle and anchor
 * instead of the object's script target.
 */
#include "GameLogic/Script/Views/GameObj/IPY_PlayerExam.h"

#include "GameLogic/GameWorld/Player/PlayerExam.h"

IPY_PlayerExam* PlayerExam::GetInterface() {
    return m_Interface.Get<IPY_PlayerExam>([this](IPY_PlayerExam& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_PlayerExam::SetInstance(PlayerExam* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
