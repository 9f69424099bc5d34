#pragma once

class GameWorldManager;

// Lets the game objects reach the world, the shared data and the scripts through this manager, and
// the players' save blob reader its player registry.
void InstallWorldObjEnv(GameWorldManager* manager);
