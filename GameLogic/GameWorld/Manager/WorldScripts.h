#pragma once
#include <string>

// The script queues the world feeds (the client script loader's initialisation and game-system queues).
namespace WorldScripts {
void RunInitBackgroundScript(const std::string& className, int value);
void RunGameSysScript(const std::string& className, int value);
// A game-system class that leads to saves: it runs even after an earlier call of it failed.
void RunSaveScript(const std::string& className, int value);
// The console's reload of every script with its list of classes to run afterwards.
void RequestReloadAll();
// The tuning keys of this process's settings row, applied again as after Start.
void ApplyServerSettings();
} // namespace WorldScripts
