#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/Outgoing/FBFamilyWarRecords.h"

#include <cstdint>
#include <string>

class IPY_PlayerFamilyWarRecord;

// One player's score in a family war: the row the result carries for it.
class PlayerFamilyWarRecord {
public:
    PlayerFamilyWarRecord() = default;
    PlayerFamilyWarRecord(const PlayerFamilyWarRecord&) = delete;
    PlayerFamilyWarRecord& operator=(const PlayerFamilyWarRecord&) = delete;

    uint32_t GetPlayerID() const { return m_Row.PlayerID; }
    void SetPlayerID(uint32_t id) { m_Row.PlayerID = id; }
    const std::string& GetPlayerName() const { return m_Row.PlayerName; }
    // The length byte follows the text (cut where the byte stops).
    void SetPlayerName(const std::string& name) { m_Row.SetPlayerName(name); }
    uint8_t GetJob() const { return m_Row.Job; }
    void SetJob(uint8_t job) { m_Row.Job = job; }
    uint16_t GetLV() const { return m_Row.LV; }
    void SetLV(uint16_t level) { m_Row.LV = level; }
    uint16_t GetKill() const { return m_Row.Kill; }
    void SetKill(uint16_t kills) { m_Row.Kill = kills; }
    uint16_t GetRebornCount() const { return m_Row.RebornCount; }
    void SetRebornCount(uint16_t count) { m_Row.RebornCount = count; }
    uint16_t GetSecondaryAttack() const { return m_Row.SecondaryAttack; }
    void SetSecondaryAttack(uint16_t count) { m_Row.SecondaryAttack = count; }
    uint8_t GetFlagCount() const { return m_Row.FlagCount; }
    void SetFlagCount(uint8_t count) { m_Row.FlagCount = count; }
    void Clear() { m_Row.Clear(); }

    const tagPlayerFamilyWarResult& GetRow() const { return m_Row; }

    // Made on the first request; defined with the view, in the script interface.
    IPY_PlayerFamilyWarRecord* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagPlayerFamilyWarResult m_Row;
};
