/*
 * Connects NPCs and their parts (angry lists, anger values, drops, drop properties and refresh
 * points) to script views, and gives scripts one shared NPC manager view. World lists hold general
 * actors, so each getter that hands out a player, NPC or summon casts to the kind its view needs
 * and answers None when the entry is of another kind or missing. The shared manager holds no world
 * object: each call looks up a copy's NPC manager again through the world manager.
 */
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"

// The NPC objects' view makers live here, with the views, so the world libraries need no view code.
IPY_NPC* GameNPC::GetInterface() {
    return m_NPCInterface.Get<IPY_NPC>([this](IPY_NPC& view) { view.Bind(this, GetScriptTarget()); });
}

IPY_NPCAngry* NPCAngry::GetInterface() {
    return m_Interface.Get<IPY_NPCAngry>([this](IPY_NPCAngry& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_NPCAngrityValue* NPCAngrityValue::GetInterface() {
    return m_Interface.Get<IPY_NPCAngrityValue>(
        [this](IPY_NPCAngrityValue& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_NPCDrop* NPCDrop::GetInterface() {
    return m_Interface.Get<IPY_NPCDrop>([this](IPY_NPCDrop& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_DropItemProperty* DropItemProperty::GetInterface() {
    return m_Interface.Get<IPY_DropItemProperty>(
        [this](IPY_DropItemProperty& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_CustomNPCRefresh* CustomNPCRefresh::GetInterface() {
    return m_Interface.Get<IPY_CustomNPCRefresh>(
        [this](IPY_CustomNPCRefresh& view) { view.Bind(this, m_ScriptTarget); });
}

// Every NPC manager answers with the same shared view; that view finds the manager to use on each
// call.
IPY_GameNPCManager* NPCManager::GetInterface() { return IPY_GameNPCManager::GetShared(); }

void IPY_NPC::Bind(GameNPC* npc, ScriptTarget& target) {
    m_Instance.Bind(npc, target);
    // Both the NPC ref and the inherited object ref are bound to the same NPC and target, so the
    // NPC methods and the object methods act on one actor.
    BindObj(npc, target);
}

void IPY_NPC::SetInstance(GameNPC* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
    // Both refs are rebound together for the same reason as in Bind.
    m_BaseInstance.BindHandle(handle, anchor);
}

GameNPC* IPY_NPC::GetInstance() { return m_Instance.Get(); }

// The type is taken without a refresh point; the NPC keeps the one it has. Failures are the NPC's
// to log; the script gets nothing back.
void IPY_NPC::Init(int npcTypeID) {
    IPY_GUARD("IPY_NPC::Init", m_Instance);
    m_Instance->Init(npcTypeID, nullptr);
}

namespace {
// A missing watcher and a watcher whose object is not a player both give null.
Player* PlayerOf(IPlayerObj* watcher) { return watcher ? dynamic_cast<Player*>(watcher->GetObj()) : nullptr; }
} // namespace

void IPY_NPC::AddCarryPlayer(IPY_Player* player) {
    IPY_GUARD("IPY_NPC::AddCarryPlayer", m_Instance);
    IPY_CHECK(player);
    // IPY_CHECK stops on None; a view whose player is gone is skipped without telling the NPC.
    if (Player* carried = player->GetInstance())
        m_Instance->AddCarryPlayer(carried);
}

void IPY_NPC::PutDownPlayer(IPY_Player* player) {
    IPY_GUARD("IPY_NPC::PutDownPlayer", m_Instance);
    IPY_CHECK(player);
    // The same checks as AddCarryPlayer: None stops the call, a view without a player does
    // nothing.
    if (Player* carried = player->GetInstance())
        m_Instance->PutDownPlayer(carried);
}

IPY_Player* IPY_NPC::GetCarryByIndex(int index) {
    IPY_GUARD("IPY_NPC::GetCarryByIndex", m_Instance);
    // Carried entries that are not players come back as None.
    auto* player = dynamic_cast<Player*>(m_Instance->GetCarryByIndex(index));
    return player ? player->GetInterface() : nullptr;
}

IPY_Player* IPY_NPC::GetAttentionPlayerByIndex(int index) {
    IPY_GUARD("IPY_NPC::GetAttentionPlayerByIndex", m_Instance);
    Player* player = PlayerOf(m_Instance->GetAttentionPlayerByIndex(index));
    return player ? player->GetInterface() : nullptr;
}

// Only NPCs enter an actor's angry-NPC list.
IPY_NPC* IPY_NPC::GetAngryNPCByIndex(int index) {
    IPY_GUARD("IPY_NPC::GetAngryNPCByIndex", m_Instance);
    auto* npc = dynamic_cast<GameNPC*>(m_Instance->GetAngryNPCByIndex(index));
    return npc ? npc->GetInterface() : nullptr;
}

// An NPC's summon list holds summons only, but it is the actor's list: check the kind.
IPY_SummonNPC* IPY_NPC::GetSummonNPCAt(int index) {
    IPY_GUARD("IPY_NPC::GetSummonNPCAt", m_Instance);
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->GetSummonNPCAt(index));
    return summon ? summon->GetInterface() : nullptr;
}

IPY_SummonNPC* IPY_NPC::FindSummonByID(int id) {
    IPY_GUARD("IPY_NPC::FindSummonByID", m_Instance);
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->FindSummonByID(id));
    return summon ? summon->GetInterface() : nullptr;
}

IPY_GameNPCManager* IPY_GameNPCManager::GetShared() {
    // A function-local static, made once on first use and shared by every caller of GetShared.
    static IPY_GameNPCManager shared;
    return &shared;
}

NPCManager* IPY_GameNPCManager::CurrentNPCs() {
    GameWorld* curGameWorld = GetGameWorldManager()->GetCurrentGameWorld();
    // IPY_CHECK stops the call when there is no current copy, so an NPC manager is only asked of a
    // live world.
    IPY_CHECK(curGameWorld);
    return curGameWorld->GetNPCManager();
}

NPCManager* IPY_GameNPCManager::NPCsOfCopy(int index) {
    GameWorld* curGameWorld = GetGameWorldManager()->GetGameWorldByIndex(index);
    // An index that names no copy stops here in the same way.
    IPY_CHECK(curGameWorld);
    return curGameWorld->GetNPCManager();
}

IPY_NPC* IPY_GameNPCManager::GetNPCByIndexByGWIndex(int worldIndex, int index) {
    // There is no bound object to guard, so only the call name is recorded before the copy is
    // looked up.
    RecordScriptCall("IPY_GameNPCManager::GetNPCByIndexByGWIndex");
    GameNPC* npc = NPCsOfCopy(worldIndex)->GetNPCByIndex(index);
    // An empty NPC slot answers None.
    return npc ? npc->GetInterface() : nullptr;
}

int IPY_GameNPCManager::GetNPCCountByGWIndex(int worldIndex) {
    RecordScriptCall("IPY_GameNPCManager::GetNPCCountByGWIndex");
    return NPCsOfCopy(worldIndex)->GetNPCCount();
}

// Each part view only rebinds its one ref, so one macro writes all five SetInstance methods.
#define IPY_NPC_SET_INSTANCE(View, Obj)                                                                      \
    void View::SetInstance(Obj* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }
IPY_NPC_SET_INSTANCE(IPY_NPCAngry, NPCAngry)
IPY_NPC_SET_INSTANCE(IPY_NPCAngrityValue, NPCAngrityValue)
IPY_NPC_SET_INSTANCE(IPY_NPCDrop, NPCDrop)
IPY_NPC_SET_INSTANCE(IPY_DropItemProperty, DropItemProperty)
IPY_NPC_SET_INSTANCE(IPY_CustomNPCRefresh, CustomNPCRefresh)
#undef IPY_NPC_SET_INSTANCE

// A refresh point's NPCs are summons the point asked of the NPC manager; anything else answers None.
IPY_SummonNPC* IPY_CustomNPCRefresh::GetAt(int index) {
    IPY_GUARD("IPY_CustomNPCRefresh::GetAt", m_Instance);
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->GetAt(index));
    return summon != nullptr ? summon->GetInterface() : nullptr;
}

IPY_SummonNPC* IPY_CustomNPCRefresh::GetNewBornNPCAt(int index) {
    IPY_GUARD("IPY_CustomNPCRefresh::GetNewBornNPCAt", m_Instance);
    // Newborn entries are checked the same way: anything that is not a summon answers None.
    auto* summon = dynamic_cast<SummonNPC*>(m_Instance->GetNewBornNPCAt(index));
    return summon != nullptr ? summon->GetInterface() : nullptr;
}
