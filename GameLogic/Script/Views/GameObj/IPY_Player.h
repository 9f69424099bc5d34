/*
 * Declares the player's script view, the widest of the views. It stacks twenty-three method macros
 * from the methods headers (attributes, road, moves, items, battle, mail, trade and more), so one
 * class carries every player operation the scripts call. m_Instance points at the Player, and the
 * inherited m_BaseInstance points at the same object as a map object. Bind and SetInstance set
 * both pointers together, and the player's own methods guard m_Instance before they forward a
 * call.
 */
#pragma once
#include "GameLogic/Script/Views/Belongings/IPY_Belongings_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerAccount_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerAttributes_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerHorse_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerBattle_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerChat_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerItems_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerMoves_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerNotices_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerNPCTalk_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerOrders_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerRoad_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerStall_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerSocial_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerState_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerSummons_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerTrade_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerTruck_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerWarehouse_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerValues_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerValues2_methods.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMailOps_methods.h"

// Only declared here: the methods take or return these views, so their full headers are needed
// only where the methods are defined.
class IPY_Account;
class IPY_BuffStateManager;
class IPY_HurtList;
class IPY_PlayerHurtList;
class IPY_NotifyCodeList;
class IPY_PlayerExam;
class IPY_PlayerShop;
class IPY_PlayerMail;
class IPY_PlayerMailList;
class IPY_BattleFormation;
class IPY_DienstgradManager;
class IPY_GMOperManager;
class IPY_PetExpiation;
class IPY_RoleMission;
class IPY_RoleRepeatEvent;
class IPY_SkillManager;
class IPY_RolePetMgr;
class IPY_NPC;
class IPY_SummonNPC;
class IPY_TradeList;
class IPY_Team;
class IPY_Truck;
class IPY_NPC;
class IPY_VornSkill;
class IPY_Expiation;
class IPY_Friend;
class IPY_IdentifyManager;
class IPY_MapItem;
class IPY_NPC;
class IPY_MissionDesc;
class IPY_MissionDescription;
class IPY_SellItemList;
class IPY_TalkMsg;
class IPY_XMLNode;
class IPY_RoleItemManager;
class Player;

// Script view of a player. The base operations reach the player as a map object; the player's own
// methods and the overrides check and use the player itself.
class IPY_Player : public IPY_GameObj {
public:
    IPY_Player() = default;
    ~IPY_Player() override = default;

    IPY_Player_METHODS;
    IPY_Player_Attributes_METHODS;
    IPY_Player_Road_METHODS;
    IPY_Player_Moves_METHODS;
    IPY_Player_State_METHODS;
    IPY_Player_Belongings_METHODS;
    IPY_Player_Items_METHODS;
    IPY_Player_Summons_METHODS;
    IPY_Player_Truck_METHODS;
    IPY_Player_Battle_METHODS;
    IPY_Player_Mail_METHODS;
    IPY_Player_Notices_METHODS;
    IPY_Player_Trade_METHODS;
    IPY_Player_Warehouse_METHODS;
    IPY_Player_Values_METHODS;
    IPY_Player_Values2_METHODS;
    IPY_Player_Chat_METHODS;
    IPY_Player_NPCTalk_METHODS;
    IPY_Player_Horse_METHODS;
    IPY_Player_Stall_METHODS;
    IPY_Player_Account_METHODS;
    IPY_Player_Orders_METHODS;
    IPY_Player_Social_METHODS;

    // Binding by the player itself: both pointers name it.
    void Bind(Player* player, ScriptTarget& target);

private:
    // The player's own methods guard and use this reference. Inherited map-object operations use
    // m_BaseInstance.
    ScriptRef<Player> m_Instance;
};
