/*
 * Forwards the player's NPC-dialogue, shop, quest-node, mission-sync and skill-display calls.
 * Quest and XML nodes cross into the world layer as a std::any holding an XMLNodeRef, and come
 * back to the script through ViewOf. The four Talk variants send the same message parts and differ
 * only in the first number they give Player::Talk. Hurt lists are turned into record form by
 * SkillHurtsOf or FaBaoHurtsOf.
 */
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Actor/HurtListCopy.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_QuestMessages.h"
#include "GameLogic/Script/Views/Item/IPY_RoleItem.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"

#include <any>

namespace {
// The player keeps a script node as its document reference; the world layer never sees the DOM.
std::any NodeOf(const IPY_XMLNode& node) {
    // GetNodeData is read from a copy of the node, and only its Node reference is stored in the
    // any.
    IPY_XMLNode copy(node);
    return std::any(copy.GetNodeData().Node);
}

IPY_XMLNode ViewOf(const std::any& kept) {
    // The pointer form of any_cast returns null, rather than throwing, when the any is empty or
    // holds another type. Such a stored value comes back as an empty node view.
    const XMLNodeRef* node = std::any_cast<XMLNodeRef>(&kept);
    return node ? IPY_XMLNode(*node) : IPY_XMLNode();
}
} // namespace

// A None message is refused: there is nothing to show.
void IPY_Player::Talk(int value, const char* text, IPY_TalkMsg* msg) {
    IPY_GUARD("IPY_Player::Talk", m_Instance);
    IPY_CHECK(msg);
    // Talk passes 2, TalkMessage 1, TalkPic 3 and TalkInfo 4; everything else passed to
    // Player::Talk is the same.
    m_Instance->Talk(2, value, ScriptText(text), msg->Msg(), msg->Answers(), msg->MsgPar());
}

void IPY_Player::TalkMessage(int value, const char* text, IPY_TalkMsg* msg) {
    IPY_GUARD("IPY_Player::TalkMessage", m_Instance);
    IPY_CHECK(msg);
    m_Instance->Talk(1, value, ScriptText(text), msg->Msg(), msg->Answers(), msg->MsgPar());
}

void IPY_Player::TalkPic(int value, const char* text, IPY_TalkMsg* msg) {
    IPY_GUARD("IPY_Player::TalkPic", m_Instance);
    IPY_CHECK(msg);
    m_Instance->Talk(3, value, ScriptText(text), msg->Msg(), msg->Answers(), msg->MsgPar());
}

void IPY_Player::TalkInfo(int value, const char* text, IPY_TalkMsg* msg) {
    IPY_GUARD("IPY_Player::TalkInfo", m_Instance);
    IPY_CHECK(msg);
    m_Instance->Talk(4, value, ScriptText(text), msg->Msg(), msg->Answers(), msg->MsgPar());
}

void IPY_Player::BeginShop(IPY_SellItemList* list) {
    IPY_GUARD("IPY_Player::BeginShop", m_Instance);
    IPY_CHECK(list);
    // The list's GetList is handed over; a None list is refused by the check before it.
    m_Instance->BeginShop(list->GetList());
}

void IPY_Player::WaitEvent(int missionID, const IPY_XMLNode& node) {
    IPY_GUARD("IPY_Player::WaitEvent", m_Instance);
    // Stored as the player's wait event; GetWaitEvent reads it back through ViewOf.
    m_Instance->WaitEvent(missionID, NodeOf(node));
}

IPY_XMLNode IPY_Player::GetWaitEvent() {
    IPY_GUARD("IPY_Player::GetWaitEvent", m_Instance);
    return ViewOf(m_Instance->GetWaitEvent());
}

void IPY_Player::SetCurrentQuestNode(const IPY_XMLNode& node) {
    IPY_GUARD("IPY_Player::SetCurrentQuestNode", m_Instance);
    m_Instance->SetCurrentQuestNode(NodeOf(node));
}

IPY_XMLNode IPY_Player::GetCurrentQuestNode() {
    IPY_GUARD("IPY_Player::GetCurrentQuestNode", m_Instance);
    return ViewOf(m_Instance->GetCurrentQuestNode());
}

void IPY_Player::SetCurrentXMLNode(const IPY_XMLNode& node) {
    IPY_GUARD("IPY_Player::SetCurrentXMLNode", m_Instance);
    m_Instance->SetCurrentXMLNode(NodeOf(node));
}

IPY_XMLNode IPY_Player::GetCurrentXMLNode() {
    IPY_GUARD("IPY_Player::GetCurrentXMLNode", m_Instance);
    return ViewOf(m_Instance->GetCurrentXMLNode());
}

// The record's bytes are copied: the script may change or reuse its description afterwards.
void IPY_Player::Sync_PlayerMission(IPY_MissionDescription* description) {
    IPY_GUARD("IPY_Player::Sync_PlayerMission", m_Instance);
    // A None description sends nothing.
    if (description != nullptr)
        m_Instance->Sync_PlayerMission(description->GetSendPack());
}

void IPY_Player::Sync_PlayerMissionDesc(IPY_MissionDesc* desc) {
    IPY_GUARD("IPY_Player::Sync_PlayerMissionDesc", m_Instance);
    if (desc != nullptr)
        m_Instance->Sync_PlayerMissionDesc(desc->GetSendPack());
}

void IPY_Player::View_UseSkillAttack(int skillID, int value, int targetID, int targetType, IPY_HurtList* hurtList) {
    IPY_GUARD("IPY_Player::View_UseSkillAttack", m_Instance);
    // SkillHurtsOf turns the script's list into the hits the record carries.
    m_Instance->View_UseSkillAttack(skillID, value, targetID, targetType, SkillHurtsOf(hurtList));
}

void IPY_Player::View_FaBaoUseSkillAttack(int value1, int value2, IPY_HurtList* hurtList) {
    IPY_GUARD("IPY_Player::View_FaBaoUseSkillAttack", m_Instance);
    // This call uses the FaBaoHurtsOf form of the hurt list rather than SkillHurtsOf.
    m_Instance->View_FaBaoUseSkillAttack(value1, value2, FaBaoHurtsOf(hurtList));
}
