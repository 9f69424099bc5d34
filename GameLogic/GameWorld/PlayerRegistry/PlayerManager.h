#pragma once
#include "ShareDefine/AAutoQueue.h"
#include "ShareDefine/AIndexList.h"
#include "GameLogic/GameWorld/Player/Player.h"

#include <string>
#include <vector>

// Every player of the process, pooled; the logged-in ones indexed by id, name and account.
class IPY_NotifyCodeList;

// A player's position in the pool is the player index the GameServer routes by.
class PlayerManager {
public:
    static constexpr int PoolGrowStep = 20;

    PlayerManager();
    ~PlayerManager();
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    Player* AddPlayer(uint32_t sessionID);
    // False when an online player of the same name, id or account could not leave with its save: it
    // stays, and this player is not registered.
    bool RegistPlayer(Player* player);
    // Before a login of that character registers: the online players it would push out (the same
    // name, the same id, the same account) leave as at a logout, each with its save sent first.
    // SameCharacterLeft: one of them was that very character, whose newer data its save now carries.
    // Held: one of them could not send its save and stays.
    enum class LoginRoom { Free, SameCharacterLeft, Held };
    LoginRoom MakeRoomForLogin(int id, const std::string& name, const std::string& accID);
    // The same for an arrival by change of map, before it takes a slot.
    LoginRoom MakeRoomForArrival(int id, const std::string& name, const std::string& accID);
    void RegistFBPlayer(Player* player);
    void DeletePlayerByIndex(int index);

    Player* GetPlayerByIndex(int index) const { return m_Pool.GetAt(index); }
    int GetPlayerCount() const { return m_Pool.Count(); }
    int GetFreePlayerCount() const { return m_Pool.EmptyCount(); }
    int GetPlayersInUse() const { return m_PlayersInUse; }

    int OnlineCount() const { return m_PlayersByID.Count(); }
    Player* OnlineAt(int position);
    Player* FindPlayerByID(int id);
    Player* FindPlayerByName(const std::string& name);
    Player* FindPlayerByAccID(const std::string& accID);
    bool UpdatePlayerNameIndex(const std::string& oldName, const std::string& newName);

    int GetMaxPlayerCount();
    void SetMaxPlayerCount(int value) { m_MaxPlayerCount = value; }
    bool IsPlayerCanLogin();
    // The coded notice the GameServer spreads over a country; the three numbers are the GameServer's.
    void BroadcastCountry_NotifyCode(int first, int second, const std::string& code,
                                     const IPY_NotifyCodeList* params, int last);
    // The answer 6/4 to a GameServer query: three numbers, a text and at most dataLen bytes of data.
    void GameServer_QueryPlayerResult(int first, int second, int third, const std::string& text,
                                      const std::string& data, int dataLen);
    // A day has passed: every loaded mail of every player in use ages by one (the byte wraps).
    void ProcessAllPlayerMailOnDay();

    void SetLoginMargin(int value) { m_LoginMargin = value < 1 ? 1 : value; }
    int GetLoginMargin() const { return m_LoginMargin; }
    void SetIdlePlayerTick(int ms) { m_IdlePlayerTick = ms; }
    int GetIdlePlayerTick() const { return m_IdlePlayerTick; }

    void ResetPool();
    void Clear();
    // A pool slot handed out and not yet returned; a returned slot keeps its last player's data.
    bool IsInUse(Player* player) const;

private:
    void GrowPool();
    // Out of every copy's teams, its held summons and trucks released, then cleared for the pool.
    void LeaveWorld(Player* player);
    LoginRoom MakeRoom(int id, const std::string& name, const std::string& accID, const char* road,
                       const char* comes);
    // A registered player pushed out by another's registration or a login: it leaves with its save.
    // False when the save could not go: the player stays.
    bool Evict(Player* old);
    // The online player under one of the keys a newcomer takes (0 name, 1 id, 2 account).
    static constexpr int kHolderKeys = 3;
    Player* HolderOf(int key, int id, const std::string& name, const std::string& accID);
    // Taken from the pool and not yet returned, whether registered or not.
    void MarkInUse(Player* player, bool inUse);

    int m_PlayersInUse = 0;
    AAutoQueue<Player> m_Pool;
    AIndexList<Player> m_PlayersByID;
    AIndexListPro<std::string, Player> m_PlayersByName;
    AIndexListPro<std::string, Player> m_PlayersByAccID;
    int m_MaxPlayerCount = 0;
    int m_LoginMargin = 30;
    int m_IdlePlayerTick = 5000;
    std::vector<uint8_t> m_InUse;
};
