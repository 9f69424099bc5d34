#pragma once
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "ShareDefine/AIndexList.h"

class NPCDrop;

// The world's drop tables, one per NPC type, shared by every copy and owned here.
class NPCDropIndex {
public:
    NPCDropIndex();
    ~NPCDropIndex();
    NPCDropIndex(const NPCDropIndex&) = delete;
    NPCDropIndex& operator=(const NPCDropIndex&) = delete;

    NPCDrop* FindDropByNPCTypeID(int npcTypeID) { return m_Drops.Find(static_cast<uint32_t>(npcTypeID)); }
    int GetNPCDropCount() const { return m_Drops.Count(); }
    NPCDrop* GetNPCDrop(int index) const { return m_Drops.GetAt(index); }
    // Takes the table; false (and the table deleted) when the type already has one.
    bool Add(int npcTypeID, NPCDrop* drop);
    void Clear();
    // After a reload of the game data: every table's templates looked up again, in index order.
    void ReRefreshItemData();

private:
    AIndexList<NPCDrop> m_Drops{false}; // owned
};

NPCDropIndex& GetNPCDropIndex();
