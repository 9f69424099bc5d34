#pragma once
#include "Platform/Interfaces/IGameData.h"

// The server's side of the shared-data library. LoadZoneSharedTables binds every export; on a failure
// it logs, unloads the library and answers false. The forwarding functions answer null (or do
// nothing) while their export is unbound.

bool LoadZoneSharedTables();
// Forgets the bound exports and frees the library.
void UnloadZoneSharedTables();

IGameData* GameData_GetGameDataPtr();
void GameData_ReleaseGameDataPtr();
bool GameData_RegPyInterface();
IZoneSharedTables* GameData_GetZoneSharedTables();
void GameData_FreeZoneSharedTables();
void GameData_ShareLock();
void GameData_ReleaseShareLock();
void GameData_WaitForShareLock();
IMapFileLoader* GameData_GetMapFileLoader();
