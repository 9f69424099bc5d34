#pragma once
#include "GameLogic/GameWorld/Player/PlayerExam.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <string>

class IPY_MapCopyPlayerManager;
class IPY_NotifyCodeList;
class Player;

// The players inside one world copy, by id and by name, and the copy's broadcasts.
class MapCopyPlayerManager {
public:
    MapCopyPlayerManager();
    ~MapCopyPlayerManager();
    MapCopyPlayerManager(const MapCopyPlayerManager&) = delete;
    MapCopyPlayerManager& operator=(const MapCopyPlayerManager&) = delete;

    void AddPlayer(Player* player);
    void DeletePlayer(Player* player);
    // Whether a player came in since the last call (the copy's last close); the mark is taken.
    bool TakeEntered() {
        const bool entered = m_Entered;
        m_Entered = false;
        return entered;
    }

    int GetPlayerCount() const { return m_PlayersByID.Count(); }
    Player* GetPlayerByIndex(int position);
    Player* FindPlayerByID(int id);
    Player* FindPlayerByName(const std::string& name);
    bool UpdatePlayerNameIndex(const std::string& oldName, const std::string& newName);

    void AddDuePlayer(Player* player) { m_DuePlayers.Add(player); }
    void ClearDuePlayers() { m_DuePlayers.Clear(); }
    int GetActivePlayerCount() const { return m_DuePlayers.Count(); }
    Player* GetDuePlayerAt(int position) const { return m_DuePlayers.GetAt(position); }

    // Sends the bytes to every player of the copy whose login finished; answers the copy's player count.
    int Broadcast(const void* data, int length);

    // The notice to every player of the copy that is still logged in and whose login finished.
    void BroadcastFB_NotifyCode(const std::string& key, const IPY_NotifyCodeList* params);

    // The copy-wide quiz: its question, and the ranking of the copy's players by their own marks.
    PlayerExam& GetPlayerExam() { return m_PlayerExam; }
    // Every player gets its place (from 0, highest mark first); the first count go in the ranking
    // record to every player whose login finished.
    void SortExamPlayerAndBroadcastAll(int count);
    void Broadcast_SubjectToAllPlayer();
    void Broadcast_BeginExam();
    void Broadcast_EndExam();

    int GetMaxPlayerCount() const { return m_MaxPlayerCount; }
    void SetMaxPlayerCount(int value) { m_MaxPlayerCount = value; }
    uint32_t GetSendSubjectTick() const { return m_SendSubjectTick; }
    void SetSendSubjectTick(uint32_t tick) { m_SendSubjectTick = tick; }

    void SetWorldIndex(int index) { m_WorldIndex = index; }
    int GetWorldIndex() const { return m_WorldIndex; }

    // The copy's script view, made on the first request (defined with the view).
    IPY_MapCopyPlayerManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AIndexList<Player> m_PlayersByID;
    bool m_Entered = false;
    int m_MaxPlayerCount = 0;
    AIndexListPro<std::string, Player> m_PlayersByName;
    AList<Player> m_DuePlayers;
    uint32_t m_SendSubjectTick = 0;
    PlayerExam m_PlayerExam;
    int m_WorldIndex = -1;
};
