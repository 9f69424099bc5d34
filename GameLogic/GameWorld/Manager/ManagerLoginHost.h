#pragma once
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"

// The login host over a world manager: its player registry and the gate the first login opens.
// What a real-time backup does is the installer's business.
class ManagerLoginHost : public IPlayerLoginHost {
public:
    explicit ManagerLoginHost(GameWorldManager* manager) : m_Manager(manager) {}

    void SetFirstPlayerLogin() override { m_Manager->SetFirstPlayerLogin(true); }
    bool RegistPlayer(Player* player) override { return m_Manager->GetPlayerManager()->RegistPlayer(player); }
    void RegistFBPlayer(Player* player) override { m_Manager->GetPlayerManager()->RegistFBPlayer(player); }
    Player* FindPlayerByID(int id) override { return m_Manager->GetPlayerManager()->FindPlayerByID(id); }
    Player* FindPlayerByName(const std::string& name) override {
        return m_Manager->GetPlayerManager()->FindPlayerByName(name);
    }
    Player* FindPlayerByAccID(const std::string& accID) override {
        return m_Manager->GetPlayerManager()->FindPlayerByAccID(accID);
    }
    void DeletePlayerByIndex(int index) override { m_Manager->GetPlayerManager()->DeletePlayerByIndex(index); }

protected:
    GameWorldManager* m_Manager;
};
