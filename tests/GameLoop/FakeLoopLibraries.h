#pragma once
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "Platform/Interfaces/INetCore.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace MMORPG {
class MMORPGPacket;
}

// The network library's queues and the step's other libraries as the game-loop tests see them:
// every call leaves a line in Events.
class FakeLoopLibraries final : public IGameLogicLibraries, public IMapServerNetProxy {
public:
    FakeLoopLibraries();
    ~FakeLoopLibraries() override;

    // Queue contents.
    void AddRecv(uint8_t kind, uint16_t playerIndex);
    void AddRelay(uint32_t sessionID);
    void AddSystem(uint8_t type);
    std::vector<std::string> Events;
    // Every record sent, by SendPacket or in an envelope, in order, routing aside.
    struct SentPacket {
        uint32_t SessionID;
        uint16_t PlayerIndex;
        uint8_t Kind;
        std::string Bytes;
    };
    std::vector<SentPacket> Sent;
    // The bytes of every SendPacket of kind 2 (towards the DataServer side).
    std::vector<std::string> DataServerSends;
    // Calls of the library's single and batch envelope sends.
    int SingleSends = 0;
    int BatchSends = 0;
    int HeldPackets = 0;
    bool SharedDataLoaded = false;
    size_t RecvLeft() const { return m_Recv.size(); }
    size_t RelayLeft() const { return m_Relay.size(); }

    // IGameLogicLibraries
    IMapServerNetProxy* GetNetProxy() override { return this; }
    void ProcessTimers(uint32_t) override { Events.push_back("timers"); }
    bool IsSharedDataLoaded() override { return SharedDataLoaded; }
    void InitGameData() override { Events.push_back("game data init"); }
    void StartGameData() override { Events.push_back("game data start"); }
    void ReleaseGameData() override { Events.push_back("game data release"); }
    void InitPyData() override { Events.push_back("py data init"); }
    void AddPyData(const char*, int length) override { Events.push_back("py data " + std::to_string(length)); }
    void RunScriptFrames(int32_t value, int32_t playerCount, int32_t npcCount, int32_t itemCount) override;
    void PushPlayerPacket(Player* player, MMORPG::MMORPGPacket* packet) override;

    // IMapServerNetProxy
    void SendPacket(uint8_t routeB, uint8_t routeA, uint32_t sessionID, uint16_t playerIndex, uint8_t type,
                    const char* data, int length) override;
    void SendServerPacket(const char* data, int length) override { Record(0, 0xFFFF, 0, data, length); }
    MMORPG::MMORPGPacket* PopRecvPacket() override;
    int GetServerPacketsPerSec() override { return 0; }
    int GetClientPacketsPerSec() override { return 0; }
    bool PopSystemPacket(MMORPG::MMORPGPacket* packet) override;
    void ReturnPacket(MMORPG::MMORPGPacket* packet) override;
    bool HasSystemPacket() override { return !m_System.empty(); }
    void ForwardPlayerPacket(MMORPG::MMORPGPacket*) override {}
    int GetRecvPacketCount() override { return 0; }
    bool PopRelayPacket(MMORPG::MMORPGPacket* packet) override;
    bool SendPlayerPacket(MMORPG::MMORPGPacket* packet) override;
    void SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) override;
    // A frame's end is its number; every frame meets the fate a test sets (written at once unless told).
    bool SendPlayerPacketAt(MMORPG::MMORPGPacket* packet, uint64_t* end) override {
        if (end != nullptr)
            *end = static_cast<uint64_t>(SingleSends) + 1;
        return SendPlayerPacket(packet);
    }
    NetSendFate GetSendFate(uint64_t) override { return Fate; }
    NetSendFate Fate = NetSendFate::Written;
    // Whether the frames are held back from the socket now, and how often a hold began.
    void HoldWrites(bool held) override {
        if (held && !WritesHeld)
            ++Holds;
        WritesHeld = held;
    }
    bool WritesHeld = false;
    int Holds = 0;
    int HasRelayPacket() override { return static_cast<int>(m_Relay.size()); }
    MMORPG::MMORPGPacket* NewPacket() override;
    void FreePacket(MMORPG::MMORPGPacket* packet) override;
    int GetPacketCount() override { return HeldPackets; }
    int GetPacketPeak() override { return HeldPackets; }

private:
    void Record(uint32_t sessionID, uint16_t playerIndex, uint8_t type, const char* data, int length);

    std::deque<MMORPG::MMORPGPacket*> m_Recv;
    std::deque<uint32_t> m_Relay;
    std::deque<uint8_t> m_System;
};
