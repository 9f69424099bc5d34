#pragma once

class GameWorldManager;

// Lets the game objects reach the world, the shared data and the scripts through this manager.
void InstallWorldObjEnv(GameWorldManager* manager);
