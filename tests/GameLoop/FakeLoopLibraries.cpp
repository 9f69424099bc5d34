/*
 * Implements the fake network and game-logic libraries that the loop tests drive. Received, relay
 * and system packets wait in three queues: tests fill them through AddRecv, AddRelay and
 * AddSystem, and the loop drains them through the Pop methods. Every send goes through Record,
 * which copies the bytes into Sent and, for kind 2, also into DataServerSends. The fake deletes
 * every envelope it is handed through a send, push, return or free. The destructor deletes
 * received packets that were never popped.
 */
#include "tests/GameLoop/FakeLoopLibraries.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/TextHelpers.h"

#include <utility>

FakeLoopLibraries::FakeLoopLibraries() = default;

FakeLoopLibraries::~FakeLoopLibraries() {
    // Only packets still in the queue are deleted here. Once PopRecvPacket hands a packet out, the
    // caller holds it until it comes back through PushPlayerPacket, ReturnPacket, FreePacket or a
    // send, each of which deletes it.
    for (MMORPG::MMORPGPacket* packet : m_Recv)
        delete packet;
}

void FakeLoopLibraries::AddRecv(uint8_t kind, uint16_t playerIndex) {
    auto* packet = new MMORPG::MMORPGPacket();
    packet->SetType(kind);
    packet->SetPlayerIndex(playerIndex);
    m_Recv.push_back(packet);
}

void FakeLoopLibraries::AddRelay(uint32_t sessionID) {
    m_Relay.push_back(sessionID);
}
void FakeLoopLibraries::AddSystem(uint8_t type) {
    m_System.push_back(type);
}

void FakeLoopLibraries::RunScriptFrames(int32_t value, int32_t playerCount, int32_t npcCount,
                                        int32_t itemCount) {
    // The copy index is read from the world manager at call time, so the line records which copy
    // was current while that frame's scripts ran.
    Events.push_back(FormatText("scripts copy=%d value=%d players=%d npcs=%d items=%d",
                                GetGameWorldManager()->GetCurGameWorldIndex(), value, playerCount, npcCount,
                                itemCount));
}

void FakeLoopLibraries::PushPlayerPacket(Player*, MMORPG::MMORPGPacket* packet) {
    Events.push_back(FormatText("push %d", packet->PlayerIndex()));
    delete packet;
}

void FakeLoopLibraries::SendPacket(uint8_t, uint8_t, uint32_t sessionID, uint16_t playerIndex, uint8_t type,
                                   const char* data, int length) {
    Events.push_back(FormatText("relay %u", sessionID));
    Record(sessionID, playerIndex, type, data, length);
}

void FakeLoopLibraries::Record(uint32_t sessionID, uint16_t playerIndex, uint8_t type, const char* data,
                               int length) {
    std::string bytes;
    // Null data or a length of zero or less records empty bytes instead of reading from data.
    // FrameStep's refused record, sent with null and -1, lands in Sent this way.
    if (data != nullptr && length > 0)
        bytes.assign(data, static_cast<size_t>(length));
    // Kind 2 records are also kept apart, so tests can read the DataServer-bound bytes without
    // filtering Sent.
    if (type == 2)
        DataServerSends.push_back(bytes);
    Sent.push_back({sessionID, playerIndex, type, std::move(bytes)});
}

// The library owns an envelope once it is sent.
bool FakeLoopLibraries::SendPlayerPacket(MMORPG::MMORPGPacket* packet) {
    // SendPlayerPacketAt stores SingleSends + 1 as the frame end before it calls here. Each
    // frame's number therefore equals this counter after its own send; for example, the first send
    // is frame 1.
    ++SingleSends;
    Record(packet->SessionID(), packet->PlayerIndex(), packet->Type(), packet->Data(), packet->Length());
    delete packet;
    return true;
}

void FakeLoopLibraries::SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) {
    // One batch call counts once, however many packets it carries, including none.
    ++BatchSends;
    for (int i = 0; i < count; ++i) {
        MMORPG::MMORPGPacket* packet = packets[i];
        Record(packet->SessionID(), packet->PlayerIndex(), packet->Type(), packet->Data(), packet->Length());
        delete packet;
    }
}

MMORPG::MMORPGPacket* FakeLoopLibraries::PopRecvPacket() {
    if (m_Recv.empty())
        return nullptr;
    MMORPG::MMORPGPacket* packet = m_Recv.front();
    m_Recv.pop_front();
    return packet;
}

bool FakeLoopLibraries::PopSystemPacket(MMORPG::MMORPGPacket* packet) {
    if (m_System.empty())
        return false;
    // Only the type is written into the caller's packet. Every other field keeps whatever the
    // caller had set.
    packet->SetType(m_System.front());
    m_System.pop_front();
    return true;
}

void FakeLoopLibraries::ReturnPacket(MMORPG::MMORPGPacket* packet) {
    Events.push_back(FormatText("return %d", packet->PlayerIndex()));
    delete packet;
}

bool FakeLoopLibraries::PopRelayPacket(MMORPG::MMORPGPacket* packet) {
    if (m_Relay.empty())
        return false;
    // Only the session ID comes from the relay queue. The rest of the caller's packet is left as
    // it was.
    packet->SetSessionID(m_Relay.front());
    m_Relay.pop_front();
    return true;
}

MMORPG::MMORPGPacket* FakeLoopLibraries::NewPacket() {
    return new MMORPG::MMORPGPacket();
}

void FakeLoopLibraries::FreePacket(MMORPG::MMORPGPacket* packet) {
    Events.push_back(FormatText("free %d", packet->PlayerIndex()));
    delete packet;
}
