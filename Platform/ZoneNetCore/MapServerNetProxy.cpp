/*
 * Implements the map server's packet interface over NetCoreRuntime. Outgoing payloads are
 * size-checked, then framed onto the runtime's current link. Incoming envelopes are taken from its
 * receive, system and relay queues, and envelopes are allocated from and freed to its PacketPool.
 * Envelopes handed in that the pool did not make are copied into pooled ones by TakeOver before
 * they are queued.
 */
#include "Platform/ZoneNetCore/MapServerNetProxy.h"

#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/ZoneNetCore/NetCoreRuntime.h"
#include "Platform/ServerLog.h"

using MMORPG::MMORPGPacket;

namespace {
// A payload the peer would refuse is refused here, before it can cost the link.
bool PayloadFits(const char* data, int length, const char* what) {
    if (!FrameCodec::PayloadFits(data, length)) {
        LogError("ZoneNetCore: %s refused a payload of %d bytes", what, length);
        return false;
    }
    return true;
}

// Answers false on a null target or an empty queue and then touches nothing. Otherwise the popped
// envelope's content moves into target and the envelope returns to the pool, so the caller never
// holds a pooled envelope.
bool PopInto(EnvelopeQueue& queue, PacketPool& pool, MMORPGPacket* target) {
    if (!target)
        return false;
    MMORPGPacket* p = queue.Pop();
    if (!p)
        return false;
    p->MoveContentTo(*target);
    pool.Free(p);
    return true;
}
} // namespace

void MapServerNetProxy::SendPacket(uint8_t routeB, uint8_t routeA, uint32_t sessionID, uint16_t playerIndex,
                                   uint8_t type, const char* data, int length) {
    if (!PayloadFits(data, length, "SendPacket"))
        return;
    // The head's fields run session, player, type, RouteA, RouteB, so the routes come in the
    // opposite order to the parameters.
    MMORPG::tagMMORPGPacketHead head{sessionID, playerIndex, type, routeA, routeB};
    m_Rt.Send(head, 0, data, length);
}

void MapServerNetProxy::SendServerPacket(const char* data, int length) {
    if (!PayloadFits(data, length, "SendServerPacket"))
        return;
    // No session, no player, type 0 and no routes; with no routes set, a receiving NetDeliverLists
    // files such a packet as a system packet.
    MMORPG::tagMMORPGPacketHead head{0, MMORPG::NoPlayerIndex, 0, 0, 0};
    m_Rt.Send(head, 0, data, length);
}

MMORPGPacket* MapServerNetProxy::PopRecvPacket() {
    // Hands out the pooled envelope itself, or null when the queue is empty.
    return m_Rt.RecvQueue.Pop();
}
int MapServerNetProxy::GetServerPacketsPerSec() {
    return m_Rt.ServerRate.Rate();
}
int MapServerNetProxy::GetClientPacketsPerSec() {
    return m_Rt.ClientRate.Rate();
}

bool MapServerNetProxy::PopSystemPacket(MMORPGPacket* packet) {
    return PopInto(m_Rt.SystemQueue, m_Rt.Pool, packet);
}

void MapServerNetProxy::ReturnPacket(MMORPGPacket* packet) {
    if (!packet)
        return;
    // A pooled envelope is queued as it is, and a local one is first moved into a fresh pooled
    // envelope. An envelope that is already free is logged and dropped.
    if (MMORPGPacket* p = m_Rt.Pool.TakeOver(packet))
        m_Rt.SystemQueue.Push(p);
}

bool MapServerNetProxy::HasSystemPacket() {
    return m_Rt.SystemQueue.Count() > 0;
}

void MapServerNetProxy::ForwardPlayerPacket(MMORPGPacket* packet) {
    if (!packet)
        return;
    if (MMORPGPacket* p = m_Rt.Pool.TakeOver(packet))
        m_Rt.RecvQueue.Push(p);
}

int MapServerNetProxy::GetRecvPacketCount() {
    return m_Rt.PlayerQueueTotal.load(std::memory_order_relaxed);
}

bool MapServerNetProxy::PopRelayPacket(MMORPGPacket* packet) {
    return PopInto(m_Rt.RelayQueue, m_Rt.Pool, packet);
}

bool MapServerNetProxy::SendPlayerPacket(MMORPGPacket* packet) {
    return SendPlayerPacketAt(packet, nullptr);
}

bool MapServerNetProxy::SendPlayerPacketAt(MMORPGPacket* packet, uint64_t* end) {
    if (!packet)
        return false;
    // False when the payload is refused (Send is then skipped), when the link is closed, or when
    // its queue overflows.
    const bool taken = PayloadFits(packet->Data(), packet->Length(), "SendPlayerPacket") &&
                       m_Rt.Send(packet->Head(), packet->GetSendFlag(), packet->Data(), packet->Length(), end);
    // A pooled envelope is freed whether or not it was queued; a local one stays the caller's.
    if (PacketPool::IsHeap(packet))
        m_Rt.Pool.Free(packet);
    return taken;
}

NetSendFate MapServerNetProxy::GetSendFate(uint64_t end) {
    return m_Rt.SendFate(end);
}

void MapServerNetProxy::HoldWrites(bool held) {
    m_Rt.HoldWrites(held);
}

int MapServerNetProxy::HasRelayPacket() {
    // Answers the number of waiting relay packets, not just whether there are any.
    return m_Rt.RelayQueue.Count();
}
MMORPGPacket* MapServerNetProxy::NewPacket() {
    return m_Rt.Pool.Alloc();
}
void MapServerNetProxy::FreePacket(MMORPGPacket* packet) {
    m_Rt.Pool.Free(packet);
}
int MapServerNetProxy::GetPacketCount() {
    return m_Rt.Pool.Count();
}
int MapServerNetProxy::GetPacketPeak() {
    return m_Rt.Pool.Peak();
}

void MapServerNetProxy::SendPlayerPackets(MMORPGPacket* const* packets, int count) {
    if (!packets || count <= 0)
        return;
    const size_t n = static_cast<size_t>(count);
    // This pass only logs refusals. SendMany itself skips null entries and refused payloads.
    for (size_t i = 0; i < n; ++i)
        if (packets[i])
            PayloadFits(packets[i]->Data(), packets[i]->Length(), "SendPlayerPackets");
    m_Rt.SendMany(packets, n);
    // FreeMany skips null and non-pooled entries, so local envelopes stay the caller's.
    m_Rt.Pool.FreeMany(packets, n);
}
