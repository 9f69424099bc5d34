#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameWorldManager;
class Player;
class BackupJournal;

// The console's close test: refused while a player is online on a live GameServer link; a close
// asked for by the map manager is then dropped (its flag lowered) and must be asked again.
bool CloseQuery(GameWorldManager& manager, bool linkUp);

// The header type of a ".mdat" file's save data.
constexpr uint8_t kSaveTypeSave = 80;

// A player's save data with its header, as written to its ".mdat" file.
using PlayerSaveDataFunc = std::function<std::string(Player& player)>;

// Writes every registered player (owner-only files) to "<exe folder>/save/<process>_Save/<id>_<name>.mdat". A
// file that cannot be written is logged (with the system's reason) and the other players are still saved;
// answers the files written, and in notSaved the players that were not.
int SaveAllPlayerData(GameWorldManager& manager, const std::string& exeDir, const std::string& processName,
                      const PlayerSaveDataFunc& saveData, int* notSaved = nullptr,
                      std::vector<int>* savedIDs = nullptr);

// The same files for the data kept for the next start (BackupJournal: players whose save did not
// leave), in the save form. A player saved online is left out: that session is the newer data.
int SaveKeptPlayerData(const BackupJournal& kept, const std::vector<int>& savedOnline,
                       const std::string& exeDir, const std::string& processName, int* notSaved = nullptr);

// The name part of a save file: bytes that would leave the folder or name no file become "_".
std::string SaveFileNamePart(const std::string& playerName);
