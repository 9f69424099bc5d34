#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/Interfaces/INetCore.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <cstring>

namespace {
constexpr int PlayerTickType = 2;
constexpr uint32_t PlayerTickIntervalMs = 2000;
constexpr size_t MapTransferUserDataReserve = 20480;
} // namespace

Player::Player()
    : m_IncBuff(this, bfIncBuff), m_EquipBuff(this, bfEquipBuff), m_MapBuff(this, bfMapBuff),
      m_PassiveBuf(this, btPassiveBuf) {
    GetTickManager().SetTick(PlayerTickType, PlayerTickIntervalMs);
    m_DBPlayer = new tagDBPlayer();
    m_PoolIndex = -1;
    m_Speed = 0;
    m_BaseSpeed = 0;
    m_AttackTargetX = 0;
    m_AttackTargetY = 0;
    m_ProficiencyRate = 100;
    m_MapTransferUserData.reserve(MapTransferUserDataReserve);
    m_AccountData.SetAccountData(&m_Account);
    m_Managers = std::make_unique<PlayerManagers>(this);
    m_MailList = std::make_unique<PlayerMailList>();
    m_EditMail = std::make_unique<PlayerMail>();
    m_ItemManager = std::make_unique<RoleItemManager>(this);
    m_ItemManager->Init();
    for (auto& manager : m_IdentifyManagers)
        manager = std::make_unique<IdentifyManager>(this);
    Clear();
}

void Player::AddExpiation(Expiation* expiation) { m_Expiations.Add(expiation); }

// The scripts empty the list once they have given what it held: the player holding it is recorded.
void Player::ClearExpiation() {
    if (m_Expiations.Count() != 0)
        GetGameObjEnv().OnPlayerValueChanged(GetID());
    m_Expiations.Clear();
}

Player::~Player() {
    ExpireScriptViews();
    m_PlayerInterface.Reset();
    // Off the grid while the position is still readable.
    GameObj::LeaveMap();
    if (m_PacketQueue)
        GetPlayerNetLink().FreePacketQueue(m_PacketQueue);
    delete m_DBPlayer;
    m_DBPlayer = nullptr;
}

