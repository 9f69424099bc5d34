/*
 * Finds a controller's copy by its stored index and asks the tick manager whether a tick is due.
 */
#include "GameLogic/Logic/IGameControler.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"

GameWorld* IGameControler::GetGameWorld() const {
    return GetGameWorldManager()->GetGameWorldByIndex(m_WorldIndex);
}

bool IGameControler::IsTickDue(int tickType, uint32_t now) {
    TickObj* tick = m_Ticks.GetTick(tickType);
    return tick != nullptr && tick->IsDue(now);
}
