/*
 * Owns the per-type drop tables in an index keyed by NPC type and deletes them on Clear, on a
 * refused Add and at destruction; one shared instance is built on the first call to
 * GetNPCDropIndex.
 */
#include "GameLogic/GameWorld/NPC/NPCDropIndex.h"

#include "GameLogic/GameWorld/NPC/NPCDrop.h"

NPCDropIndex::NPCDropIndex() = default;
NPCDropIndex::~NPCDropIndex() { Clear(); }

void NPCDropIndex::Clear() {
    for (int i = 0; i < m_Drops.Count(); ++i)
        delete m_Drops.GetAt(i);
    m_Drops.Clear();
}

bool NPCDropIndex::Add(int npcTypeID, NPCDrop* drop) {
    if (m_Drops.AddEx(static_cast<uint32_t>(npcTypeID), drop))
        return true;
    delete drop;
    return false;
}

void NPCDropIndex::ReRefreshItemData() {
    for (int i = 0; i < m_Drops.Count(); ++i)
        m_Drops.GetAt(i)->ReRefreshItemData();
}

NPCDropIndex& GetNPCDropIndex() {
    static NPCDropIndex index;
    return index;
}
