#pragma once
#include <cstdint>
#include <string>

class GameWorld;

// Interim player: only what the registry, the copies and the start-up touch. The player core
// replaces this file with the real `Player` (a game object with its saved record, link and queue).
class Player {
public:
    Player() = default;
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool IsEmpty() const { return m_ID == 0; }
    // Ready for reuse: empty, offline, in no copy.
    void Clear();

    int GetID() const { return m_ID; }
    void SetID(int id) { m_ID = id; }
    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }

    uint32_t GetSessionID() const { return m_SessionID; }
    void SetSessionID(uint32_t id) { m_SessionID = id; }
    const std::string& GetPlayerName() const { return m_Name; }
    void SetPlayerName(const std::string& name) { m_Name = name; }
    const std::string& GetAccID() const { return m_AccID; }
    void SetAccID(const std::string& accID) { m_AccID = accID; }

    int GetCopyMapID() const { return m_CopyMapID; }
    void SetCopyMapID(int id) { m_CopyMapID = id; }
    bool GetFBRegistered() const { return m_FBRegistered; }
    void SetFBRegistered(bool value) { m_FBRegistered = value; }
    bool GetIsFirstLoginInMap() const { return m_FirstLoginInMap; }
    void SetIsFirstLoginInMap(bool value) { m_FirstLoginInMap = value; }
    bool GetIsOffline() const { return m_Offline; }
    void SetIsOffline(bool value) { m_Offline = value; }
    bool GetInitOK() const { return m_InitOK; }
    void SetInitOK(bool value) { m_InitOK = value; }

    GameWorld* GetCurrentGameWorld() const { return m_World; }
    void SetCurrentGameWorld(GameWorld* world) { m_World = world; }

    // Sends one packet on the player's link; the interim player has no link.
    void PushSend(const void* data, int length, uint8_t sendFlag, uint8_t kind);

private:
    int m_ID = 0;
    int m_Index = 0;
    uint32_t m_SessionID = 0;
    std::string m_Name;
    std::string m_AccID;
    int m_CopyMapID = 0;
    bool m_FBRegistered = false;
    bool m_FirstLoginInMap = false;
    bool m_Offline = true;
    bool m_InitOK = false;
    GameWorld* m_World = nullptr;
};
