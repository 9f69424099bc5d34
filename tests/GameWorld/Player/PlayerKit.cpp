/*
 * Provides the test doubles behind PlayerScene. FakeNet records each packet the player sends as a
 * SentEnvelope, notes the size of each batch, and counts the packet queues it makes and frees.
 * FakeLoginHost indexes registered players by id, name and account. PlayerScene owns a map, an
 * environment, a world and a player pool. Login takes a player from the pool, growing it when
 * empty, and wires it into all three with GameServer index 500 plus its pool index.
 */
#include "tests/GameWorld/Player/PlayerKit.h"

// The queue owns every packet not yet popped and deletes it here.
FakePacketQueue::~FakePacketQueue() {
    for (MMORPG::MMORPGPacket* packet : m_Packets)
        delete packet;
}

// Moves the front packet's content into the caller's packet and deletes the queued one; on an
// empty queue it returns false and leaves the caller's packet untouched.
bool FakePacketQueue::Pop(MMORPG::MMORPGPacket* packet) {
    if (m_Packets.empty())
        return false;
    MMORPG::MMORPGPacket* front = m_Packets.front();
    m_Packets.pop_front();
    front->MoveContentTo(*packet);
    delete front;
    return true;
}

// The returned pointer stays valid until FreePacketQueue erases its owning entry.
IMMORPGPacketQueue* FakeNet::NewPacketQueue() {
    ++QueuesMade;
    m_Queues.push_back(std::make_unique<FakePacketQueue>());
    return m_Queues.back().get();
}

// QueuesFreed rises even for a pointer this net never made, and such a pointer is otherwise
// ignored.
void FakeNet::FreePacketQueue(IMMORPGPacketQueue* queue) {
    ++QueuesFreed;
    for (auto it = m_Queues.begin(); it != m_Queues.end(); ++it) {
        if (it->get() == queue) {
            m_Queues.erase(it);
            return;
        }
    }
}

// Copies the fields the tests compare, then deletes the packet, so the sender gives up ownership;
// it always reports success.
bool FakeNet::SendPlayerPacket(MMORPG::MMORPGPacket* packet) {
    SentEnvelope sent;
    sent.SessionID = packet->SessionID();
    sent.PlayerIndex = packet->PlayerIndex();
    sent.Kind = packet->Type();
    sent.SendFlag = packet->GetSendFlag();
    sent.Payload.assign(packet->Data(), static_cast<size_t>(packet->Length()));
    Sent.push_back(sent);
    delete packet;
    return true;
}

// The batch size is recorded as passed, including any null slots, which are skipped.
void FakeNet::SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) {
    Batches.push_back(count);
    for (int i = 0; i < count; ++i)
        if (packets[i])
            SendPlayerPacket(packets[i]);
}

// Returns copies in send order for one GameServer index.
std::vector<SentEnvelope> FakeNet::SentTo(uint16_t playerIndex) const {
    std::vector<SentEnvelope> out;
    for (const SentEnvelope& sent : Sent)
        if (sent.PlayerIndex == playerIndex)
            out.push_back(sent);
    return out;
}

// A later player with the same id, name or account replaces the earlier one in the lookup maps,
// while Registered keeps every entry.
bool FakeLoginHost::RegistPlayer(Player* player) {
    Registered.push_back({player, player->GetID(), player->GetPlayerName(), player->GetAccID()});
    ByID[player->GetID()] = player;
    ByName[player->GetPlayerName()] = player;
    ByAccID[player->GetAccID()] = player;
    return true;
}

// Env.Map points into Data, so the scene must outlive any use of its environment.
PlayerScene::PlayerScene(int width, int height) : Data(width, height) {
    Env.Map = &Data;
    World = std::make_unique<KitWorld>();
    // The set method lists every player in sight, whatever its sight level.
    Env.SetViewSettings(true, false, false, 100);
    // The player manager's part of a removal: the player goes back to the scene's pool.
    Env.OnDeletePlayer = [this](int index) {
        // Finds the player by pool index and logs it out, which also returns it to the pool.
        for (Player* player : Online) {
            if (player->GetIndex() == index) {
                Logout(player);
                return;
            }
        }
    };
}

// Online players are cleared before the pool, and the world is released last.
PlayerScene::~PlayerScene() {
    for (Player* player : Online)
        player->Clear();
    Online.clear();
    Pool.Clear();
    World.reset();
}

// When the pool is empty it grows by 20, each new player indexed by the pool's count before
// adding; so indexes run 0, 1, 2, ... in login order, which the tests rely on for GameServer
// indexes 500, 501, ....
Player* PlayerScene::Login(int id, int x, int y, const std::string& name) {
    Player* player = Pool.GetEmpty();
    if (player == nullptr) {
        for (int i = 0; i < 20; ++i) {
            auto* fresh = new Player();
            fresh->SetIndex(Pool.Count());
            Pool.AddElement(fresh);
        }
        player = Pool.GetEmpty();
    }
    // Clear wipes any state left from the player's previous use of this pool slot.
    player->Clear();
    player->SetSessionID(1000u + static_cast<uint32_t>(player->GetIndex()));
    player->SetID(id);
    player->SetPlayerName(name.empty() ? "P" + std::to_string(id) : name);
    player->SetIndexInGameServer(500 + player->GetIndex());
    player->SetVisible(1);
    player->SetCurrentGameWorld(static_cast<IWorldCopy*>(World.get()));
    player->ChangePos(x, y);
    // The environment is keyed by pool index and the world by player id.
    Env.Players[player->GetIndex()] = player;
    World->Players[id] = player;
    Online.push_back(player);
    return player;
}

// Undoes Login's registrations before clearing the player and returning it to the pool.
void PlayerScene::Logout(Player* player) {
    Env.Players.erase(player->GetIndex());
    World->Players.erase(player->GetID());
    std::erase(Online, player);
    player->Clear();
    Pool.Free(player);
}

// Each player rebuilds its view; tests call this after logging players in and before sending
// anything that depends on sight.
void PlayerScene::RefreshSights() {
    for (Player* player : Online)
        player->RefreshView();
}
