/*
 * Forwards the player calls that name another NPC or player: setting the carrier NPC, seeing
 * another player, and clicking on an NPC's or a player's details. Only SetCarryerNPC accepts None,
 * which clears the carrier. The other calls guard this view, then the argument, then the object
 * behind the argument, so the world call gets a non-null object.
 */
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"

// None, or an empty view, takes the carrier away.
void IPY_Player::SetCarryerNPC(IPY_NPC* npc) {
    IPY_GUARD("IPY_Player::SetCarryerNPC", m_Instance);
    m_Instance->SetCarryerNPC(npc != nullptr ? npc->GetInstance() : nullptr);
}

void IPY_Player::SeeOtherPlayer(IPY_Player* curPlayer) {
    IPY_GUARD("IPY_Player::SeeOtherPlayer", m_Instance);
    // The argument is guarded before GetInstance is called on it, and the object it yields is
    // guarded next.
    IPY_GUARD("IPY_Player::SeeOtherPlayer", curPlayer);
    IPY_GUARD("IPY_Player::SeeOtherPlayer", curPlayer->GetInstance());
    m_Instance->SeeOtherPlayer(curPlayer->GetInstance());
}

// An empty NPC view is refused like None: there is no NPC to describe.
void IPY_Player::PlayerClickOtherNPCDetail(IPY_NPC* npc) {
    IPY_GUARD("IPY_Player::PlayerClickOtherNPCDetail", m_Instance);
    IPY_GUARD("IPY_Player::PlayerClickOtherNPCDetail", npc);
    IPY_GUARD("IPY_Player::PlayerClickOtherNPCDetail", npc->GetInstance());
    m_Instance->PlayerClickOtherNPCDetail(npc->GetInstance());
}

void IPY_Player::PlayerClickOtherPlayerDetail(IPY_Player* curPlayer, int value, const char* text) {
    IPY_GUARD("IPY_Player::PlayerClickOtherPlayerDetail", m_Instance);
    IPY_GUARD("IPY_Player::PlayerClickOtherPlayerDetail", curPlayer);
    IPY_GUARD("IPY_Player::PlayerClickOtherPlayerDetail", curPlayer->GetInstance());
    // The value and the text go through unchanged once both players are known.
    m_Instance->PlayerClickOtherPlayerDetail(curPlayer->GetInstance(), value, ScriptText(text));
}
