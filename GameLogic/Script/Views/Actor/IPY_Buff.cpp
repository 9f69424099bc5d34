/*
 * Binds buffs and buff categories to their script views and carries out the views' calls.
 * GetInterface gives the object's view holder a binder through its script target, and SetInstance
 * rebinds a view to a handle from a script. Each call records its name and checks the binding
 * first, so an expired object throws instead of being reached.
 */
#include "GameLogic/Script/Views/Actor/IPY_Buff.h"

#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

IPY_Buff* CBuff::GetInterface() {
    return m_Interface.Get<IPY_Buff>([this](IPY_Buff& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_BuffStateManager* CBuffStateManager::GetInterface() {
    return m_Interface.Get<IPY_BuffStateManager>(
        [this](IPY_BuffStateManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Buff::SetInstance(CBuff* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// An unbound view answers None without a complaint; a buff whose skill id the shared data lacks
// has no skill data, which is a script error.
IPY_VornSkill* IPY_Buff::GetSkill() {
    if (!m_Instance)
        return nullptr;
    IPY_GUARD("IPY_Buff::GetSkill", m_Instance);
    RecordScriptCall("IPY_Buff::GetSkill");
    IPY_CHECK(m_Instance->GetSkill());
    return m_Instance->GetSkill();
}

void IPY_BuffStateManager::SetInstance(CBuffStateManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

IPY_Buff* IPY_BuffStateManager::AddBuff(int skillID, int calcStartTick, int shown, int notify) {
    IPY_GUARD("IPY_BuffStateManager::AddBuff", m_Instance);
    // The script's int flags become bools through != 0, and the start tick is reinterpreted as
    // unsigned, so -1 reaches the manager as 4294967295.
    CBuff* buff = m_Instance->AddBuff(skillID, static_cast<uint32_t>(calcStartTick), shown != 0, notify != 0);
    return buff ? buff->GetInterface() : nullptr;
}

IPY_Buff* IPY_BuffStateManager::AddBuffEx(int skillID, int calcStartTick, bool shown) {
    IPY_GUARD("IPY_BuffStateManager::AddBuffEx", m_Instance);
    CBuff* buff = m_Instance->AddBuffEx(skillID, static_cast<uint32_t>(calcStartTick), shown);
    return buff ? buff->GetInterface() : nullptr;
}

bool IPY_BuffStateManager::AddEffect(IPY_VornEffect* effect, int plusValue, int fromSkillID, int ownerID,
                                     int ownerType) {
    IPY_GUARD("IPY_BuffStateManager::AddEffect", m_Instance);
    // The guard runs before this check, so a stale view throws even with no effect passed. With a
    // live view, a null effect just answers false.
    if (!effect)
        return false;
    return m_Instance->AddEffect(effect, plusValue, fromSkillID, ownerID, ownerType) != 0;
}
