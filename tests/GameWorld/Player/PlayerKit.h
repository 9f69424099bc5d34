#pragma once
// Players from a pool on one map, linked to a network library stand-in that keeps every envelope
// they send.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/AAutoQueue.h"
#include "ShareDefine/Counters.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "tests/GameWorld/Player/ItemKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What left the server: the routing header, the send flag and the payload of one envelope.
struct SentEnvelope {
    uint32_t SessionID = 0;
    uint16_t PlayerIndex = 0;
    uint8_t Kind = 0;
    uint8_t SendFlag = 0;
    std::string Payload;
};

class FakePacketQueue final : public IMMORPGPacketQueue {
public:
    ~FakePacketQueue();
    bool Pop(MMORPG::MMORPGPacket* packet) override;
    void Push(MMORPG::MMORPGPacket* packet) override { m_Packets.push_back(packet); }
    int Count() override { return static_cast<int>(m_Packets.size()); }

private:
    std::deque<MMORPG::MMORPGPacket*> m_Packets;
};

class FakeNet final : public IPlayerNetLink, public IMapServerNetProxy {
public:
    FakeNet() { SetPlayerNetLink(this); }
    ~FakeNet() override { SetPlayerNetLink(nullptr); }

    // The link.
    IMapServerNetProxy* GetNetProxy() override { return this; }
    IMMORPGPacketQueue* NewPacketQueue() override;
    void FreePacketQueue(IMMORPGPacketQueue* queue) override;
    CNetTraffic* GetNetTraffic() override { return &Traffic; }

    // The proxy: envelopes and the player send queue; the rest is never reached by a player.
    MMORPG::MMORPGPacket* NewPacket() override { return new MMORPG::MMORPGPacket(); }
    void FreePacket(MMORPG::MMORPGPacket* packet) override {
        ++Freed;
        delete packet;
    }
    bool SendPlayerPacket(MMORPG::MMORPGPacket* packet) override;
    void SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) override;
    // Every frame is written at once; its end is its number.
    bool SendPlayerPacketAt(MMORPG::MMORPGPacket* packet, uint64_t* end) override {
        if (end != nullptr)
            *end = Sent.size() + 1;
        return SendPlayerPacket(packet);
    }
    NetSendFate GetSendFate(uint64_t) override { return NetSendFate::Written; }
    void HoldWrites(bool) override {}
    void SendPacket(uint8_t, uint8_t, uint32_t sessionID, uint16_t playerIndex, uint8_t kind, const char* data,
                    int length) override {
        Routed.push_back({sessionID, playerIndex, kind, 0, std::string(data, data ? static_cast<size_t>(length) : 0)});
    }
    void SendServerPacket(const char* data, int length) override {
        ServerPackets.emplace_back(data, data ? static_cast<size_t>(length) : 0);
    }
    MMORPG::MMORPGPacket* PopRecvPacket() override { return nullptr; }
    int GetServerPacketsPerSec() override { return 0; }
    int GetClientPacketsPerSec() override { return 0; }
    bool PopSystemPacket(MMORPG::MMORPGPacket*) override { return false; }
    void ReturnPacket(MMORPG::MMORPGPacket* packet) override { delete packet; }
    bool HasSystemPacket() override { return false; }
    void ForwardPlayerPacket(MMORPG::MMORPGPacket* packet) override { delete packet; }
    int GetRecvPacketCount() override { return 0; }
    bool PopRelayPacket(MMORPG::MMORPGPacket*) override { return false; }
    int HasRelayPacket() override { return 0; }
    int GetPacketCount() override { return 0; }
    int GetPacketPeak() override { return 0; }

    // The size of every batch handed over by SendPlayerPackets, in order.
    std::vector<int> Batches;

    // Envelopes sent to the player with that index in the GameServer.
    std::vector<SentEnvelope> SentTo(uint16_t playerIndex) const;

    std::vector<SentEnvelope> Sent;
    // Envelopes of the whole server (SendPacket) and bare server records (SendServerPacket).
    std::vector<SentEnvelope> Routed;
    std::vector<std::string> ServerPackets;
    int Freed = 0;
    int QueuesMade = 0;
    int QueuesFreed = 0;
    CNetTraffic Traffic;

private:
    std::vector<std::unique_ptr<FakePacketQueue>> m_Queues;
};

// The player registry as the save blob reader reaches it: indexes by id, name and account that tests
// may also fill directly, and what the reader asked for.
class FakeLoginHost final : public IPlayerLoginHost {
public:
    FakeLoginHost() { SetPlayerLoginHost(this); }
    ~FakeLoginHost() override { SetPlayerLoginHost(nullptr); }

    void SetFirstPlayerLogin() override { FirstPlayerLogin = true; }
    bool RegistPlayer(Player* player) override;
    void RegistFBPlayer(Player* player) override { FBRegistered.push_back(player); }
    Player* FindPlayerByID(int id) override { return Find(ByID, id); }
    Player* FindPlayerByName(const std::string& name) override { return Find(ByName, name); }
    Player* FindPlayerByAccID(const std::string& accID) override { return Find(ByAccID, accID); }
    void RunRealTimeBackup() override { ++BackupRequests; }

    // What a registration saw: the keys it was made under.
    struct Registration {
        Player* Who;
        int ID;
        std::string Name;
        std::string AccID;
    };
    bool FirstPlayerLogin = false;
    int BackupRequests = 0;
    std::vector<Registration> Registered;
    std::vector<Player*> FBRegistered;
    std::map<int, Player*> ByID;
    std::map<std::string, Player*> ByName;
    std::map<std::string, Player*> ByAccID;

private:
    template <class K> static Player* Find(const std::map<K, Player*>& index, const K& key) {
        auto it = index.find(key);
        return it == index.end() ? nullptr : it->second;
    }
};

// A 100 x 100 map with one world copy and a pool of players standing on it. A player at pool index
// i has the GameServer index 500 + i and the session 1000 + i.
class PlayerScene {
public:
    explicit PlayerScene(int width = 100, int height = 100);
    ~PlayerScene();

    // A pooled player logged in with that id, standing at (x, y) and listed in the pool by index.
    Player* Login(int id, int x, int y, const std::string& name = "");
    // Back to the pool, cleared.
    void Logout(Player* player);
    // Every player of the scene sees the others in its sight radius.
    void RefreshSights();

    // First made, last gone: the item pool outlives every player's slots.
    KitItemEnv Items;
    FakeNet Net;
    FakeLoginHost Host;
    KitEnv Env;
    KitMapData Data;
    std::unique_ptr<KitWorld> World;
    AAutoQueue<Player> Pool;
    std::vector<Player*> Online;
};
