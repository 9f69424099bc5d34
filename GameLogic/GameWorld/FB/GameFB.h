#pragma once
#include "GameLogic/GameWorld/FB/GameFBBillBoard.h"
#include "GameLogic/GameWorld/World/GameWorldDict.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <memory>
#include <string>

class FamilyVS;
class IPY_GameFB;

// A player allowed into the instance, with the values the scripts keep for it.
struct tagLoginFBPlayer {
    uint32_t PlayerID = 0;
    GameWorldDict Dict{true};
};

// The state a world copy keeps while it serves as an instance: the scripts' step, the players
// allowed in, the scripts' named values (per instance, per allowed player, and a static set that a
// reset keeps), the family-war pairing and a billboard of players with points. It also tells the
// GameServer of the instance and the clients of the billboard.
class GameFB {
public:
    GameFB();
    ~GameFB();
    GameFB(const GameFB&) = delete;
    GameFB& operator=(const GameFB&) = delete;

    // Everything but the static values back to its start; the pairing is cleared, not dropped.
    void Clear();

    int GetFBStep() const { return m_FBStep; }
    void SetFBStep(int step) { m_FBStep = step; }
    int GetFBStepTick() const { return m_FBStepTick; }
    void SetFBStepTick(int tick) { m_FBStepTick = tick; }
    int GetPlayerLogoffTick() const { return m_PlayerLogoffTick; }
    void SetPlayerLogoffTick(int tick) { m_PlayerLogoffTick = tick; }
    int GetIsSafeClose() const { return m_IsSafeClose; }
    void SetIsSafeClose(int flag) { m_IsSafeClose = flag; }

    // The players allowed to log in to the copy; a player listed twice is logged and kept once.
    void AddFBPlayer(uint32_t playerID);
    bool HaveFBPlayer(uint32_t playerID) { return m_LoginPlayers.Find(playerID) != nullptr; }
    int GetFBPlayerCount() const { return m_LoginPlayers.Count(); }
    bool DeleteLoginFBPlayer(uint32_t playerID) { return m_LoginPlayers.Delete(playerID); }

    // Made on the first request and kept with the instance.
    FamilyVS* GetFamilyVS();
    // Null until the first GetFamilyVS.
    const FamilyVS* FindFamilyVS() const { return m_FamilyVS.get(); }
    // Tells the GameServer that the war of this instance's pairing ended.
    void SendToFamilyVSListMapFamilyWarEnd(int value);

    // Absent keys read 0; setting an absent key adds it.
    int GetGameFBDictByKey(const std::string& key);
    void SetGameFBDict(const std::string& key, int value);
    void ClearGameFBDict() { m_Dict.Clear(); }
    int GetStaticGameFBDictByKey(const std::string& key);
    void SetStaticGameFBDict(const std::string& key, int value);
    void ClearStaticGameFBDict() { m_StaticDict.Clear(); }
    // 0 for a player not allowed, without allowing it; setting allows the player first.
    int GetPlayerGameFBDictByKey(uint32_t playerID, const std::string& key);
    void SetPlayerGameFBDict(uint32_t playerID, const std::string& key, int value);
    void ClearPlayerGameFBDict(uint32_t playerID);
    void ClearAllPlayerGameFBDict() { m_LoginPlayers.Clear(); }

    // The player's row, made with its id when it has none.
    GameFBBillBoard* GetFbBillBoardPlayer(uint32_t playerID);
    GameFBBillBoard* FindFbBillBoardPlayer(uint32_t playerID) { return m_BillBoard.Find(playerID); }
    // The row leaves the sorted billboard too, so it is never reached after its delete.
    bool DeleteFbBillBoardPlayer(uint32_t playerID);
    // Every row, the higher point first, each told its 1-based place.
    void SortFbBillBoardPlayer();
    int GetFbSortBillBoardCount() const { return m_SortBillBoard.Count(); }
    GameFBBillBoard* GetFbSortBillBoardByIndex(int index) const { return m_SortBillBoard.GetAt(index); }
    // The best rows to every player of the current copy that has a row, each with its own place and
    // point in the header.
    void Broadcast_FbBillboard(int maxRows);

    // The instance's registration and refresh at the GameServer, for the current copy.
    void GameServer_RegisterFBInfo(uint16_t value, const std::string& text);
    void GameServer_FbInfoRefresh(uint16_t value);

    // Made on the first request; defined with the view, in the script interface.
    IPY_GameFB* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    int32_t m_FBStep = 0;
    int32_t m_FBStepTick = 0;
    std::unique_ptr<FamilyVS> m_FamilyVS;
    AIndexList<tagLoginFBPlayer> m_LoginPlayers{true};
    int32_t m_PlayerLogoffTick = 0;
    int32_t m_IsSafeClose = 0;
    GameWorldDict m_Dict{true};
    GameWorldDict m_StaticDict{true};
    AIndexList<GameFBBillBoard> m_BillBoard{true};
    AList<GameFBBillBoard> m_SortBillBoard{false, 10};
};