void Player::Clear() {
    EndSummons();
    // While the player still stands on its cell: its stall's watchers and those around hear of it.
    LeaveStalls();
    // Views of the previous occupant go stale.
    ExpireScriptViews();
    m_PlayerInterface.Reset();
    m_AccountData.ExpireViews();
    m_PlayerExam.ExpireViews();
    m_PlayerExam.Clear();
    m_FightPK = 0;

    // What the last occupant still had queued is never read for the next one.
    if (m_PacketQueue != nullptr) {
        MMORPG::MMORPGPacket_Stack stale;
        while (m_PacketQueue->Count() > 0 && m_PacketQueue->Pop(&stale)) {
        }
    }

    m_LastChatContent.clear();
    // A talk limit of the last occupant would hold the next one back.
    m_ChatTick.clear();
    m_GameServerInitOK = 0;
    m_GameServerInitOKNext = 0;

    m_GMIPList.Clear();
    m_SendCounter.Reset();
    m_RecvCounter.Reset();
    m_ArrivalRemap.Clear();
    m_ChangeMapTakeNPCs.clear();
    m_LastChangeMapAnswer.Clear();
    m_FirstLoginInMap = 0;
    m_Speed = 0;
    m_RefreshSuspended = 0;
    m_RestoreTime = 0;
    m_PersistBuffTick = 0;
    m_BillboardLV = 0;
    m_LoginTick = 0;
    m_PrepareIndex = 0;
    // Kept through a clear as first written, they would hand the last occupant's family money and
    // attack target to the next player of this pool entry.
    m_FamilyMoney = 0;
    m_AttackTargetX = 0;
    m_AttackTargetY = 0;
    m_ChangeMapInitPending = 0;
    m_IsMoving = 0;
    m_Truck = 0;
    m_RideHorseState = 0;
    m_CarryerNPC = 0;
    m_TargetCopyMapID = 0;
    m_MoveCount = 0;
    m_MoveDistDiff = 0;
    m_AreaType = 0;
    m_PickupDist = 0;
    m_CanAttack = 0;
    m_CurMissionID = 0;
    m_TradeState = 0;
    // The last occupant's trade and requests never reach the next one.
    m_TradeList.Reset();
    m_Requests.Clear();
    m_AutoFight = 0;
    m_AutoEquipItem = 0;
    m_ProcessEquipDurgTick = 0;
    m_NameColor = 0;
    m_Deleting = 0;
    m_EventState = 0;
    m_WaitEventNode.reset();
    m_CurrentQuestNode.reset();
    m_CurrentXMLNode.reset();
    m_LastChatTick = 0;
    m_AddCoin = 0;
    m_InitOK = 0;
    m_Vehicle = 0;
    m_OpenWarehouseCount = 0;
    m_WarehouseState = 0;
    m_LastChangeEquipTick = 0;
    m_SessionID = 0;
    m_BattleState = 0;
    m_DanceTick = 0;
    m_FishTick = 0;
    m_ComposeItemState = 0;
    m_ResetWorldPosAskTick = 0;
    m_EventHaveFixItem = 0;
    ClearClientNotices();
    m_FromLineID = 0;
    m_LastTimeBattleState = 0;
    m_TotalSoulPropertyLV = 0;
    m_ForbiddenResetItem = 0;
    m_WaitingForDBMailType = 0;
    // The mails and their views belonged to the previous occupant.
    m_MailList->Clear();
    m_MailList->ForgetTaken();
    m_MailList->ExpireScriptViews();
    m_EditMail->Clear();
    m_EditMail->ExpireScriptViews();
    m_FaceDir = 0;
    m_LastProcessTick = 0;
    m_NeedProcess = 0;
    m_PrizeQuery = 0;
    m_Coin = 0;
    m_GMForbidFight = 0;
    m_GMForbidTalk = 0;
    m_Confronting = 0;
    m_ForbiddenSyncClient = 0;
    m_FamilyLastWeekActiveValue = 0;
    m_FamilyPerExp = 0;
    m_MapLoadOK = 0;
    m_TeamHPMPSyncTick = 0;
    m_PosInfoTick = 0;
    m_ResetItemTick = 0;
    m_ShowFaceTick = 0;
    m_GameEventTick = 0;
    m_PlayerGameEvent = 0;
    m_HaveGameBuff = 0;
    m_LastOnlineReplyTick = 0;
    m_OnlineReplyCount = 0;
    m_TotalOnlineReplyTick = 0;
    m_ViewFamilyState = 0;
    m_WatchBillboardState = 0;
    m_LastKillTick = 0;
    m_KillCount = 0;
    m_MultiKillCount = 0;
    m_FamilyLV = 0;
    m_FamilyMemberLV = 0;
    // The last occupant's friends and their views never reach the next one.
    m_Friends.Clear();
    m_LoginOff = 0;
    m_LoginDataCrc = 0;
    m_LoginDataLength = 0;
    m_ClientMoveTick = 0;
    m_EventLock = 0;
    m_PowerLV = 0;
    m_FBRebornMapID = 0;
    m_FBRebornPosX = 0;
    m_FBRebornPosY = 0;
    m_Account.Clear();
    m_FBRegistered = 0;
    m_GameWorld = nullptr;

    if (GetID() != 0)
        ObjLogWarning(GetIndex(), GetID(), "%d 清空人物", GetID());

    Actor::Clear();

    ClearUseSkillRec();
    ClearAutoAtk();
    m_ItemCDs.clear();
    m_FightPetExpRate = 100;
    m_FightExpRate = 100;
    m_GameEventExpRate = 100;
    m_MagicWeaponExpRate = 100;
    m_CanMove = 1;
    m_EquipAtkDistance = 3;
    SetCurMoveType(2);

    for (int type = bfBuff; type < btBufMax; ++type) {
        CBuffStateManager* manager = GetBuffManager(type);
        if (manager == nullptr) {
            ObjLogError(GetIndex(), GetID(), "Player::Clear player id = %d buf type = %d not found!", GetID(),
                        type);
            continue;
        }
        manager->Clear();
    }

    // The grid is left while the record still holds the position; a cleared player stands in no copy.
    GameObj::Clear();
    GameObj::SetCurrentGameWorld(nullptr);
    m_Action = 0;
    m_PrevAction = 0;
    m_ActionObj = nullptr;
    m_ActionObjID = 0;
    m_ActionTick = 0;
    m_AttackTick = 0;
    m_LastBattleTick = 0;
    m_NoSave = 1;
    m_DBPlayer->Clear();
    m_IndexInGameServer = -1;

    m_RoleTruck.Clear();
    m_Managers->Clear();
    m_SkillManager.Clear();
    m_SkillManager.ExpireScriptViews();
    m_ItemManager->Clear();
    m_ItemManager->ExpireScriptViews();
    for (auto& manager : m_IdentifyManagers)
        manager->ExpireScriptViews();
    ClearExpiation();
    m_STR = m_PNE = m_PHY = m_CON = 0;
    m_PlayerType = 0;
    m_TeamLV = 0;
    m_Team.Reset();
    m_PrepareTime = 0;
    m_PrepareState = 0;
    m_PrepareID = 0;
    m_ChangeLine = 0;
    m_ChangeLine2 = 0;
    m_CarrierNPC = 0;
    m_ForbiddenItemTypes.Clear();
    // Kept, a script's forbidden skill types would bind the next player of the pool entry.
    ForbiddenSkillTypeList_Clear();
    m_FightAssistant = 0;
    m_ProficiencyRate = 100;
    m_PhoneVIPStartText.clear();
    m_PhoneVIPEndText.clear();
    std::fill(m_MapTransferUserData.begin(), m_MapTransferUserData.end(), '\0');
    m_MapTransferUserData.clear();
    m_MapTransferUserDataLen = 0;
    m_NewGuyCardState = 0;
    // The last card answer named the previous occupant's card.
    m_NewGuyCardID.clear();
    m_NewGuyCardIsUsed = 0;
    m_NewGuyCardUserData.clear();
    m_NewGuyCardType = 0;
    m_NewGuyCardValidTime.clear();
    // The last occupant's pay orders and merged data are never the next one's; orders kept here and
    // not yet handed to the scripts stay unfinished with the DataServer, which pushes them again.
    m_RechargePush = tagRechargePush();
    m_RechargeInHand = 0;
    m_RechargeHandOnDue = 0;
    m_RechargeWaiting.clear();
    std::fill(m_MergePlayerData.begin(), m_MergePlayerData.end(), '\0');
    m_MergePlayerData.clear();
    m_MirrorSourceID = 0;
    m_KillListInTime.Clear();
}

