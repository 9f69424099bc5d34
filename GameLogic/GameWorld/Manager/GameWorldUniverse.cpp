/*
 * Holds the process-wide universe as a function-local static made on first call; it keeps every
 * manager NewGameWorldManager makes and a pointer to the current one, cleared before the list.
 */
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"

GameWorldUniverse::GameWorldUniverse() : m_Managers(true, 10) {}

GameWorldUniverse::~GameWorldUniverse() {
    m_Current = nullptr;
    m_Managers.Clear();
}

GameWorldManager* GameWorldUniverse::NewGameWorldManager() {
    auto* manager = new GameWorldManager();
    m_Managers.Add(manager);
    manager->BindLibraries();
    return manager;
}

GameWorldUniverse* GetGameWorldUniverse() {
    static GameWorldUniverse universe;
    return &universe;
}
