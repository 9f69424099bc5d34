#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Counters.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "Platform/ServerLog.h"

MMORPG::MMORPGPacket* Player::NewSendPacket(const void* data, int length, uint8_t kind, uint8_t sendFlag) {
    if (m_LoginOff == 1)
        return nullptr;
    if (IsEmpty()) {
        LogWarning("Player is Null(SessionId = %u, id = %d, index = %d), can't send pack", m_SessionID,
                   GetID(), GetIndex());
        return nullptr;
    }
    if (m_IndexInGameServer == -1) {
        // Mirror players have no link: their packets vanish quietly.
        if (GetID() < MirrorPlayerIDBase)
            LogWarning("Player::PushSend player id = %d m_IndexInGameServer == -1", GetID());
        return nullptr;
    }
    if (kind == pskClient && m_ForbiddenSyncClient)
        return nullptr;
    // No record is empty: an empty send is something not built, and the client would read it as
    // the start of the next one.
    if (length <= 0)
        return nullptr;

    IPlayerNetLink& link = GetPlayerNetLink();
    IMapServerNetProxy* proxy = link.GetNetProxy();
    MMORPG::MMORPGPacket* packet = proxy->NewPacket();
    if (packet == nullptr) {
        LogError("Player::PushSend player id = %d no free packet", GetID());
        return nullptr;
    }
    packet->SetSessionID(m_SessionID);
    packet->SetPlayerIndex(static_cast<uint16_t>(m_IndexInGameServer));
    packet->SetType(kind);
    packet->SetSendFlag(sendFlag);
    packet->ReadData(static_cast<const char*>(data), length);
    m_SendCounter.Add(static_cast<uint32_t>(length));
    if (kind == pskClient) {
        if (CNetTraffic* traffic = link.GetNetTraffic()) {
            if (!traffic->Add(static_cast<uint32_t>(length), nttType1))
                traffic->Add(static_cast<uint32_t>(length), nttType2);
        }
    }
    return packet;
}

bool Player::PushSend(const void* data, int length, uint8_t kind, uint8_t sendFlag) {
    MMORPG::MMORPGPacket* packet = NewSendPacket(data, length, kind, sendFlag);
    if (packet == nullptr)
        return false;
    IMapServerNetProxy* proxy = GetPlayerNetLink().GetNetProxy();
    // A record with the send flag ends the player's stay here and its caller clears the player once
    // it went, so it goes now and the answer is the link's own: nothing sent into a link that is down
    // counts as gone. Any other record held for the frame's batch counts as taken.
    if (sendFlag != 0)
        return SendBurst::SendNow(proxy, packet, &m_SentEnd);
    if (SendBurst::Hold(proxy, packet))
        return true;
    return proxy->SendPlayerPacket(packet);
}

bool Player::PushKeptSend(const void* data, int length, uint8_t kind) {
    MMORPG::MMORPGPacket* packet = NewSendPacket(data, length, kind, 0);
    if (packet == nullptr)
        return false;
    // Recorded before the link can take it; the link then holds it until the records are on disk.
    IGameObjEnv& env = GetGameObjEnv();
    const uint64_t frame = env.OnPlayerFrameHeld(GetID(), kind, static_cast<const char*>(data),
                                                 static_cast<size_t>(length));
    uint64_t end = 0;
    const bool taken = SendBurst::SendNow(GetPlayerNetLink().GetNetProxy(), packet, &end);
    if (frame != 0)
        env.OnPlayerFrameSent(frame, taken ? end : 0);
    return taken;
}

// The queue is taken from the network library with the first packet received, so a pool grown
// before the library is bound does not bind it; it stays with the pooled object until it is freed.
IMMORPGPacketQueue* Player::PacketQueue() {
    if (m_PacketQueue == nullptr)
        m_PacketQueue = GetPlayerNetLink().NewPacketQueue();
    return m_PacketQueue;
}

void Player::PushPacket(MMORPG::MMORPGPacket* packet) {
    if (packet->Type() == pskClient) {
        if (packet->Length() < 2) {
            GetPlayerNetLink().GetNetProxy()->FreePacket(packet);
            return;
        }
        m_RecvCounter.Add(static_cast<uint32_t>(packet->Length()));
    }
    PacketQueue()->Push(packet);
}

int Player::GetPacketCount() {
    return m_PacketQueue ? m_PacketQueue->Count() : 0;
}

bool Player::PopPacket(MMORPG::MMORPGPacket* packet) {
    return m_PacketQueue && m_PacketQueue->Pop(packet);
}

void Player::Kick(uint8_t reason) {
    ObjLogWarning(GetIndex(), GetID(), "MapServer  Player::Kick  ID = %d, name = %s,  reason = %d", GetID(),
                  GetPlayerName().c_str(), reason);
    tagMapKickPlayer kick;
    kick.Type = 1;
    kick.Reason = reason;
    PushSend(kick.GetBuffer(), kick.GetLength(), pskDisconnect, 0);
}
