#pragma once
#include "ShareDefine/AList.h"

class GameWorldManager;

// Root of the world: owns the world managers and names the current one.
class GameWorldUniverse {
public:
    GameWorldUniverse();
    ~GameWorldUniverse();
    GameWorldUniverse(const GameWorldUniverse&) = delete;
    GameWorldUniverse& operator=(const GameWorldUniverse&) = delete;

    // Makes a manager, keeps it, then binds its libraries (which may end the process).
    GameWorldManager* NewGameWorldManager();
    void SetCurGameWorldManager(GameWorldManager* manager) { m_Current = manager; }
    GameWorldManager* GetCurGameWorldManager() const { return m_Current; }
    int GetGameWorldManagerCount() const { return m_Managers.Count(); }

private:
    AList<GameWorldManager> m_Managers;
    GameWorldManager* m_Current = nullptr;
};

GameWorldUniverse* GetGameWorldUniverse();
