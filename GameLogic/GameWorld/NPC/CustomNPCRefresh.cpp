/*
 * Tracks the NPCs spawned at one refresh point that the scripts drive. Refresh asks the copy's NPC
 * manager for summon NPCs, types and places each one, then records it in the id-keyed live list
 * and in that call's new-born list. AddNPC and DeleteNPC keep the live list current as NPCs come
 * and go. The refresh and delete ticks let the scripts time their next spawn.
 */
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"

#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"

CustomNPCRefresh::~CustomNPCRefresh() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void CustomNPCRefresh::Refresh(int npcTypeID, int angryCount, int count, bool notify) {
    m_NewBorn.Clear();
    m_RefreshTick = GetGameObjEnv().GetTick();
    // A count of 0 with no point stays 0, so nothing spawns.
    if (count == 0 && m_Point != nullptr)
        count = m_Point->GetRecord()->RefreshTotal;
    // Without a manager the loop never runs, and the new-born list stays empty.
    for (int i = 0; i < count && m_Manager != nullptr; ++i) {
        SummonNPC* npc = m_Manager->AddPlayerSummonNPC();
        if (npc == nullptr)
            break;
        // The hatred slots are sized before the type is set, and the summon points back here
        // before Init.
        npc->GetNPCAngry()->Init(angryCount);
        npc->SetSpawnPoint(this);
        // A type the shared data lacks gives the summon back at once: none stays registered typeless.
        if (!npc->Init(npcTypeID, m_Point)) {
            // The link back to this point is undone before the summon is returned to the manager.
            npc->SetSpawnPoint(nullptr);
            m_Manager->DeleteSummon(npc);
            continue;
        }
        AddNPC(npc);
        m_NewBorn.Add(npc);
        npc->RebornImmediately(notify);
    }
}

void CustomNPCRefresh::AddNPC(GameNPC* npc) {
    const auto id = static_cast<uint32_t>(npc->GetID());
    if (m_Live.Find(id)) {
        LogError("CustomNPCRefresh::AddNPC, id = %d, cnt = %d", npc->GetID(), m_Live.Count());
        return;
    }
    m_Live.AddEx(id, npc);
}

void CustomNPCRefresh::DeleteNPC(GameNPC* npc) {
    // The tick is stamped even when the id is not listed.
    m_DeleteTick = GetGameObjEnv().GetTick();
    if (!m_Live.Delete(static_cast<uint32_t>(npc->GetID())))
        LogError("CustomNPCRefresh::DeleteNPC delete npc id = %d failed!", npc->GetID());
}

int CustomNPCRefresh::GetRefreshMark() const {
    return m_Point ? static_cast<int>(m_Point->GetRecord()->CustomMark) : 0;
}
