/*
 * Records what the controllers would be told: Init stores the backup path, and Stop drops the copy
 * count and clears the world.
 */
#include "GameLogic/StandIns/CGameLogic.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"

void CGameLogic::InitGameControlers(const std::string& backupPath) {
    m_ServerControlers = true;
    m_BackupPath = backupPath;
}

void CGameLogic::StopGameControlers() {
    m_CopyControlers = 0;
    GetGameWorldManager()->Clear();
}

int CGameLogic::Process(int) { return 1; }
