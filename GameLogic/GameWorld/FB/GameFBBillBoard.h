#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/Outgoing/FBFamilyWarRecords.h"

#include <cstdint>
#include <string>

class IPY_GameFBBillBoard;

// One player's row of an instance's billboard: the row the clients are sent, and its place after
// the last sort (0 before any).
class GameFBBillBoard {
public:
    GameFBBillBoard() = default;
    GameFBBillBoard(const GameFBBillBoard&) = delete;
    GameFBBillBoard& operator=(const GameFBBillBoard&) = delete;

    uint32_t GetPlayerID() const { return m_Row.PlayerID; }
    void SetPlayerID(uint32_t id) { m_Row.PlayerID = id; }
    const std::string& GetPlayerName() const { return m_Row.PlayerName; }
    // The length byte follows the text (cut where the byte stops).
    void SetPlayerName(const std::string& name) { m_Row.SetPlayerName(name); }
    uint8_t GetCountry() const { return m_Row.Country; }
    void SetCountry(uint8_t country) { m_Row.Country = country; }
    uint32_t GetPoint() const { return m_Row.Point; }
    void SetPoint(uint32_t point) { m_Row.Point = point; }
    int GetBillboardIndex() const { return m_BillboardIndex; }
    void SetBillboardIndex(int index) { m_BillboardIndex = index; }

    const tagFBBillboardPlayer& GetRow() const { return m_Row; }

    // Made on the first request; defined with the view, in the script interface.
    IPY_GameFBBillBoard* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagFBBillboardPlayer m_Row;
    int32_t m_BillboardIndex = 0;
};
