/*
 * Makes and binds the escort-truck view and the view of the trucks of every copy. A truck view
 * binds itself first, then the summon and NPC levels, so all three references name the same truck;
 * SetTruckInstance passes one handle down the same chain.
 */
#include "GameLogic/Script/Views/NPC/IPY_Truck.h"

#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

// The truck's view maker lives here, with the view, so the world libraries need no view code.
IPY_Truck* Truck::GetInterface() {
    // The callback binds the view it is handed to this truck and its script target.
    return m_TruckInterface.Get<IPY_Truck>([this](IPY_Truck& view) { view.Bind(this, GetScriptTarget()); });
}

IPY_AllFbNPCManager* AllFbNPCManager::GetInterface() {
    return m_Interface.Get<IPY_AllFbNPCManager>(
        [this](IPY_AllFbNPCManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Truck::Bind(Truck* truck, ScriptTarget& target) {
    m_TruckInstance.Bind(truck, target);
    IPY_SummonNPC::Bind(truck, target);
}

void IPY_Truck::SetTruckInstance(Truck* handle, ScriptAnchor* anchor) {
    m_TruckInstance.BindHandle(handle, anchor);
    IPY_SummonNPC::SetSummonInstance(handle, anchor);
}

Truck* IPY_Truck::GetInstance() { return m_TruckInstance.Get(); }

void IPY_AllFbNPCManager::SetInstance(AllFbNPCManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