int Player::GetID() {
    return m_DBPlayer ? static_cast<int>(m_DBPlayer->PlayerID) : 0;
}

void Player::SetID(int id) {
    if (m_DBPlayer)
        m_DBPlayer->PlayerID = static_cast<uint32_t>(id);
}

// A move in progress goes on toward its destination at the new speed.
void Player::SetSpeed(int speed) {
    m_Speed = speed;
    GameObj::SetSpeed(speed);
    SendPropertyRefresh(PlayerDefine::CDBPlayerRefresh_Speed, static_cast<uint32_t>(m_Speed), 0, true, true);
}

uint32_t Player::GetHP() {
    return m_DBPlayer ? m_DBPlayer->HP : 0;
}
uint32_t Player::GetHPEx() {
    return m_DBPlayer ? m_DBPlayer->HPEx : 0;
}
int Player::GetPosX() {
    return m_DBPlayer ? m_DBPlayer->PosX : -1;
}
int Player::GetPosY() {
    return m_DBPlayer ? m_DBPlayer->PosY : -1;
}

bool Player::IsAlive() {
    return m_DBPlayer && (m_DBPlayer->HP != 0 || m_DBPlayer->HPEx != 0);
}

CBuffStateManager* Player::GetBuffManager(int type) {
    if (CBuffStateManager* manager = Actor::GetBuffManager(type))
        return manager;
    switch (type) {
    case bfIncBuff:
        return &m_IncBuff;
    case btPassiveBuf:
        return &m_PassiveBuf;
    case bfEquipBuff:
        return &m_EquipBuff;
    case bfMapBuff:
        return &m_MapBuff;
    default:
        return nullptr;
    }
}

bool Player::IsBattleState() {
    // An NPC that hates the player keeps it in battle whatever the scripts' flag says.
    return GetAngryNPCCount() > 0 || m_BattleState != 0;
}

void Player::SendToClient(const uint8_t* data, uint32_t length) {
    PushSend(data, static_cast<int>(length), pskClient, 0);
}

uint32_t Player::GetVIPLv() {
    return m_DBPlayer ? m_DBPlayer->VIPLv : 0;
}

std::string Player::GetPlayerName() {
    return m_DBPlayer ? GetRecordText(m_DBPlayer->PlayerName) : std::string();
}

void Player::SetTeam(Team* team) {
    if (team != nullptr)
        m_Team.Bind(team, team->GetScriptTarget());
    else
        m_Team.Reset();
}

void Player::SetPlayerName(const std::string& name) {
    if (m_DBPlayer)
        SetRecordText(m_DBPlayer->PlayerName, name);
}

std::string Player::GetAccID() {
    return m_DBPlayer ? GetRecordText(m_DBPlayer->AccID) : std::string();
}

void Player::SetAccID(const std::string& accID) {
    if (m_DBPlayer)
        SetRecordText(m_DBPlayer->AccID, accID);
}

int Player::GetCopyMapID() {
    return m_DBPlayer ? static_cast<int>(m_DBPlayer->CopyMapID) : 0;
}

void Player::SetCopyMapID(int id) {
    if (m_DBPlayer)
        m_DBPlayer->CopyMapID = static_cast<uint32_t>(id);
}

int Player::GetMapID() {
    return GetGameObjEnv().GetMapID();
}

void Player::ForbiddenItemTypeList_Append(int type) {
    uint32_t key = static_cast<uint32_t>(type);
    if (m_ForbiddenItemTypes.IndexOf(key) >= 0)
        return;
    auto* elem = new tagForbiddenElem;
    elem->SkillTypeID = key;
    m_ForbiddenItemTypes.AddEx(key, elem);
}

bool Player::ForbiddenItemTypeList_Delete(int type) {
    return m_ForbiddenItemTypes.Delete(static_cast<uint32_t>(type));
}

int Player::ForbiddenItemTypeList_IndexOf(int type) {
    return m_ForbiddenItemTypes.IndexOf(static_cast<uint32_t>(type));
}

int Player::ForbiddenItemTypeList_At(int index) {
    const uint32_t* key = m_ForbiddenItemTypes.GetKeyAt(index);
    return key ? static_cast<int>(*key) : -1;
}
