/*
 * Tracks the players inside one world copy in an id-keyed list and a name-keyed list, and sends
 * records to them. AddPlayer moves a player onto the copy's world, marks that someone entered, and
 * files it under its name and then its id; DeletePlayer removes both entries. Broadcast walks the
 * id list and sends to every player whose login finished; the quiz methods build the ranking,
 * subject and state records and pass them through Broadcast. Lookups by position sort the id list
 * first when a sort is pending.
 */
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <vector>

MapCopyPlayerManager::MapCopyPlayerManager() : m_PlayersByID(false), m_PlayersByName(false), m_DuePlayers(false, 10) {}

MapCopyPlayerManager::~MapCopyPlayerManager() = default;

void MapCopyPlayerManager::AddPlayer(Player* player) {
    // This is set before the duplicate checks, so even a refused add counts as an entry for
    // TakeEntered.
    m_Entered = true;
    GameWorld* world = GetGameWorldManager()->GetGameWorldByIndex(m_WorldIndex);
    player->SetCurrentGameWorld(world);
    // The copy is the player's world: it stands on the copy's grid where it was saved, and leaves
    // it when it is cleared. A grid it stood on before is left first.
    player->LeaveMap();
    // The base-class setter is called by name after LeaveMap, so the GameObj part points at the
    // copy's world when InitPos places the player at its saved coordinates.
    player->GameObj::SetCurrentGameWorld(world);
    player->InitPos(player->GetPosX(), player->GetPosY());
    LogWarning("FB Add Player playerIndex = %d, GameWorldIndex = %d, accid = %s, playerid = %d, playerName = %s",
               player->GetIndex(), m_WorldIndex, player->GetAccID().c_str(), player->GetID(),
               player->GetPlayerName().c_str());
    // A name already filed refuses the add before either list changes, although the world and
    // position were already set above.
    if (m_PlayersByName.Find(player->GetPlayerName()) != nullptr) {
        LogError("MapCopyPlayerManager::AddPlayer duplicate player name = %s", player->GetPlayerName().c_str());
        return;
    }
    m_PlayersByName.Append(player->GetPlayerName(), player);
    if (m_PlayersByID.Find(static_cast<uint32_t>(player->GetID())) != nullptr) {
        LogError("MapCopyPlayerManager::AddPlayer duplicate player id = %d", player->GetID());
        return;
    }
    m_PlayersByID.Append(static_cast<uint32_t>(player->GetID()), player);
}

void MapCopyPlayerManager::DeletePlayer(Player* player) {
    LogWarning("FB delete Player playerIndex = %d, GameWorldIndex = %d, accid = %s, playerid = %d, playerName = %s",
               player->GetIndex(), m_WorldIndex, player->GetAccID().c_str(), player->GetID(),
               player->GetPlayerName().c_str());
    // Both deletes are always tried, and a failure in either is only logged.
    if (!m_PlayersByID.Delete(static_cast<uint32_t>(player->GetID())))
        LogWarning("MapCopyPlayerManager::DeletePlayer delete playe id = %d failed!", player->GetID());
    if (!m_PlayersByName.Delete(player->GetPlayerName()))
        LogWarning("MapCopyPlayerManager::DeletePlayer delete playe name = %s failed!", player->GetPlayerName().c_str());
}

Player* MapCopyPlayerManager::GetPlayerByIndex(int position) {
    // GetAt by position is only meaningful once the list is sorted, so the sort runs here on
    // demand.
    if (m_PlayersByID.SortPending())
        m_PlayersByID.Sort();
    return m_PlayersByID.GetAt(position);
}

Player* MapCopyPlayerManager::FindPlayerByID(int id) { return m_PlayersByID.Find(static_cast<uint32_t>(id)); }

Player* MapCopyPlayerManager::FindPlayerByName(const std::string& name) { return m_PlayersByName.Find(name); }

bool MapCopyPlayerManager::UpdatePlayerNameIndex(const std::string& oldName, const std::string& newName) {
    // Answers false when oldName has no entry; otherwise the player is re-filed under newName and
    // the answer is AddEx's.
    Player* player = m_PlayersByName.Find(oldName);
    if (player == nullptr)
        return false;
    m_PlayersByName.Delete(oldName);
    return m_PlayersByName.AddEx(newName, player);
}

int MapCopyPlayerManager::Broadcast(const void* data, int length) {
    // The answer is the listed count, not the number of sends: with 5 players listed and 2 still
    // logging in, 3 sends go out and 5 is returned.
    int count = m_PlayersByID.Count();
    SendBurst burst;
    for (int i = 0; i < count; ++i) {
        Player* player = m_PlayersByID.GetAt(i);
        if (player != nullptr && player->GetInitOK())
            player->PushSend(data, length, pskClient, 0);
    }
    return count;
}

void MapCopyPlayerManager::BroadcastFB_NotifyCode(const std::string& key, const IPY_NotifyCodeList* params) {
    int count = m_PlayersByID.Count();
    for (int i = 0; i < count; ++i) {
        Player* player = m_PlayersByID.GetAt(i);
        if (player != nullptr && !player->GetIsLoginOff() && player->GetInitOK())
            player->NotifyCode(key, params);
    }
}

void MapCopyPlayerManager::SortExamPlayerAndBroadcastAll(int count) {
    if (m_PlayersByID.SortPending())
        m_PlayersByID.Sort();
    std::vector<Player*> ranking;
    for (int i = 0; i < m_PlayersByID.Count(); ++i) {
        if (Player* player = m_PlayersByID.GetAt(i))
            ranking.push_back(player);
    }
    // Players with equal marks may come out in any order, because std::sort is not stable.
    std::sort(ranking.begin(), ranking.end(), [](Player* a, Player* b) {
        return a->GetPlayerExam().GetMark() > b->GetPlayerExam().GetMark();
    });
    // Every listed player gets a place, even when count shows fewer of them.
    for (size_t i = 0; i < ranking.size(); ++i)
        ranking[i]->GetPlayerExam().SetBillboardIndex(static_cast<int32_t>(i));

    // The count byte says at most 255 names.
    const size_t shown = std::min({ranking.size(), static_cast<size_t>(std::max(count, 0)), size_t{255}});
    // For example, with 4 players and a count of 10, all 4 are shown; a count of -3 shows none,
    // but the places set above stay.
    tagExamBillboard record;
    for (size_t i = 0; i < shown; ++i) {
        tagExamPeople people;
        people.SetName(ranking[i]->GetPlayerName());
        // The mark is narrowed to 16 bits for the record.
        people.Mark = static_cast<uint16_t>(ranking[i]->GetPlayerExam().GetMark());
        record.People.push_back(people);
    }
    const char* bytes = record.GetBuffer();
    Broadcast(bytes, record.GetLength());
}

void MapCopyPlayerManager::Broadcast_SubjectToAllPlayer() {
    m_SendSubjectTick = GetGameWorldManager()->GetTick();
    const std::string pack = m_PlayerExam.GetSubjectPack();
    Broadcast(pack.data(), static_cast<int>(pack.size()));
}

void MapCopyPlayerManager::Broadcast_BeginExam() {
    tagExamState record;
    // The begin and end records differ only in State: 1 here and 0 in Broadcast_EndExam.
    record.Type = 2;
    record.State = 1;
    Broadcast(record.GetBuffer(), record.GetLength());
}

void MapCopyPlayerManager::Broadcast_EndExam() {
    tagExamState record;
    record.Type = 2;
    record.State = 0;
    Broadcast(record.GetBuffer(), record.GetLength());
}
