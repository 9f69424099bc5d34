#pragma once
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

class IPY_BattleFormation;
class IPY_BattleFormationData;
class Player;

// One battle formation: an active flag, a level and five positions that the scripts give meaning to.
class CBattleFormationData {
public:
    CBattleFormationData() = default;
    CBattleFormationData(const CBattleFormationData&) = delete;
    CBattleFormationData& operator=(const CBattleFormationData&) = delete;

    uint32_t GetFormationID() const { return m_Record.FormationID; }
    uint32_t GetPlayerID() const { return m_Record.PlayerID; }
#define BATTLE_FORMATION_FIELDS(X) X(IsActive, uint8_t) X(LV, uint16_t) X(Pos1, uint32_t) X(Pos2, uint32_t) \
    X(Pos3, uint32_t) X(Pos4, uint32_t) X(Pos5, uint32_t)
#define BATTLE_FORMATION_ACCESS(name, type)                                                              \
    uint32_t Get##name() const { return m_Record.name; }                                                  \
    void Set##name(uint32_t value) { m_Record.name = static_cast<type>(value); }
    BATTLE_FORMATION_FIELDS(BATTLE_FORMATION_ACCESS)
#undef BATTLE_FORMATION_ACCESS
    void SetFormationID(uint32_t id) { m_Record.FormationID = id; }
    void SetPlayerID(uint32_t id) { m_Record.PlayerID = id; }

    const tagBattleFormation& GetRecord() const { return m_Record; }
    void LoadRecord(const char* data);

    // Scripts reach a formation through its view, which goes stale when the formation is deleted.
    IPY_BattleFormationData* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagBattleFormation m_Record;
};

// A player's battle formations, in formation id order.
class CBattleFormation {
public:
    explicit CBattleFormation(Player* owner) : m_Owner(owner) {}
    CBattleFormation(const CBattleFormation&) = delete;
    CBattleFormation& operator=(const CBattleFormation&) = delete;

    void Clear() { m_Formations.Clear(); }
    CBattleFormationData* AddFormation(uint32_t formationID);
    CBattleFormationData* GetFormation(uint32_t formationID) { return m_Formations.Find(formationID); }
    bool DeleteFormation(uint32_t formationID) { return m_Formations.Delete(formationID); }
    int Count() const { return m_Formations.Count(); }
    CBattleFormationData* At(int index) const { return m_Formations.GetAt(index); }

    // Reads count and records within length bytes; the bytes consumed, or -1 when the list does not
    // fit in them.
    int LoadData(const char* data, int length);
    std::string GetSaveData();

    IPY_BattleFormation* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    Player* m_Owner;
    AIndexListPro<uint32_t, CBattleFormationData> m_Formations{true};
};
