#pragma once

// What the world asks of the game loop that steps it. The loop's layer installs itself on the
// manager (GameWorldManager::SetWorldLogic); a world without one, as in a test of the world alone,
// asks nobody.
class IWorldLogic {
public:
    virtual ~IWorldLogic() = default;
    // One controller per copy, made whenever the copies are.
    virtual void CreateGameWorldControlers(int copyCount) = 0;
    // The balance server took the map: the login controller may report it prepared.
    virtual void OnMapServerPrepared() = 0;
    // Whatever was registered with the GameServer went with the link.
    virtual void OnGameServerLinkLost() = 0;
    // The last player left.
    virtual void RunRealTimeBackup() = 0;
    // Another player left while some stay.
    virtual void OnPlayerLeft(int playerID) = 0;
    virtual int GetLineID() const = 0;
};
