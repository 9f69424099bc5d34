#pragma once
// An actor whose sight notify goes to fake viewers that record what they receive, and the shared
// game data of the fixture set.
#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/World/SightPeers.h"

#include <cstdint>
#include <string>
#include <vector>

class FakeViewer final : public IPlayerObj {
public:
    GameObj* GetObj() override { return nullptr; }
    void SendToClient(const uint8_t* data, uint32_t length) override {
        Received.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void GetAreaInfoData(std::string&) override {}
    void MoveFail() override {}
    bool GetInitOK() override { return true; }
    void PackTeamMemberHPMP(std::string&) override {}
    void PackTeamMemberPos(std::string&) override {}
    uint32_t GetVIPLv() override { return 0; }
    void SetTeam(Team*) override {}

    std::vector<std::string> Received;
};

class TestActor final : public Actor {
public:
    explicit TestActor(int id, int objType = 2) : m_ObjType(objType) { SetID(id); }
    bool IsEmpty() override { return GetID() == 0; }
    bool IsMoving() override { return false; }
    int GetGameObjType() override { return m_ObjType; }
    // The players that see the actor receive it, as a concrete class would send it.
    void NotifyAll(const uint8_t* data, int length, bool, int) override {
        for (int i = 0; i < GetWatcherCount(); ++i)
            GetWatcherAt(i)->SendToClient(data, static_cast<uint32_t>(length));
    }
    void AddViewer(uint32_t playerID, FakeViewer& viewer) { GetWatchers().AddEx(playerID, &viewer); }
    // The actor's own client and its skill-deleted notice, recorded for every object type.
    void SendToOwnClient(const char* data, int length) override { OwnClient.emplace_back(data, length); }
    void OnSkillDeleted(int skillID) override { DeletedSkills.push_back(skillID); }

    std::vector<std::string> OwnClient;
    std::vector<int> DeletedSkills;

private:
    int m_ObjType;
};

// Loads the fixture tables once and installs the game-data root for the actors.
void UseFixtureGameData();

// "06 05 02" -> bytes.
std::string Bytes(const std::string& hex);
