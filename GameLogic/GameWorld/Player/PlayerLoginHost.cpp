/*
 * Keeps the process-wide login host behind one pointer that is never null. Until
 * SetPlayerLoginHost installs another host, a built-in one accepts every registration and finds no
 * one; passing null restores it.
 */
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"

namespace {
class NoLoginHost final : public IPlayerLoginHost {
public:
    void SetFirstPlayerLogin() override {}
    bool RegistPlayer(Player*) override { return true; }
    void RegistFBPlayer(Player*) override {}
    Player* FindPlayerByID(int) override { return nullptr; }
    Player* FindPlayerByName(const std::string&) override { return nullptr; }
    Player* FindPlayerByAccID(const std::string&) override { return nullptr; }
    void RunRealTimeBackup() override {}
};

NoLoginHost g_NoHost;
IPlayerLoginHost* g_Host = &g_NoHost;
} // namespace

void SetPlayerLoginHost(IPlayerLoginHost* host) {
    g_Host = host ? host : &g_NoHost;
}

IPlayerLoginHost& GetPlayerLoginHost() {
    return *g_Host;
}
