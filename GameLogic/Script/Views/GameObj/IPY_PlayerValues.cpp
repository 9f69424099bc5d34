#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"

// The actor's lists hold actors; only an NPC has the NPC view, only a summon the summon view.
IPY_NPC* IPY_Player::GetAngryNPCByIndex(int index) {
    IPY_GUARD("IPY_Player::GetAngryNPCByIndex", m_Instance);
    auto* npc = dynamic_cast<GameNPC*>(m_Instance->GetAngryNPCByIndex(index));
    return npc != nullptr ? npc->GetInterface() : nullptr;
}

IPY_SummonNPC* IPY_Player::GetSummonNPCAt(int index) {
    IPY_GUARD("IPY_Player::GetSummonNPCAt", m_Instance);
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->GetSummonNPCAt(index));
    return summon != nullptr ? summon->GetInterface() : nullptr;
}

IPY_SummonNPC* IPY_Player::FindSummonByID(int id) {
    IPY_GUARD("IPY_Player::FindSummonByID", m_Instance);
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->FindSummonByID(id));
    return summon != nullptr ? summon->GetInterface() : nullptr;
}

// None, or a view whose team is gone, leaves the player without a team; the record's team id stays.
void IPY_Player::SetTeam(IPY_Team* team) {
    IPY_GUARD("IPY_Player::SetTeam", m_Instance);
    m_Instance->SetTeam(team != nullptr ? team->GetInstance() : nullptr);
}
