#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/NPC/IPY_Truck.h"

// None, or an empty view, takes the player's truck away.
void IPY_Player::SetTruck(IPY_Truck* truck) {
    IPY_GUARD("IPY_Player::SetTruck", m_Instance);
    m_Instance->SetTruck(truck != nullptr ? truck->GetInstance() : nullptr);
}
