#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>

class GameNPC;
class IRefreshPoint;
class NPCManager;
class IPY_CustomNPCRefresh;

// A refresh point of the map whose NPCs the scripts spawn themselves: the NPC manager keeps one for
// every point that names no NPC type or carries the custom-refresh mark.
class CustomNPCRefresh {
public:
    CustomNPCRefresh(IRefreshPoint* point, NPCManager* manager) : m_Point(point), m_Manager(manager) {}
    ~CustomNPCRefresh();
    CustomNPCRefresh(const CustomNPCRefresh&) = delete;
    CustomNPCRefresh& operator=(const CustomNPCRefresh&) = delete;

    // Spawns count summons of the type here (the point's total when count is 0), each with that many
    // hatred slots, at random positions of the point; they are the new-born list until the next one.
    void Refresh(int npcTypeID, int angryCount, int count, bool notify);
    void AddNPC(GameNPC* npc);
    void DeleteNPC(GameNPC* npc);
    int GetCount() const { return m_Live.Count(); }
    GameNPC* GetAt(int index) const { return m_Live.GetAt(index); }
    int GetNewBornNPCCount() const { return m_NewBorn.Count(); }
    GameNPC* GetNewBornNPCAt(int index) const { return m_NewBorn.GetAt(index); }
    int GetRefreshMark() const;
    uint32_t GetDeleteTick() const { return m_DeleteTick; }
    uint32_t GetRefreshTick() const { return m_RefreshTick; }
    void SetRefreshTick(uint32_t tick) { m_RefreshTick = tick; }
    IRefreshPoint* GetRefreshPoint() const { return m_Point; }

    IPY_CustomNPCRefresh* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    IRefreshPoint* m_Point;
    AIndexList<GameNPC> m_Live{false};
    NPCManager* m_Manager;
    uint32_t m_DeleteTick = 0;
    uint32_t m_RefreshTick = 0;
    AList<GameNPC> m_NewBorn{false};
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
