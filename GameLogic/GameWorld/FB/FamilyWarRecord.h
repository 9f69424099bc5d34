#pragma once
#include "GameLogic/GameWorld/FB/PlayerFamilyWarRecord.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

class IPY_FamilyWarRecord;
class Player;

// The state of one family war: the winner, the three points held, the flag, the time held, and a
// score row per attacking and per defending player.
class FamilyWarRecord {
public:
    FamilyWarRecord() = default;
    FamilyWarRecord(const FamilyWarRecord&) = delete;
    FamilyWarRecord& operator=(const FamilyWarRecord&) = delete;

    uint32_t GetWinnerID() const { return m_WinnerID; }
    void SetWinnerID(uint32_t id) { m_WinnerID = id; }
    const std::string& GetWinnerName() const { return m_WinnerName; }
    void SetWinnerName(const std::string& name) { m_WinnerName = name; }
    uint8_t GetOccuptNorth() const { return m_OccuptNorth; }
    void SetOccuptNorth(uint8_t value) { m_OccuptNorth = value; }
    uint8_t GetOccuptMiddle() const { return m_OccuptMiddle; }
    void SetOccuptMiddle(uint8_t value) { m_OccuptMiddle = value; }
    uint8_t GetOccuptSouth() const { return m_OccuptSouth; }
    void SetOccuptSouth(uint8_t value) { m_OccuptSouth = value; }
    uint8_t GetFlagTake() const { return m_FlagTake; }
    void SetFlagTake(uint8_t value) { m_FlagTake = value; }
    int GetOccuptTick() const { return m_OccuptTick; }
    void SetOccuptTick(int tick) { m_OccuptTick = tick; }
    int GetTotalOccuptTime() const { return m_TotalOccuptTime; }
    void SetTotalOccuptTime(int time) { m_TotalOccuptTime = time; }

    // The player's row on that side, made with its id when it has none.
    PlayerFamilyWarRecord* GetAttackerPlayer(uint32_t playerID) { return RowOf(m_Attackers, playerID); }
    PlayerFamilyWarRecord* GetDefendPlayer(uint32_t playerID) { return RowOf(m_Defenders, playerID); }
    int GetAttackerCount() const { return m_Attackers.Count(); }
    int GetDefenderCount() const { return m_Defenders.Count(); }
    // Every number 0, no winner name, no player rows (their views go stale).
    void Clear();

    // tagFamilyWarResult for the current copy (its pairing's names, this war's state and rows); empty
    // without a current copy.
    std::string BuildResult();
    // The result to every initialised player of the current copy.
    void NotifyAllRecord();
    // The result to that player, when it is there and initialised and a copy is current.
    void NotifyPlayerRecord(Player* player);

    // Made on the first request; defined with the view, in the script interface.
    IPY_FamilyWarRecord* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    using Rows = AIndexList<PlayerFamilyWarRecord>;
    static PlayerFamilyWarRecord* RowOf(Rows& rows, uint32_t playerID);

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    uint32_t m_WinnerID = 0;
    std::string m_WinnerName;
    uint8_t m_OccuptNorth = 0;
    uint8_t m_OccuptMiddle = 0;
    uint8_t m_OccuptSouth = 0;
    uint8_t m_FlagTake = 0;
    int32_t m_OccuptTick = 0;
    int32_t m_TotalOccuptTime = 0;
    Rows m_Attackers{true};
    Rows m_Defenders{true};
};
