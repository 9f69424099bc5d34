#pragma once
#include <string>

class Player;

// What a player reading its save blob needs of the world manager: the player registry (its indexes
// by id, name and account, and its world copies), the idle gate that the first login opens, and the
// real-time backup. The world manager installs its own; without one nothing is registered or found.
// Tests install their own.
class IPlayerLoginHost {
public:
    virtual ~IPlayerLoginHost() = default;
    virtual void SetFirstPlayerLogin() = 0;
    // False when the player is not registered: an online holder of its keys could not leave.
    virtual bool RegistPlayer(Player* player) = 0;
    virtual void RegistFBPlayer(Player* player) = 0;
    virtual Player* FindPlayerByID(int id) = 0;
    virtual Player* FindPlayerByName(const std::string& name) = 0;
    virtual Player* FindPlayerByAccID(const std::string& accID) = 0;
    virtual void RunRealTimeBackup() = 0;
    // One registered player's save body, compressed, into the named file (the backup controller's).
    virtual void RealTimeBackupSinglePlayer(const std::string& /*fileName*/, int /*playerID*/) {}
    // Takes the player at that pool index out of the registry and back to the pool.
    virtual void DeletePlayerByIndex(int /*index*/) {}
};

// null restores the host that registers nothing.
void SetPlayerLoginHost(IPlayerLoginHost* host);
IPlayerLoginHost& GetPlayerLoginHost();
