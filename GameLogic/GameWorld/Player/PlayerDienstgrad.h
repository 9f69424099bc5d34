#pragma once
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <string>

class IPY_Dienstgrad;
class IPY_DienstgradManager;
class Player;

// One title of a player. Bit 0 of its state marks the current title, bit 1 the used title; the
// expire time is the scripts' number, never acted on here.
class CDienstgrad {
public:
    CDienstgrad() = default;
    CDienstgrad(const CDienstgrad&) = delete;
    CDienstgrad& operator=(const CDienstgrad&) = delete;

    uint32_t GetPlayerID() const { return m_Record.PlayerID; }
    uint32_t GetGradID() const { return m_Record.GradID; }
    uint8_t GetState() const { return m_Record.State; }
    uint32_t GetExpireTime() const { return m_Record.ExpireTime; }
    void SetExpireTime(uint32_t value) { m_Record.ExpireTime = value; }
    const std::string& GetCreateTimeStr() const { return m_CreateTimeText; }
    void SetCreateTime();
    // The 25 saved bytes.
    void LoadData(const char* data);
    std::string GetSaveData() const { return std::string(m_Record.GetBuffer(), tagPlayerDienstgrad::LENGTH); }

    IPY_Dienstgrad* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    friend class CPlayerDienstgradManager;

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagPlayerDienstgrad m_Record;
    std::string m_CreateTimeText;
};

// A player's titles in the order they were added, with an index by title id, and the current and
// used title ids.
class CPlayerDienstgradManager {
public:
    explicit CPlayerDienstgradManager(Player* owner);
    ~CPlayerDienstgradManager();
    CPlayerDienstgradManager(const CPlayerDienstgradManager&) = delete;
    CPlayerDienstgradManager& operator=(const CPlayerDienstgradManager&) = delete;

    CDienstgrad* AddDienstgrad(uint32_t gradID);
    int GetCount() const { return m_List.Count(); }
    CDienstgrad* At(int index) const { return m_List.GetAt(index); }
    CDienstgrad* GetDienstgrad(uint32_t gradID) { return m_Index.Find(gradID); }
    bool DeleteDienstgrad(uint32_t gradID);
    uint32_t GetCurGradID() const { return m_CurGradID; }
    void SetCurGradID(uint32_t gradID);
    uint32_t GetUseGradID() const { return m_UseGradID; }
    void SetUseGradID(uint32_t gradID);
    void InitCurGradID();
    void Clear();

    // A saved title; a repeated id leaves one title holding the last record.
    void LoadDienstgrad(const char* data);
    std::string GetSaveData();

    void Sync_AllDienstgrad();
    void Sync_PlayerGetDienstgrad(uint32_t gradID);
    void Sync_PlayerDelDienstgrad(uint32_t gradID);
    void Notify_PlayerChangeDienstgrad(uint32_t gradID);

    IPY_DienstgradManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    void MoveStateBit(uint32_t& heldID, uint32_t gradID, uint8_t bit);
    void SendToOwner(const char* data, int length);

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    Player* m_Owner;
    AList<CDienstgrad> m_List{true, 10};
    AIndexListPro<uint32_t, CDienstgrad> m_Index{false};
    uint32_t m_CurGradID = 0;
    uint32_t m_UseGradID = 0;
};
