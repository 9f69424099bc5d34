/*
 * Builds and steps the three controllers of one world copy. Init creates the NPC, player and
 * ground-item controllers, gives each the copy index and hands them to the manager's list. Process
 * runs once per frame for the current copy: the player controller always runs, while NPCs and
 * ground items run only when the copy has someone or something active.
 */
#include "GameLogic/Logic/GameControler.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Logic/CopyControlers.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/Binding/Profile.h"
#include "Platform/ServerLog.h"

void GameControler::Init(int worldIndex, GameControlerManager* manager) {
    m_WorldIndex = worldIndex;
    m_NPCControler = new NPCControler();
    m_PlayerControler = new PlayerControler();
    m_MapItemControler = new MapItemControler();
    // The braced list fixes the order in which the three controllers reach the manager's list:
    // NPC, player, then ground item.
    for (IGameControler* controler :
         {static_cast<IGameControler*>(m_NPCControler), static_cast<IGameControler*>(m_PlayerControler),
          static_cast<IGameControler*>(m_MapItemControler)}) {
        controler->SetWorldIndex(worldIndex);
        manager->AddControler(controler);
    }
}

void GameControler::Process(uint32_t tick) {
    // Process depends on Init having run, and a null controller stops the whole step before
    // anything runs.
    if (m_NPCControler == nullptr) {
        LogError("GameControler::Process m_NPCControler == NULL");
        return;
    }
    if (m_MapItemControler == nullptr) {
        LogError("GameControler::Process m_MapItemControler == NULL");
        return;
    }
    if (m_PlayerControler == nullptr) {
        LogError("GameControler::Process m_PlayerControler == NULL");
        return;
    }
    // Function-local statics, so each section name string is built once rather than on every
    // frame.
    static const std::string kPlayerSection = "m_PlayerControler";
    static const std::string kNPCSection = "m_NPCControler";
    static const std::string kMapItemSection = "m_MapItemControler";
    static const std::string kRefreshPointSection = "NPCControler::RunNPCRefreshPoint";
    {
        ProfileSection section(kPlayerSection);
        m_PlayerControler->OnProcess(tick);
    }
    // The player step runs before this lookup, so a missing copy still had its players processed.
    GameWorld* world = GetGameWorldManager()->GetGameWorldByIndex(m_WorldIndex);
    if (world == nullptr) {
        LogError("GameControler::Process curGameWorld == NULL");
        return;
    }
    NPCManager* npcs = world->GetNPCManager();
    // A copy with no players and no active, boss or summoned NPCs skips both the NPC and the
    // ground-item step.
    if (world->GetMapCopyPlayerManager()->GetPlayerCount() > 0 || npcs->GetActiveNPCCount() > 0 ||
        npcs->GetBossCount() > 0 || npcs->GetSummonNPCCount() > 0) {
        {
            ProfileSection section(kNPCSection);
            m_NPCControler->OnProcess(tick);
        }
        ProfileSection section(kMapItemSection);
        m_MapItemControler->OnProcess(tick);
    }
    // The refresh-point script runs on its own tick, even in a copy whose NPC step was skipped.
    if (m_NPCControler->IsTickDue(NPCControler::RefreshPointTick, tick)) {
        ProfileSection section(kRefreshPointSection);
        GetClientScriptLoader()->RunNPCRefreshBackgroundScript("NPCRefreshControler",
                                                               static_cast<int32_t>(tick));
    }
}
