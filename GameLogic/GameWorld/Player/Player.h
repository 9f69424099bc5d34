#pragma once
#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/Player/CAccount.h"
#include "GameLogic/GameWorld/Player/Friend.h"
#include "GameLogic/GameWorld/Player/PlayerAttributeTables.h"
#include "GameLogic/GameWorld/Player/PlayerExam.h"
#include "GameLogic/GameWorld/Player/PlayerShop.h"
#include "GameLogic/GameWorld/Player/RechargeOrders.h"
#include "GameLogic/GameWorld/Player/RoleTruck.h"
#include "GameLogic/GameWorld/Player/TradeList.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerSave.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBattleFormation;
class CPlayerDienstgradManager;
class CRoleNomalDict;
class GMOperManager;
class Expiation;
class GameWorld;
class IdentifyManager;
class IMMORPGPacketQueue;
class IPY_NotifyCodeList;
class IPY_Player;
class MapItem;
class IPY_VornSkill;
class PetExpiation;
class PlayerMail;
class PlayerMailList;
class RolePetMgr;
class RoleMission;
class RoleMissionManager;
class RoleRepeatEvent;
class RoleItemManager;
class SellItemList;
class SummonNPC;
class Truck;
class GameNPC;
class Team;
struct PlayerManagers;
struct tagPetExpiation;
struct tagSkillPosHurtObj;
struct tagFaBaoSkillHurtObj;
namespace MMORPG {
class MMORPGPacket;
}

// Routing kinds of the packets a player sends.
enum ePlayerSendKind : uint8_t {
    pskClient = 1,        // the player's client
    pskBalanceServer = 2, // the balance and DataServer side
    pskDisconnect = 3,    // kick and the save of a logout
    pskGameServer = 6,
    pskMergeServer = 14,
};

// Mirror players are copies made by scripts; they have ids from here on and no link.
constexpr int32_t MirrorPlayerIDBase = PlayerDefine::Def_Player_MirrorID;

// A request the player received (to trade, to join a team, ...): the scripts' values, unchanged.
struct tagPlayerRequest {
    int32_t RequestID = 0;
    int32_t RequestType = 0;
    int32_t RequestTick = 0;
    int32_t RequestMaxTick = 0;
};

// One entry of the chat channel table the scripts keep per player.
struct tagTalkTick {
    int32_t TalkTick = 0;
    int32_t TalkCount = 0;
};

// The server-side character of one player: its saved record, its link to the GameServer, its
// receive queue and the per-player state. Pooled by the player manager; Clear readies it for reuse.
class Player : public Actor, public IPlayerObj {
public:
    Player();
    ~Player() override;

    // Game-object operations the player overrides.
    void OnStartMove() override { m_IsMoving = 1; }
    void OnStopMove() override { m_IsMoving = 0; }
    int GetID() override;
    int GetSpeed() override { return m_Speed; }
    void SetID(int id) override;
    void SetSpeed(int speed) override;
    std::string GetName() override { return GetPlayerName(); }
    uint32_t GetHP() override;
    uint32_t GetHPEx() override;
    int GetIndex() override { return m_PoolIndex; }
    void SetIndex(int index) override { m_PoolIndex = index; }
    void Clear() override;
    int GetPosX() override;
    int GetPosY() override;
    // The position setter: moves the player on its copy's grid (PlayerPosition.cpp).
    void ChangePos(int x, int y) override { SetPos(x, y); }
    int GetGameObjType() override { return 1; }
    bool IsEmpty() override { return GetID() == 0; }
    bool IsMoving() override { return m_IsMoving != 0; }
    bool IsAlive() override;
    void NotifyAll(const uint8_t* data, int length, bool includeSelf, int maxReceivers) override;
    CBuffStateManager* GetBuffManager(int type) override;
    int GetBuffManagerCount() override { return 10; }

    // As the sight lists, watchers and teams see the player.
    GameObj* GetObj() override { return this; }
    void SendToClient(const uint8_t* data, uint32_t length) override;
    // The skill notices: to this player's client.
    void SendToOwnClient(const char* data, int length) override;
    void GetAreaInfoData(std::string& out) override;
    // Tells the player alone where its move ended, then stops it (PlayerChangeMap.cpp).
    void MoveFail() override;
    bool GetInitOK() override { return m_InitOK != 0; }
    bool IsMapLoaded() override { return m_MapLoadOK != 0; }
    void PackTeamMemberHPMP(std::string& out) override;
    void PackTeamMemberPos(std::string& out) override;
    uint32_t GetVIPLv() override;
    // The team is kept through its anchor: a team that is deleted while the player still names it
    // (a script may name any team) reads as none.
    void SetTeam(Team* team) override;
    Team* GetTeam() const { return m_Team.Get(); }

    // Position on the copy's grid (PlayerPosition.cpp). InitPos places a newcomer: its old place
    // counts as none.
    void SetPos(int x, int y);
    void InitPos(int x, int y);

    // Change of map and movement (PlayerChangeMap.cpp).
    void ResetWorldPosReq(int mapID, int posX, int posY, int changeMapType, int lineID,
                          const std::string& msg, bool keepCopyMap);
    void DoResetWorldPosAndClear();
    void SendChangeMapRemap(int mapID, uint8_t destCopyMapID, int x, int y, uint8_t takeTruck);
    void Sync_SetWorldPos(int mapID, int x, int y);

    // Summoned creatures (PlayerSummons.cpp). A new summon of the player's copy, owned by the player
    // and listed as its summon; null when the copy cannot make one.
    SummonNPC* SummonNewNPC();
    // The player's escort truck of its copy (made when it has none), owned by the player; it is not
    // one of the player's summons.
    Truck* SummonTruck();
    // The remap's summon list, one record per summon the player owns.
    void FillChangeMapSummons(std::vector<tagMGSummonChangeMap>& summons);
    // The remap's truck list: the player's truck when it takes it along, else empty. Answers the truck
    // that goes, which leaves this server once the remap is sent.
    Truck* FillChangeMapTruck(tagMGPlayerRemap& remap, bool takeTruck);
    // Every summon the player owns ends: a player that leaves the server, by logout or change of
    // map, leaves no creature behind that names it.
    void EndSummons();
    // After a change-map login: the truck and summons the remap brought, made again beside the player.
    void InitChangeMapPlayerSummonInfo();
    // The first truck the remap brought, made again as the player's truck beside it.
    void InitChangeMapTruck();
    uint32_t GetResetWorldPosAskTick() const { return m_ResetWorldPosAskTick; }
    using GameObj::ResetPos;
    void ResetPos(int x, int y, int value);
    // The move type becomes mtNormal once the move has stopped.
    void StopMove();
    void Jump(int x, int y, int value);
    int GetBaseSpeed() const { return m_BaseSpeed; }
    void SetBaseSpeed(int speed) { m_BaseSpeed = speed; }
    int GetMoveCount() const { return m_MoveCount; }
    void SetMoveCount(int count) { m_MoveCount = count; }
    int GetMoveDistDiff() const { return m_MoveDistDiff; }
    void SetMoveDistDiff(int diff) { m_MoveDistDiff = diff; }

    // The link (PlayerLink.cpp).
    // False when the packet was not handed to the link (logged off, empty, no link, no free packet,
    // or a client packet while client syncs are forbidden). With the send flag set it is also false
    // when the GameServer link did not take it (down, or closed since): see PlayerLink.cpp.
    bool PushSend(const void* data, int length, uint8_t kind, uint8_t sendFlag);
    // A record that tells another server the player took or gave something of value: it goes now,
    // recorded beside the backup with the player's data, and is sent again on the next link or start
    // until the link wrote it. False when the link did not take it (it is kept then).
    bool PushKeptSend(const void* data, int length, uint8_t kind);
    void PushPacket(MMORPG::MMORPGPacket* packet);
    int GetPacketCount();
    bool PopPacket(MMORPG::MMORPGPacket* packet);
    void Kick(uint8_t reason);
    int32_t GetIsLoginOff() const { return m_LoginOff; }
    void SetIsLoginOff(int32_t value) { m_LoginOff = value; }
    SecCounter& GetSendCounter() { return m_SendCounter; }
    SecCounter& GetRecvCounter() { return m_RecvCounter; }

    // The save blob (PlayerSaveData.cpp).
    std::string GetPlayerDataBuffer();
    // A copy of the record placed elsewhere under another name; the player's own record stays.
    std::string GetPlayerDataBuffer(const std::string& name, int mapID, int dataMapID, int copyMapID, int x,
                                    int y);
    std::string GetPackData();
    std::string GetPackData(const std::string& name, int mapID, int dataMapID, int copyMapID, int x, int y);
    std::string GetPackSaveData(uint8_t subtype, uint8_t type);
    // The same blob appended to out; false, with nothing appended, when the player has none.
    bool AppendPackSaveData(std::string& out, uint8_t subtype, uint8_t type);
    std::string GetBuffSaveData();
    std::string GetGMIPSaveData();
    void PushSaveData(uint8_t subtype);
    // Fills a player fresh from the pool from a save body (the blob without its header) and the
    // account record. A body that does not hold exactly what its counts say, or a map without map
    // information, is refused before anything of the player changes: false, with a short reason in
    // refusal.
    bool ReadInitData(uint32_t sessionID, const char* blob, int blobLength, const char* account,
                      int accountLength, bool registerPlayer, int copyMapID, std::string* refusal = nullptr);
    // The name and the account a login of that saved record is registered under.
    static std::string RegisteredName(const tagDBPlayer& saved);
    static std::string RegisteredAccID(const tagDBPlayer& saved);
    // A mirror of a saved player placed here under a free name, account and id; refused (false) when
    // the body does not hold or none of the names or ids is free.
    bool ReadInitData(const char* blob, int blobLength, int x, int y, int dataMapID, int mapID, int copyMapID,
                      int fromLineID);
    // The scripts' look at the account record read at login.
    CAccount& GetAccountData() { return m_AccountData; }
    const tagDSAccount& GetAccountRecord() const { return m_Account; }

    // Login sequence (PlayerLogin.cpp).
    // PushSend with the send flag set, then the player leaves the player manager for the pool.
    void PushSendAndRemove(const void* data, int length, uint8_t kind);
    // The save of a logout: the blob to the GameServer on the disconnect road, then back to the pool.
    // The reason is not read.
    void DoDisconnect(int reason);
    // The saved body this session logged in with: its CRC-32 and length (0: none, as for an arrival
    // by change of map).
    void SetLoginData(uint32_t crc, uint32_t length) {
        m_LoginDataCrc = crc;
        m_LoginDataLength = length;
    }
    // A save as GetPackSaveData builds it has gone to the GameServer at the session's end.
    void OnSessionSaveSent(const char* save, size_t length);
    // The session's data left with a body of that CRC-32 and length (a save, a change of map).
    void OnSessionDataSent(uint32_t crc, size_t bodyLength);
    void StartInit();
    void QueueDisconnectEvent();
    void ChangeMapInit();
    void Sync_ClientPlayerLogin();
    void EndLoadMap();
    void Sync_DoubleExpTime(uint32_t value1, uint32_t value2, uint32_t value3);
    void BalanceServer_PlayerLoginInitOK();
    void BalanceServer_PlayerChangeMapInitOK();
    void SendToBalanceServerPlayerLogoutNoSaveOKAndClear();
    // Also stamps the record with this server's data and real map ids, whatever the flag.
    void SetInitOK(bool value);
    int GetClientLineID();
    int GetUseGoldType();
    void SetUseGoldType(int type);
    int GetUseSilverType();
    void SetUseSilverType(int type);
    // The remap record the player arrived with, kept until ChangeMapInit has run.
    void SetChangeMapData(const tagMGPlayerRemap& remap) { m_ArrivalRemap = remap; }
    bool GetChangeMapInitPending() const { return m_ChangeMapInitPending != 0; }
    void SetChangeMapInitPending(bool value) { m_ChangeMapInitPending = value ? 1 : 0; }
    // The balance server's last change-of-map answer.
    void SetChangeMapAnswer(const tagBMCanChangeMap& answer) { m_LastChangeMapAnswer = answer; }
    const tagBMCanChangeMap& GetChangeMapAnswer() const { return m_LastChangeMapAnswer; }
    // The kept answer's result code (3: may change) and take-truck byte; 0 after Clear.
    int GetChangeMapErrorCode() const { return m_LastChangeMapAnswer.ChangeMapErrorCode; }
    int GetChangeMapTakeTruck() const { return m_LastChangeMapAnswer.ChangeMapTakeTruck; }
    void SetChangeMapTakeTruck(int flag) { m_LastChangeMapAnswer.ChangeMapTakeTruck = static_cast<uint8_t>(flag); }
    // The vehicle and ride-horse bytes of the arrival remap; 0 for a player that logged in here.
    int GetLastMapPlayerVehicle() const { return m_ArrivalRemap.LastMapPlayerVehicle; }
    int GetLastMapPlayerRidehorseState() const { return m_ArrivalRemap.LastMapPlayerRidehorseState; }
    // The balance side allows the change of map: the scripts' "PlayerCanResetWorldPos".
    void QueueCanResetWorldPosEvent();
    // Tells the player why the target map refused it (a notify code by the reason and the target's
    // entry period); on an ordinary map the player then leaves its event and may move again.
    void Notify_TargetMapServerCanotEnter(int mapID, int reason, const std::string& text);
    // What the DataServer answers about the player's account.
    int32_t GetCoin() const { return m_Coin; }
    void SetCoin(int32_t coin) { m_Coin = coin; }
    bool GetPrizeAsked() const { return m_PrizeQuery != 0; }
    void SetPrizeAsked(bool value) { m_PrizeQuery = value ? 1 : 0; }
    // The requests to the account side (PlayerAccount.cpp); the balance changes only by the answer.
    int32_t GetAddCoins() const { return m_AddCoin; }
    void SetAddCoins(int32_t value) { m_AddCoin = value; }
    void DataServer_GetCoinReq();
    void DataServer_CoinChangeReq(int32_t coinCount);
    // One prize request at a time: a second one before the answer sends nothing.
    void DataServer_GetPrize();
    void DataServer_CheckPrizeItem();
    void DataServer_GetExpiationCount();
    // A count of 0 sends nothing; the count travels in one byte.
    void DataServer_GetExpiation(int count);
    // The billboard level is never asked for.
    void DataServer_GetBillboardLV() {}
    // New-guy cards: the query state is 0 none, 1 asked, 2 answered.
    int32_t GetQueryNewGuyCardState() const { return m_NewGuyCardState; }
    const std::string& GetNewGuyCardID() const { return m_NewGuyCardID; }
    bool GetNewGuyCardIsUsed() const { return m_NewGuyCardIsUsed != 0; }
    const std::string& GetNewGuyCardUserData() const { return m_NewGuyCardUserData; }
    uint8_t GetNewGuyCardCardType() const { return m_NewGuyCardType; }
    const std::string& GetNewGuyCardValidTime() const { return m_NewGuyCardValidTime; }
    void SendQueryNewGuyCardState(const std::string& cardID);
    void SendUpdateNewGuyCardState(const std::string& cardID, bool isUsed, const std::string& userData,
                                   uint8_t cardType, const std::string& validTime);
    void SetNewGuyCardState(const std::string& cardID, bool isUsed, const std::string& userData, uint8_t cardType,
                            const std::string& validTime);
    // The answer is stored: the state becomes 2 and the scripts hear of it.
    void OnNewGuyCardStateArrived();

    // The end of a pickup (PlayerPickup.cpp): the scripts have taken the item into a pack; the players
    // around see the pickup and the ground item goes. A ground item still holding its item stays.
    void PickupItem(MapItem* item);
    void Notify_PickupItemResult(int value1, uint8_t value2);

    // Actions, death, rest and the prepare bar (PlayerAction.cpp). Every ChangeAction, also to the
    // current action, stamps the action tick with the world tick and queues "PlayerChangeAction".
    void ChangeAction(int action);
    void SetPlayerAction(int action) { ChangeAction(action); }
    // The object the player acts on. A player target is found again by its id in the player's copy,
    // so one that left answers null; another object answers while it is not emptied or reused.
    void SetActionObj(GameObj* obj);
    GameObj* GetActionObj();
    Player* GetActionPlayer();
    // Ends the player's event: event state and mission 0, and out of its action unless preparing.
    void ExitEvent();
    // The attack seen by everyone in sight; a1 to a8 are the script's values in order.
    void BaseAttack(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void SetAttackTick(uint32_t tick) { m_AttackTick = tick; }
    uint32_t GetPlayerAttackTick() const { return m_AttackTick; }
    void SetLastBattleTick(uint32_t tick) { m_LastBattleTick = tick; }
    uint32_t GetLastBattleTick() const { return m_LastBattleTick; }
    void View_UseSkill(int skillID);
    // A skill used on a tile, with its hits in order, seen by everyone in sight; an attack.
    void View_UseSkillPos(int skillID, int value, int x, int y, const std::vector<tagSkillPosHurtObj>& hurts);
    // A skill used on a target, with its hits in order, seen by everyone in sight; an attack.
    void View_UseSkillAttack(int skillID, int value, int targetID, int targetType,
                             const std::vector<tagSkillPosHurtObj>& hurts);
    // The magic weapon's skill and the battle show: seen by everyone in sight, nothing of the player
    // changes.
    void View_FaBaoUseSkillAttack(int value1, int value2, const std::vector<tagFaBaoSkillHurtObj>& hurts);
    void View_PlayerBattle(int value1, int value2, int value3);

    // NPC talk, events, shops and quest windows (PlayerNPCTalk.cpp). The three nodes are script XML
    // nodes, kept without this layer knowing the DOM; Clear and ExitEvent release them.
    void BeginEvent(bool setEventAction);
    void BeginSpecialEvent(int value);
    // The talk window (8/1) of one kind: 1 TalkMessage, 2 Talk, 3 TalkPic, 4 TalkInfo.
    void Talk(uint8_t talkType, int value, const std::string& text, const std::string& msg,
              const std::vector<std::string>& answers, const IPY_NotifyCodeList& pars);
    void BeginShop(const SellItemList& list);
    // The shop of an NPC type from the shared shop table; none sends nothing.
    void BeginShopEx(int npcID);
    void ShopResult(int value, int result);
    void WaitEvent(int missionID, std::any node);
    const std::any& GetWaitEvent() const { return m_WaitEventNode; }
    int32_t GetCurrentMissionID() const { return m_CurMissionID; }
    void SetCurrentQuestNode(std::any node) { m_CurrentQuestNode = std::move(node); }
    const std::any& GetCurrentQuestNode() const { return m_CurrentQuestNode; }
    void SetCurrentXMLNode(std::any node) { m_CurrentXMLNode = std::move(node); }
    const std::any& GetCurrentXMLNode() const { return m_CurrentXMLNode; }
    void SetEventState(int32_t state) { m_EventState = state; }
    int32_t GetEventState() const { return m_EventState; }
    // The quest window's records as the scripts' quest views packed them.
    void Sync_PlayerMission(const std::string& packed);
    void Sync_PlayerMissionDesc(const std::string& packed);
    void GameServer_MissionPub(int missionID, int pubType, int pubID);
    void Sync_ClearMissionDict(int value);
    int32_t GetPrepareIndex() const { return m_PrepareIndex; }
    void SetPrepareIndex(int32_t index) { m_PrepareIndex = index; }

    // The player controller's throttle: a player that needs no processing is due once per idle
    // interval.
    bool IsProcessDue(uint32_t tick, uint32_t idleInterval);
    int32_t GetPlayerAction() const { return m_Action; }
    int32_t GetPlayerLastAction() const { return m_PrevAction; }
    uint32_t GetPlayerActionTick() const { return m_ActionTick; }
    void SetPlayerActionTick(uint32_t tick) { m_ActionTick = tick; }
    // Enters the preparing action first, then stores the state.
    void SetPrepareState(int state);
    int32_t GetPrepareState() const { return m_PrepareState; }
    void SetPrepareTime(int32_t time) { m_PrepareTime = time; }
    int32_t GetPrepareTime() const { return m_PrepareTime; }
    void SetPrepareID(int32_t id) { m_PrepareID = id; }
    int32_t GetPrepareID() const { return m_PrepareID; }
    void Sync_PrepareBegin();
    void Sync_PrepareEnd();
    void View_StartGameEvent(uint8_t gameEvent);
    void SetGameEventTick(uint32_t tick) { m_GameEventTick = tick; }
    uint32_t GetGameEventTick() const { return m_GameEventTick; }
    void SetPlayerGameEvent(int32_t gameEvent) { m_PlayerGameEvent = gameEvent; }
    int32_t GetPlayerGameEvent() const { return m_PlayerGameEvent; }
    void SetDanceEventTick(uint32_t tick) { m_DanceTick = tick; }
    uint32_t GetDanceEventTick() const { return m_DanceTick; }
    void SetFishEventTick(uint32_t tick) { m_FishTick = tick; }
    uint32_t GetFishEventTick() const { return m_FishTick; }
    void SetHaveGameBuff(bool value) { m_HaveGameBuff = value ? 1 : 0; }
    bool GetHaveGameBuff() const { return m_HaveGameBuff != 0; }
    void SetAreaType(int32_t type) { m_AreaType = type; }
    int32_t GetAreaType() const { return m_AreaType; }
    // Nothing without a record.
    void SetDead(int value, uint8_t kind);
    void Reborn(uint8_t rebornType);
    void Sit();
    void Stand();

    // Login completion and the notices around it (PlayerAction.cpp).
    void SetMapLoadOK(bool value) { m_MapLoadOK = value ? 1 : 0; }
    void SetIsNeedProcess(int need) { m_NeedProcess = need != 0 ? 1 : 0; }
    bool GetIsNeedProcess() const { return m_NeedProcess != 0; }
    void SendToBServerServerInitOK();
    void GameServer_LineState();
    void Sync_ShowFbBillboard();
    void Interface_SaveCard(uint8_t cardType, const std::string& text1, const std::string& text2);
    void Interface_GoldRec(uint32_t value1, uint32_t value2, const std::string& text, uint32_t value3,
                           uint32_t value4);
    // The save body alone, compressed, into the named file (the name used as given); nothing for a
    // player the registry does not know by id.
    void RealTimeBackupSinglePlayerLogic(const std::string& fileName);

    // Chat, broadcasts and notices (PlayerChat.cpp, PlayerNotice.cpp).
    void NotifyNearby(int radius, const uint8_t* data, int length, bool includeSelf) override;
    void BroadcastAll(const uint8_t* data, int length);
    void ChatQing(const std::string& content, uint32_t value, const std::string& extra);
    void ChatArea(const std::string& content, uint32_t value, const std::string& extra);
    void ChatGong(const std::string& content, uint32_t value, const std::string& extra);
    void ChatFamily(const std::string& content, uint32_t value, const std::string& extra);
    void ChatTeam(const std::string& content, uint32_t value, const std::string& extra);
    void ChatCountry(const std::string& content, uint32_t value, const std::string& extra);
    void ChatMiByID(uint8_t mode, uint32_t receiverID, const std::string& content, uint32_t value,
                    const std::string& extra);
    void ChatMiByName(uint8_t mode, const std::string& receiverName, const std::string& content,
                      uint32_t value, const std::string& extra);
    // Area talk of a registered player shown to this player alone; a talker nobody has: nothing.
    void Sync_ChatArea(int talkerID, const std::string& content, uint32_t value, const std::string& extra);
    void Sync_ChatBattlefield(uint32_t speakerID, const std::string& name, const std::string& content,
                              uint32_t value, const std::string& extra);
    void Notify(uint32_t value, const std::string& text);
    void BigNotify(const std::string& text);
    void NotifyMiddle(uint32_t value, const std::string& text);
    // params: the script's notify parameters in list order, or null for none.
    void NotifyCode(const std::string& key, const IPY_NotifyCodeList* params);
    void Sync_FbSystemMessage(uint32_t value, uint8_t arg, const std::string& text);
    void Frm_Open(const std::string& text);
    void OpenBubble(const std::string& text);
    void Frm_FBHelp(const std::string& text);
    void Frm_FBEnd(const std::string& text);
    void GMAnswer(const std::string& text);
    void DebugAnswer(const std::string& text);
    void GameServer_GMCmd(const std::string& text);
    // data: exactly the bytes to carry (the caller keeps them within the 16-bit length field).
    void GameServer_QueryPlayerByID(uint8_t queryType, uint32_t playerID, const std::string& text,
                                    const std::string& data);
    void Sync_UseItem(uint32_t value, uint8_t flag);

    // Chat counters the scripts keep.
    void SetLastChatTick(int32_t tick) { m_LastChatTick = tick; }
    int32_t GetLastChatTick() const { return m_LastChatTick; }
    void SetLastChatContent(const std::string& text) { m_LastChatContent = text; }
    const std::string& GetLastChatContent() const { return m_LastChatContent; }
    static constexpr int kMaxChannelCount = 256;
    void SetMaxChannelCount(int count);
    int GetMaxChannelCount() const { return static_cast<int>(m_ChatTick.size()); }
    void SetTalkTick(int channel, int32_t tick);
    int32_t GetTalkTick(int channel);
    void SetTalkCount(int channel, int32_t count);
    int32_t GetTalkCount(int channel);

    // Identity, record and registry state.
    tagDBPlayer* GetDBPlayer() { return m_DBPlayer; }
    std::string GetPlayerName();
    void SetPlayerName(const std::string& name);
    std::string GetAccID();
    // The record's last pay order (saved with the player), at most 39 characters; a null id is
    // refused with its line (PlayerPayOrders.cpp).
    void SetLastOrderId(const char* orderID);
    std::string GetLastOrderId();
    void SetAccID(const std::string& accID);
    int GetCopyMapID();
    void SetCopyMapID(int id);
    uint32_t GetSessionID() const { return m_SessionID; }
    void SetSessionID(uint32_t id) { m_SessionID = id; }
    int32_t GetIndexInGameServer() const { return m_IndexInGameServer; }
    void SetIndexInGameServer(int32_t index) { m_IndexInGameServer = index; }
    int GetMapID();
    // Registered in its world copy's player list.
    bool GetFBRegistered() const { return m_FBRegistered != 0; }
    void SetFBRegistered(bool value) { m_FBRegistered = value ? 1 : 0; }
    bool GetIsFirstLoginInMap() const { return m_FirstLoginInMap != 0; }
    void SetIsFirstLoginInMap(bool value) { m_FirstLoginInMap = value ? 1 : 0; }
    // The no-save flag: while set, the daily save and the real-time backup skip the player.
    bool GetIsOffline() const { return m_NoSave != 0; }
    void SetIsOffline(bool value) { m_NoSave = value ? 1 : 0; }
    using GameObj::SetCurrentGameWorld;
    // The copy as the registry knows it; the grid is reached through the object's world copy.
    void SetCurrentGameWorld(GameWorld* world) { m_GameWorld = world; }
    GameWorld* GetGameWorld() const { return m_GameWorld; }
    int32_t GetMirrorSourceID() const { return m_MirrorSourceID; }
    void SetMirrorSourceID(int32_t id) { m_MirrorSourceID = id; }
    // The copied player's id for a mirror, 0 for an ordinary player.
    int GetRealPlayerID() const { return m_MirrorSourceID; }
    // A mirror leaves the registry and goes back to the pool; an ordinary player stays.
    void DeleteMirror();
    // The player's script view (defined with the view); GameObj::GetInterface stays the plain
    // object view.
    IPY_Player* GetInterface();
    ScriptViewSlot<ScriptViewBase>& GetPlayerInterfaceSlot() { return m_PlayerInterface; }

    // Flags and small state.
    bool GetForbiddenSyncClientState() const { return m_ForbiddenSyncClient != 0; }
    void SetForbiddenSyncClientState(bool value) { m_ForbiddenSyncClient = value ? 1 : 0; }
    void SetBattleState(uint8_t flag) { m_BattleState = flag; }
    uint8_t GetBattleState() const { return m_BattleState; }
    int32_t GetTradeState() const { return m_TradeState; }
    bool IsBattleState();
    bool GetCanMove() const { return m_CanMove != 0; }
    void SetCanMove(bool value) { m_CanMove = value ? 1 : 0; }
    uint8_t GetMapLoadOK() const { return m_MapLoadOK; }
    int32_t GetEquipAtkDistance() const { return m_EquipAtkDistance; }
    int32_t GetFightPetExpRate() const { return m_FightPetExpRate; }
    int32_t GetFightExpRate() const { return m_FightExpRate; }
    int32_t GetGameEventExpRate() const { return m_GameEventExpRate; }
    int32_t GetMagicWeaponExpRate() const { return m_MagicWeaponExpRate; }
    void SetFightPetExpRate(int32_t rate) { m_FightPetExpRate = rate; }
    void SetFightExpRate(int32_t rate) { m_FightExpRate = rate; }
    void SetGameEventExpRate(int32_t rate) { m_GameEventExpRate = rate; }
    int32_t GetProficiencyRate() const { return m_ProficiencyRate; }
    void SetProficiencyRate(int32_t rate) { m_ProficiencyRate = rate; }
    int32_t GetPlayerChangeLine() const { return m_ChangeLine; }
    void SetPlayerChangeLine(int32_t value) { m_ChangeLine = value; }
    int32_t GetPlayerChangeLine2() const { return m_ChangeLine2; }
    void SetPlayerChangeLine2(int32_t value) { m_ChangeLine2 = value; }
    int32_t GetCON() const { return m_CON; }
    int32_t GetSTR() const { return m_STR; }
    int32_t GetPNE() const { return m_PNE; }
    int32_t GetPHY() const { return m_PHY; }
    int32_t GetFamilyMoney() const { return m_FamilyMoney; }
    void SetFamilyMoney(int32_t money) { m_FamilyMoney = money; }
    const std::string& GetMapTransferUserData() const { return m_MapTransferUserData; }
    uint32_t GetMapTransferUserDataLen() const { return m_MapTransferUserDataLen; }
    int GetAttackTargetPosX() const { return m_AttackTargetX; }
    int GetAttackTargetPosY() const { return m_AttackTargetY; }
    void SetAttackTargetPos(int x, int y) {
        m_AttackTargetX = x;
        m_AttackTargetY = y;
    }

    // Where the player came from and what an arrival from another map server brought
    // (PlayerArrival.cpp). The from-field getters default a zero field to the current place.
    int GetFromMapID();
    void SetFromMapID(int mapID);
    int GetFromCopyMapID();
    void SetFromCopyMapID(int copyMapID);
    int GetFromPosX();
    void SetFromPosX(int x);
    int GetFromPosY();
    void SetFromPosY(int y);
    uint32_t GetFromMapValue();
    void SetFromMapValue(uint32_t value);
    int32_t GetFromLineID() const { return m_FromLineID; }
    void SetFromLineID(int32_t id) { m_FromLineID = id; }
    // The data map the player came from, kept in the record's FromMapValue field.
    int GetFromDataMapID() { return static_cast<int>(GetFromMapValue()); }
    void SetFromDataMapID(int mapID) { SetFromMapValue(static_cast<uint32_t>(mapID)); }
    // Where the scripts revive the player inside an instance.
    int GetFBRebornMapID() const { return m_FBRebornMapID; }
    void SetFBRebornMapID(int mapID) { m_FBRebornMapID = mapID; }
    int GetFBRebornPosX() const { return m_FBRebornPosX; }
    void SetFBRebornPosX(int x) { m_FBRebornPosX = x; }
    int GetFBRebornPosY() const { return m_FBRebornPosY; }
    void SetFBRebornPosY(int y) { m_FBRebornPosY = y; }
    int GetPowerLV() const { return m_PowerLV; }
    void SetPowerLV(int value) { m_PowerLV = value; }
    // The team's entry into an instance, to the GameServer.
    void GameServer_TeamEnterFB(int value);
    // Where the GameServer finds the player: this map, the client's line and the player's map.
    void Sync_GameServer_MapID();
    void GameServer_SetLoadMapState(int state);
    const tagMGPlayerRemap& GetChangeMapData() const { return m_ArrivalRemap; }
    void AddChangeMapTakeCreateNPC(uint32_t npcTypeID, uint32_t count);
    void ClearChangeMapTakeCreateNPC() { m_ChangeMapTakeNPCs.clear(); }
    int GetChangeMapTakeNPCCount() const { return static_cast<int>(m_ChangeMapTakeNPCs.size()); }
    uint32_t GetChangeMapTakeNPCIDByIndex(int index) const;
    uint32_t GetChangeMapTakeNPCCountByIndex(int index) const;

    CBuffStateManager* GetIncBuff() { return &m_IncBuff; }
    CBuffStateManager* GetEquipBuff() { return &m_EquipBuff; }
    CBuffStateManager* GetMapBuff() { return &m_MapBuff; }
    CBuffStateManager* GetPassiveBuf() { return &m_PassiveBuf; }

    // Item types the scripts forbid the player, in ascending order.
    void ForbiddenItemTypeList_Clear() { m_ForbiddenItemTypes.Clear(); }
    void ForbiddenItemTypeList_Append(int type);
    bool ForbiddenItemTypeList_Delete(int type);
    int ForbiddenItemTypeList_IndexOf(int type);
    int ForbiddenItemTypeList_Count() const { return m_ForbiddenItemTypes.Count(); }
    int ForbiddenItemTypeList_At(int index);

    // Attributes, property refresh and record accessors (PlayerAttributes.cpp, PlayerRecordAccess.cpp).
    // Record getters answer 0 (texts empty) and setters do nothing while there is no record; numbers
    // are stored cut to their field's width.
    void SendPropertyRefresh(int code, uint32_t value, uint32_t valueEx, bool toSight, bool includeSelf);
    void SendGameServerRefreshState(uint8_t type, uint32_t value, uint32_t valueEx);
    // While suspended, property refreshes are dropped, not deferred.
    void BeginRefreshState() { m_RefreshSuspended = 1; }
    void EndRefreshState() { m_RefreshSuspended = 0; }
#define PLAYER_DECLARE_GETTER(getter, field) uint32_t getter();
    PLAYER_RECORD_GETTERS(PLAYER_DECLARE_GETTER)
#undef PLAYER_DECLARE_GETTER
#define PLAYER_DECLARE_TEXT_GETTER(getter, field) std::string getter();
    PLAYER_RECORD_TEXT_GETTERS(PLAYER_DECLARE_TEXT_GETTER)
#undef PLAYER_DECLARE_TEXT_GETTER
#define PLAYER_DECLARE_TEXT_SETTER(setter, field) void setter(const std::string& text);
    PLAYER_RECORD_TEXT_SETTERS(PLAYER_DECLARE_TEXT_SETTER)
#undef PLAYER_DECLARE_TEXT_SETTER
#define PLAYER_DECLARE_QUIET_SETTER(setter, type, field) void setter(type value);
    PLAYER_RECORD_QUIET_SETTERS(PLAYER_DECLARE_QUIET_SETTER)
#undef PLAYER_DECLARE_QUIET_SETTER
#define PLAYER_DECLARE_SENT_SETTER(setter, type, field, code, sends, dataServerType) void setter(type value);
    PLAYER_RECORD_SENT_SETTERS(PLAYER_DECLARE_SENT_SETTER)
#undef PLAYER_DECLARE_SENT_SETTER
#define PLAYER_DECLARE_EXATTR_SETTER(n, code)                                                        \
    void SetExAttr##n(uint32_t value, bool toSight, bool toGameServer);
    PLAYER_EXATTR_SETTERS(PLAYER_DECLARE_EXATTR_SETTER)
#undef PLAYER_DECLARE_EXATTR_SETTER
#define PLAYER_DECLARE_BATTLE_SETTER(name, code, toSight) void Set##name(int value) override;
    PLAYER_BATTLE_SETTERS(PLAYER_DECLARE_BATTLE_SETTER)
#undef PLAYER_DECLARE_BATTLE_SETTER
#define PLAYER_DECLARE_COMBAT_SETTER(name)                                                           \
    void Set##name(int value);                                                                       \
    int Get##name() const { return m_##name; }
    PLAYER_COMBAT_SETTERS(PLAYER_DECLARE_COMBAT_SETTER)
#undef PLAYER_DECLARE_COMBAT_SETTER
#define PLAYER_DECLARE_COMBAT_SIGHT_SETTER(name)                                                     \
    void Set##name(int value, bool toSight);                                                         \
    int Get##name() const { return m_##name; }
    PLAYER_COMBAT_SIGHT_SETTERS(PLAYER_DECLARE_COMBAT_SIGHT_SETTER)
#undef PLAYER_DECLARE_COMBAT_SIGHT_SETTER
#define PLAYER_DECLARE_CURRENT_SETTER(name) void Set##name(int value);
    PLAYER_CURRENT_ATTRIBUTES(PLAYER_DECLARE_CURRENT_SETTER)
#undef PLAYER_DECLARE_CURRENT_SETTER
    void SetMaxHP(int value, int valueEx) override;
    // Sends before it stores.
    void SetSuperHitRate(int value) override;
    void SetLV(int value, bool notifyServers);
    // A negative part is logged and stored as 0.
    void SetHP(int hp, int hpEx, bool notify);
    // Negative values are stored as 0.
    void SetGold(int value);
    // Only the value's low byte is kept.
    void SetFaction(int value);
    uint32_t GetFaction();
    void SetReceivedSalary(int value, bool notify);
    // Stores the energy and tells the client (3/45).
    void SetEnergy(int value);
    void Sync_EnergyRefresh(uint32_t energy);
    void SetChangeCoinPointTotal(int changeTotal, uint32_t prizeTotal);
    // The base player type no longer changes; the call is only logged.
    void SetBasePlayerType(int value);
    void SetPlayerType(int value);
    int32_t GetPlayerType() const { return m_PlayerType; }
    int32_t GetFightPK() const { return m_FightPK; }
    // Movement and combat state the scripts keep; the rules that use them are the scripts'.
    void Sync_MoveFail(int x, int y);
    void SetItemCD(int itemTypeID, uint32_t tick);
    uint32_t GetItemCDStartTime(int itemTypeID) const;
    void SetAutoAtk(int type, int skillID);
    void ClearAutoAtk();
    int GetAutoAtkType() const { return m_AutoAtkType; }
    int GetAutoSkillID() const { return m_AutoSkillID; }
    void SetAutoFight(int value) { m_AutoFight = static_cast<uint8_t>(value); }
    int GetAutoFight() const { return m_AutoFight; }
    void SetEquipedAutoItem(int value) { m_AutoEquipItem = static_cast<uint8_t>(value); }
    int GetEquipedAutoItem() const { return m_AutoEquipItem; }
    void SetProcessEquipDurgTick(uint32_t tick) { m_ProcessEquipDurgTick = tick; }
    uint32_t GetProcessEquipDurgTick() const { return m_ProcessEquipDurgTick; }
    void SetEquipAtkDist(int value) { m_EquipAtkDistance = value; }
    int GetEquipAtkDist() const { return m_EquipAtkDistance; }
    void SetLastChangeEquipTick(uint32_t tick) { m_LastChangeEquipTick = tick; }
    uint32_t GetLastChangeEquipTick() const { return m_LastChangeEquipTick; }
    void SetResetItemTick(uint32_t tick) { m_ResetItemTick = tick; }
    uint32_t GetResetItemTick() const { return m_ResetItemTick; }
    void SetRestoreTime(int value) { m_RestoreTime = value; }
    int GetRestoreTime() const { return m_RestoreTime; }
    void SetCanAttack(bool value) { m_CanAttack = value ? 1 : 0; }
    bool GetCanAttack() const { return m_CanAttack != 0; }
    void SetClientMoveTick(uint32_t tick) { m_ClientMoveTick = tick; }
    uint32_t GetClientMoveTick() const { return m_ClientMoveTick; }
    // The target of the skill in use; the skill itself belongs to the skill manager.
    void SetUseSkillTagType(int value) { m_UseSkillTargetType = value; }
    int GetUseSkillTagType() const { return m_UseSkillTargetType; }
    void SetUseSkillTagID(int value) { m_UseSkillTargetID = value; }
    int GetUseSkillTagID() const { return m_UseSkillTargetID; }
    void SetUseSkillPosX(int value) { m_UseSkillTargetX = value; }
    int GetUseSkillPosX() const { return m_UseSkillTargetX; }
    void SetUseSkillPosY(int value) { m_UseSkillTargetY = value; }
    int GetUseSkillPosY() const { return m_UseSkillTargetY; }
    void ClearUseSkillRec();
    // The skill template being used, as the scripts set it; not owned.
    IPY_VornSkill* GetUseSkill() const { return m_UseSkill; }
    void SetUseSkill(IPY_VornSkill* skill) { m_UseSkill = skill; }
    void ChangeEquip(uint32_t value, int b1, int b2, int b3, int b4, const std::string& text);
    void Sync_UnEquipItem(uint32_t value, int flag);
    // Stored in the record and told to the player alone; nothing happens without a record.
    void SetHPRestoreSetting(int value);
    void SetMPRestoreSetting(int value);
    void SetPlayerNameColor(int value);
    int GetPlayerNameColor() const { return m_NameColor; }
    void SetPickupDist(int value);
    int GetPickupDist() const { return m_PickupDist; }
    void Sync_ClientTick();
    // State the scripts keep between frames.
    void SetPersistBuffTick(int tick) { m_PersistBuffTick = tick; }
    int GetPersistBuffTick() const { return m_PersistBuffTick; }
    void SetTeamHPMPSyncTick(uint32_t tick) { m_TeamHPMPSyncTick = tick; }
    uint32_t GetTeamHPMPSyncTick() const { return m_TeamHPMPSyncTick; }
    void SetPosInfoTick(uint32_t tick) { m_PosInfoTick = tick; }
    uint32_t GetPosInfoTick() const { return m_PosInfoTick; }
    // The team id is stored either way; with notify, everyone in sight and the player hear of it.
    void SetTeamID(int value, bool notify);
    // The rank in the team; with notify, the player alone hears of it.
    void SetTeamLV(int value, bool notify);
    int GetTeamLV() const { return m_TeamLV; }
    void Syn_OfflineTimeRefresh(uint32_t value);
    void Syn_OfflineTimeQueryResult();
    void Sync_ItemCount(int count);
    void UpdatePlayerNameResult(bool renamed);
    // The player's own quiz state, and its question sent to the player alone with the frame's tick.
    PlayerExam& GetPlayerExam() { return m_PlayerExam; }
    void Sync_PlayerSubject();
    // The player's stall and its records (PlayerStall.cpp). The scripts run the stall; these tell the
    // clients.
    PlayerShop& GetPlayerShop() { return m_PlayerShop; }
    // 20/1 with the stall's name and level, to everyone in sight and the player.
    void View_StartShop();
    // 20/6 to every watcher, then 20/2 to everyone in sight and the player; the stall stays as it is.
    void View_CloseShop();
    // 20/4 to every watcher, then 20/7 to the player, each with the three values.
    void View_BuyShopItemToAllShopBuyer(int value1, int value2, int value3);
    // The player's own stall items (20/5) to the player.
    void Sync_ShopItem();
    // The other player's stall items (20/5) to this player, who looks at that stall.
    void Sync_WatchShop(Player* other);
    void GameServer_SyncPlayerType();
    // The account record's adult and tel-lock bytes.
    void ChangeAdult(int value);
    int IsAdult();
    int GetTelLockState();
    // Whether the player's IP is one of its GM permitted addresses, both trimmed of blanks.
    bool IsPlayerInPermitIP();
    // This server's line id.
    int GetLineID();
    // The property id of the world copy the player's record names.
    void SetCurrentFBProperty(uint32_t value);
    void AddPlayerKillListInTime(uint32_t playerID);
    int GetPlayerKillPlayerCountInTime(uint32_t playerID);
    void ClearPlayerKillListInTime() { m_KillListInTime.Clear(); }
    // The phone VIP period: the start is now, the end minutes after it. A text is made when first
    // asked for and then kept; a new end remakes the end text at once.
    void SetPhoneVIPStartTime();
    void SetPhoneVIPLastTime(int minutes);
    std::string GetPhoneVIPStartTime();
    std::string GetPhoneVIPEndTime();
    // Refuses more than 20480 bytes and changes nothing then.
    bool SetMapTransferUserData(const char* data, int length);
    // One event line for the DataServer's log.
    void DataServer_Rec(uint16_t eventType, uint32_t value1, uint32_t value2, const std::string& text,
                        uint8_t flag);
    // Unsaved flags and values the scripts keep on the player.
    // The same flag the registry keeps as FBRegistered.
    bool GetIsInMapCopy() const { return GetFBRegistered(); }
    void SetIsInMapCopy(bool value) { SetFBRegistered(value); }
    uint8_t GetFaceDir() const { return m_FaceDir; }
    void SetFaceDir(uint8_t direction) { m_FaceDir = direction; }
    int32_t GetPerExp() const { return m_FamilyPerExp; }
    void SetPerExp(int32_t value) { m_FamilyPerExp = value; }
    bool GetIsConfronting() const { return m_Confronting != 0; }
    void SetIsConfronting(bool value) { m_Confronting = value ? 1 : 0; }
    bool GetGMForbidenFight() const { return m_GMForbidFight != 0; }
    void SetGMForbidenFight(bool value) { m_GMForbidFight = value ? 1 : 0; }
    bool GetGMForbidenTalk() const { return m_GMForbidTalk != 0; }
    void SetGMForbidenTalk(bool value) { m_GMForbidTalk = value ? 1 : 0; }
    int32_t GetGameServerInitOK() const { return m_GameServerInitOK; }
    void SetGameServerInitOK(int32_t value) { m_GameServerInitOK = value; }
    bool GetFightAssistantSystemStart() const { return m_FightAssistant != 0; }
    int32_t GetForbiddenResetItem() const { return m_ForbiddenResetItem; }
    void SetForbiddenResetItem(int32_t value) { m_ForbiddenResetItem = value; }
    // No operation sets it; the scripts read 0.
    int32_t GetBillboardLV() const { return m_BillboardLV; }
    void SetFightAssistantSystemStart(bool value) { m_FightAssistant = value ? 1 : 0; }

    // Friends, the family and the billboards, as far as this server keeps them (PlayerSocial.cpp).
    // A second entry of one id is refused with its line: null.
    Friend* AddFriend(int friendID);
    Friend* FindFriend(int friendID) { return m_Friends.Find(friendID); }
    Friend* GetFriendAt(int index) { return m_Friends.GetAt(index); }
    int GetFriendCount() const { return m_Friends.GetCount(); }
    void ClearFriend() { m_Friends.Clear(); }
    std::string GetFamilyName();
    // At most 32 bytes are kept, so the name always reads back as a text.
    void SetFamilyName(const std::string& name);
    uint32_t GetLastWeekFamilyActiveValue();
    void SetLastWeekFamilyActiveValue(int value);
    int32_t GetFamilyLastWeekActiveValue() const { return m_FamilyLastWeekActiveValue; }
    void SetFamilyLastWeekActiveValue(int32_t value) { m_FamilyLastWeekActiveValue = value; }
    int32_t GetFamilyLV() const { return m_FamilyLV; }
    // Also tells the player alone.
    void SetFamilyLV(int familyLV);
    int32_t GetFamilyMemberLV() const { return m_FamilyMemberLV; }
    void SetFamilyMemberLV(int32_t value) { m_FamilyMemberLV = value; }
    uint32_t GetFriendFavor();
    // Also tells the player alone; nothing without a record.
    void SetFriendFavor(int value);
    int32_t GetViewFamilyState() const { return m_ViewFamilyState; }
    int32_t GetWatchBillboardState() const { return m_WatchBillboardState; }
    // The state is kept whole; the GameServer gets its low byte.
    void GameServer_SetPlayerViewFamilyState(int state);
    void GameServer_SetWatchBillboardState(int state);
    void GameServer_ViewAllFamily();
    void GameServer_WatchBillboard(uint8_t value);
    void GameServer_AddFamilyDetail(int value1, int value2, int value3);
    void GameServer_LVUpFamily();
    void GameServer_AddFriendValue(uint32_t value1, uint32_t value2);
    // The name is cut to its 33-byte field.
    void GameServer_AddEnemy(uint32_t enemyID, const std::string& enemyName);
    void Frm_InputFamilyName();
    void View_InputFamilyContributeFrm();
    void View_XiHongMing();
    // The family as the player sees it.
    void View_FamilyInfoRefresh();
    // The family to everyone in sight and the player.
    void Notify_FamilyInfoRefresh();
    void Notify_FamilyNameRefresh();
    void Notify_FamilyMemberLVRefresh();
    void Notify_FamilyWarTime(uint32_t value1, const std::string& text, uint8_t value2);
    // Tests reach the record pointer, the account record and the GM address list through this.
    friend struct PlayerTestAccess;

    // The truck link saved with the player, and its truck on this map (PlayerTruck.cpp).
    RoleTruck* GetRoleTruck() { return &m_RoleTruck; }
    // Also tells the player's client (11/1).
    void SetTruckID(int id);
    // Tells the GameServer the player's truck is gone (3/6); nothing without a truck id.
    void GameServer_DelTruck();
    // The player's truck of its current copy, or none; kept by id, so a truck that disappeared or
    // stayed in another copy is none.
    void SetTruck(Truck* truck);
    Truck* GetTruck();
    // Horse, truck and carrier shows (PlayerHorse.cpp). The rides only show; scripts set the vehicle.
    void Sync_RideHorse();
    void Sync_GetoffHorse();
    void View_DownHorse();
    // Nothing without a truck on this map.
    void Sync_GetOnTruck(int value);
    void Sync_TruckMsg(int value);
    void Sync_TruckPosInfo();
    void Notify_TruckPosQuery(int value1, int value2, int value3);
    // Sends the truck link's id, also 0 and without a truck object.
    void GameServer_RefreshTruckReq();
    void Sync_Move(int value1, int value2);
    int GetPlayerVehicle() const { return m_Vehicle; }
    void SetPlayerVehicle(int vehicle) { m_Vehicle = vehicle; }
    int GetPlayerRidehorseState() const { return m_RideHorseState; }
    void SetPlayerRidehorseState(int value) { m_RideHorseState = value; }
    // Kept by id like the truck: an NPC that died or stayed behind is none.
    void SetCarryerNPC(GameNPC* npc);
    GameNPC* GetCarryerNPC();
    void SeeOtherPlayer(Player* other);
    void PlayerClickOtherNPCDetail(GameNPC* npc);
    // The client expects no answer to a player detail click.
    void PlayerClickOtherPlayerDetail(Player*, int, const std::string&) {}
    void View_ShowPlayerFace(int face);
    uint32_t GetShowFaceTick() const { return m_ShowFaceTick; }
    void SetShowFaceTick(uint32_t tick) { m_ShowFaceTick = tick; }
    // The packs with their slots and items, and the result lines of identify, stone-break and
    // gambling actions.
    RoleItemManager* GetItemManager() { return m_ItemManager.get(); }
    IdentifyManager* GetIdentifyManager() { return m_IdentifyManagers[0].get(); }
    IdentifyManager* GetStoneBreakManager() { return m_IdentifyManagers[1].get(); }
    IdentifyManager* GetGamblingManager() { return m_IdentifyManagers[2].get(); }
    // The account's compensations the DataServer delivered, until the scripts clear them.
    int GetExpiationCount() const { return m_Expiations.Count(); }
    Expiation* GetExpiationAt(int index) const { return m_Expiations.GetAt(index); }
    void AddExpiation(Expiation* expiation);
    void ClearExpiation();

    // Results, notices and state syncs the scripts send the client, and the small values they keep
    // beside them (PlayerClientNotices.cpp). Each number goes into its field cut to the field's width.
    void View_PlayerUseFastRestore(int value1, int value2);
    void Sync_GameEventResult(int result);
    void Sync_GetItemView(int value1, int value2);
    void Sync_ExpGetView(int value);
    void Sync_DelItemView(int value1, int value2);
    void Sync_GetPlayerInfoFail(int value);
    void Notify_PackResetOK();
    void Notify_GetExpView(int value1, int value2);
    void Notify_AttackFail(int value1, int value2, int value3, int value4, int value5);
    void Notify_SpecialEventResult(int result);
    void Notify_ItemPutFail(int value1, int value2, int value3, int value4);
    void SetComposeItemState(int32_t state) { m_ComposeItemState = state; }
    int32_t GetComposeItemState() const { return m_ComposeItemState; }
    void SetEventHaveFixItem(bool value) { m_EventHaveFixItem = value ? 1 : 0; }
    bool GetEventHaveFixItem() const { return m_EventHaveFixItem != 0; }
    // The whole content of one of the player's packs; nothing for a pack type it does not have.
    void Sync_PackItem(int packType);
    // One page of the shared store table; a page the table does not know goes out empty.
    void Sync_StoreItem(int areaIndex, int menuIndex, int typeIndex, int pageIndex);
    void Sync_StoreItemRecord(const std::string& text1, int value1, int value2, int value3, int value4,
                              const std::string& text2);
    void Sync_FaBaoTiLianResult(int result);
    void Sync_OneKeyChangeEquipResult(int result);
    void Sync_FabaoMergeResult(int result);
    void Sync_LegendMergeResult(int result);
    void Sync_MakeItemAnswer(int value1, int value2);
    void ReincarnationOK(int value);
    void FightAssistantSystemRespond(int value);
    void Sync_SalaryDetail(int value1, int value2, int value3, int value4, int value5);
    void Sync_RoleIntimateGoodyBagInfo(int value1, int value2);
    void Notify_GetNewGuyCountBackwardsAwardResult(int result);
    void Frm_ShowNewGuyCountBackwards(int value);
    void Sync_CurExpRate(int rate);
    void Sync_FBSpecilSkillState(int value1, int value2);
    // Seen by everyone in sight and the player.
    void Notify_ProductionState(int state);
    void Sync_NPCShout(uint32_t npcID, uint32_t value);
    void Sync_PrestigeRewardState(uint32_t value, bool state);
    void Sync_PlayerBeRecalledInfo(uint32_t value);
    void Sync_PlayerComboCnt(uint16_t count);
    void Sync_StartTeacherEventResult(int result);
    void Sync_StopTeacherEventResult(int result);
    void Sync_StartFBEventResult(int eventID, int result);
    void Sync_StopFBEventResult(int eventID, int result);
    void Sync_FBEventStateRefresh(int eventID, int state);
    void Sync_ExpTaskInfo(int value);
    void Sync_StartExpTaskResult(int result);
    void Sync_StopExpTaskResult(int result);
    void Sync_ExpTaskStateRefresh(int state);
    void Sync_StartStarMissionResult(int missionID, int result);
    void Sync_StopStarMissionResult(int missionID, int result);
    void Sync_StarMissionStateRefresh(int missionID, int state);
    void Sync_RefreshPresentInfo(int value1, int value2);
    void Sync_RetrievePresentResult(int result);
    void Sync_EventMsg(int value1, int value2, int value3, int value4, int value5);
    void Sync_PhoneVIPRemainTime(int value);
    // The script's own bytes to this player's client alone, unchanged; refused (false, with a line)
    // when they are no client record (under 2 bytes) or longer than FakePackMaxLength.
    static constexpr int FakePackMaxLength = 65535;
    bool SendFakePack(const char* data, int length);
    // The instance event list: kept until the scripts clear it (or the player object is cleared); a
    // send leaves it as it is. It holds at most 255 entries, what its count byte can say.
    void ClearFBEventListPack();
    bool AddFBEventInfo(int value1, int value2, int value3);
    int GetFBEventCount() const { return static_cast<int>(m_FBEventList.Details.size()); }
    void Sync_FBEventList();
    // The quiz's client syncs.
    void Sync_BeginExam(int value);
    void Sync_EndExam(int value);
    void Sync_SubjectResult(int value1, int value2);
    void Sync_ExamAnswerOK(int value);
    void Sync_TimeTick(int value1, int value2, int value3, int value4);
    void Sync_AddTimeTick(int value1, int value2, int value3, int value4);
    // The screen directions, sent whole; at most 255 pairs, what the count byte can say.
    bool AddScreenDirection(int x, int y);
    void ClearScreenDirection();
    int GetScreenDirectionCount() const { return static_cast<int>(m_ScreenDirection.Pos.size()); }
    void Sync_ScreenDirection();
    // The client's online replies the scripts count, and the ping they give.
    void SetLastOnlineReplyTick(uint32_t tick) { m_LastOnlineReplyTick = tick; }
    uint32_t GetLastOnlineReplyTick() const { return m_LastOnlineReplyTick; }
    void SetOnlineReplyCount(int32_t count) { m_OnlineReplyCount = count; }
    int32_t GetOnlineReplyCount() const { return m_OnlineReplyCount; }
    void SetTotalOnlineReplyTick(uint32_t tick) { m_TotalOnlineReplyTick = tick; }
    uint32_t GetTotalOnlineReplyTick() const { return m_TotalOnlineReplyTick; }
    // The total divided by the count, truncated toward zero; 0 while nothing was counted.
    int GetPing() const;
    // Battle and statistics values the scripts keep; the record's ones are saved with the player.
    uint32_t GetWeekOnlineTime();
    void SetWeekOnlineTime(uint32_t time);
    uint32_t GetLastWeekOnlineTime();
    // Also tells the player alone.
    void SetLastWeekOnlineTime(uint32_t time);
    uint32_t GetLoginTick() const { return m_LoginTick; }
    void SetLoginTick(uint32_t tick) { m_LoginTick = tick; }
    uint32_t GetTotalSTR();
    uint32_t GetTotalPNE();
    uint32_t GetTotalPHY();
    uint32_t GetTotalCON();
    void SetTotalSTR(uint32_t value);
    void SetTotalPNE(uint32_t value);
    void SetTotalPHY(uint32_t value);
    void SetTotalCON(uint32_t value);
    uint32_t GetLastKillTick() const { return m_LastKillTick; }
    void SetLastKillTick(uint32_t tick) { m_LastKillTick = tick; }
    int32_t GetKillCount() const { return m_KillCount; }
    void SetKillCount(int32_t count) { m_KillCount = count; }
    int32_t GetMultiKillCount() const { return m_MultiKillCount; }
    void SetMultiKillCount(int32_t count) { m_MultiKillCount = count; }
    int32_t GetLastTimeBattleState() const { return m_LastTimeBattleState; }
    void SetLastTimeBattleState(int32_t state) { m_LastTimeBattleState = state; }
    int32_t GetTotalSoulPropretyLV() const { return m_TotalSoulPropertyLV; }
    void SetTotalSoulPropretyLV(int32_t level) { m_TotalSoulPropertyLV = level; }
    uint32_t GetFightPower();
    uint32_t GetFightPowerEx();
    // Stored with its extension and told to the player alone, and to the GameServer when asked;
    // nothing without a record.
    void SetFightPower(uint32_t fightPower, uint32_t fightPowerEx, bool notifyGameServer);
    int32_t GetFaBaoExpRate() const { return m_FaBaoExpRate; }
    void SetFaBaoExpRate(int32_t rate) { m_FaBaoExpRate = rate; }
    bool GetRouteServerInitOK() const { return m_RouteServerInitOK != 0; }
    void SetRouteServerInitOK(bool value) { m_RouteServerInitOK = value ? 1 : 0; }

    // Quests, repeat events, GM operations, the dictionary, titles, formations, pets and pet
    // compensations (PlayerBelongings.cpp).
    PlayerManagers& GetManagers() { return *m_Managers; }
    RoleMissionManager& GetMissionManager();
    RoleMission* FindMission(int missionID);
    int GetMissionCount();
    RoleMission* AddMission(int missionID);
    void DelMission(int missionID);
    RoleMission* GetMissionByIndex(int index);
    CRoleNomalDict& GetNomalDict();
    void NomalDictAddProperty(const std::string& key, int value, uint32_t dictType = 0);
    int NomalDictGetProperty(const std::string& key, int defaultValue = 0, uint32_t dictType = 0);
    void NomalDictDelProperty(const std::string& key, uint32_t dictType = 0);
    void ClearNomalDict(uint32_t dictType = 0);
    void ClearAllNomalDict();
    RoleRepeatEvent* GetRepeatEvent(int eventID);
    int GetRepeatCount();
    RoleRepeatEvent* GetRepeatEventAt(int index);
    void ClearRepeat();
    GMOperManager* GetGMOperManager();
    CPlayerDienstgradManager* GetDienstgradManager();
    CBattleFormation* GetBattleFormationMgr();
    RolePetMgr* GetPetMgr();
    void AddPetExpiation(const tagPetExpiation& record);
    int GetPetExpiationCount();
    PetExpiation* GetPetExpiationAt(int index);
    void ClearPetExpiation();

    // Mail (PlayerMailOps.cpp): the mailbox copy, the mail being written, the mail whose details
    // arrived last (none once it leaves the mailbox), and the requests, client shows and sends.
    PlayerMailList* GetPlayerMail() { return m_MailList.get(); }
    PlayerMail* GetPlayerEditMail() { return m_EditMail.get(); }
    PlayerMail* GetCurrentMailFromDataServer() const;
    void SetCurrentMailFromDataServer(PlayerMail* mail);
    int32_t GetWaitingForDBMailType() const { return m_WaitingForDBMailType; }
    void SetWaitingForDBMailType(int32_t value) { m_WaitingForDBMailType = value; }
    bool GetHaveSetEventLock() const { return m_EventLock != 0; }
    void SetHaveSetEventLock(bool value) { m_EventLock = value ? 1 : 0; }
    void DataServer_GetMailListReq();
    void DataServer_GetPlayerMailState();
    void DataServer_GetMailDetailReq(const std::string& mailID);
    void DataServer_DeleteMail(const std::string& mailID);
    void DataServer_SetMailType(const std::string& mailID, uint8_t mailType);
    void DataServer_SetMailLetterType(const std::string& mailID, uint8_t letterType);
    void DataServer_ClearMailMoney(const std::string& mailID);
    void DataServer_ClearMailItem(const std::string& mailID);
    void DataServer_ReturnLetter(const std::string& mailID);
    void Interface_SendGMLetter(const std::string& title, const std::string& content);
    void Sync_AllMail();
    void Sync_CurrentMail(const std::string& mailID);
    void Sync_GMMail();
    void Sync_RecvMailItem(const std::string& mailID);
    void Sync_RecvMailMoney(const std::string& mailID);
    void Sync_MailTypeChange(const std::string& mailID, uint8_t mailType);
    void Sync_MailDisappear(const std::string& mailID);
    void GameServer_CanSendMailReq(const std::string& mailID, const std::string& playerName);
    void GameServer_SendMail(const PlayerMail* mail);
    void GameServer_UseSpeaker(uint8_t type, const std::string& text, uint32_t value,
                               const std::string& extra);
    // The DataServer's answers, stored by the link's packet handler: the scripts hear of them.
    void OnMailListArrived();
    void OnMailDetailArrived();

    // Trade and requests (PlayerTrade.cpp). The trade partner is the action player.
    void SetPlayerTradeState(int state) { m_TradeState = state; }
    int GetPlayerTradeState() const { return m_TradeState; }
    TradeList* GetTradeList() { return &m_TradeList; }
    void StartTrade(int value);
    // Also empties the request list and forgets the partner; the trade list is the scripts' to empty.
    void EndTrade(uint8_t type);
    // Nothing without a partner; else the money goes into the trade list and both clients hear of it.
    void SetTradeLock(uint8_t lock, uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper);
    void TradeMsg(uint8_t value);
    void RequestWarn(uint8_t a, int b, const std::string& text);
    void AddRequest(int id, int type, int tick, int maxTick);
    int GetRequestCount() const { return m_Requests.Count(); }
    // 0 for an index outside the list.
    int GetRequestID(int index) const;
    int GetRequestType(int index) const;
    int GetRequestTick(int index) const;
    int GetRequestMaxTick(int index) const;
    // The later entries move up; an index outside the list does nothing.
    void DeleteRequest(int index) { m_Requests.Delete(index); }
    void ClearRequest() { m_Requests.Clear(); }

    // The warehouse and the pack levels (PlayerWarehouse.cpp); record values answer 0 (the password
    // the empty text) without a record and are not stored then.
    int GetBackpackLV();
    void SetBackpackLV(int level);
    int GetWarehouseLV();
    void SetWarehouseLV(int level);
    int GetHaveWarehousePsw();
    void SetHaveWarehousePsw(int has);
    // The password stands in the record as the saved format has it; it is never logged or shown.
    std::string GetWarehousePsw();
    // At most the field's 15 bytes, zero-padded.
    void SetWarehousePsw(const std::string& password);
    int GetWarehouseLocked();
    void SetWarehouseLocked(int locked);
    int GetWarehouseGold();
    void SetWarehouseGold(int gold);
    int GetWarehouseSilver();
    void SetWarehouseSilver(int silver);
    int GetOpenWarehouseCount() const { return m_OpenWarehouseCount; }
    void SetOpenWarehouseCount(int count) { m_OpenWarehouseCount = count; }
    int GetWarehouseState() const { return m_WarehouseState; }
    void SetWarehouseState(int state) { m_WarehouseState = state; }
    // The warehouse pack's whole contents to the client.
    void Sync_WarehouseItem();
    void Frm_OpenWarehouse();
    void Frm_InputWarehousePsw();
    void Frm_ChangeWarehousePsw();
    void Frm_SetWarehousePsw();
    void Frm_WarehouseMsg(uint8_t message);
    void Sync_ForgetWarehousePswTime(int value1, int value2, int value3, int value4, int value5, int value6);

    // Pay orders, coin logs, pet compensation requests and the merge server (PlayerPayOrders.cpp,
    // PlayerMerge.cpp). Requests go on the player's link: kind 2 to the DataServer side, 14 to the
    // merge server.
    void DataServer_GetPetExpiation();
    void DataServer_GetPetExpiationCount();
    void Rec_ChangeCoinLog(int value1, int value2, int value3, uint32_t value4);
    void SendCashResultAnswer(const std::string& orderID, uint32_t value);
    void SendDBQueryRecharge();
    // Finishes the order once: an order finished before, or an id too long for its length byte, is
    // refused with its line and nothing is sent.
    void SendDBFinishRecharge(const std::string& orderID);
    // A pushed order: handed to the scripts ("DB_PushRecharge") when no other order of the player
    // waits for them, else kept until the scripts finish that one. An order the process handed on
    // before, or one already waiting here, is refused with its line: false.
    bool OnRechargePushed(const tagRechargePush& push);
    // At the player's packet turn: the next kept order goes to the scripts once they finished the
    // one before.
    void HandOnRecharge();
    bool GetRechargeHandOnDue() const { return m_RechargeHandOnDue != 0; }
    // The order last handed to the scripts, until the next one is.
    const std::string& GetOrderID() const { return m_RechargePush.OrderID; }
    const std::string& GetOrderInfo() const { return m_RechargePush.OrderInfo; }
    int GetOrderAmount() const { return m_RechargePush.OrderAmount; }
    const std::string& GetExtras() const { return m_RechargePush.Extras; }
    int GetRechargeWaitingCount() const { return static_cast<int>(m_RechargeWaiting.size()); }
    void SendMergeRegisterPlayer(int mapID, int dataMapID, int copyMapID, int posX, int posY);
    void SendMergeRegisterPlayerAfterChange(const std::string& name, int mapID, int dataMapID, int copyMapID,
                                            int posX, int posY);
    // The data as bytes (the view decodes the script's Base64).
    void SendMergePlayerData(const std::string& data);
    void SendMergeQueryNewAccount();
    // The DataServer's merged player data: kept, and "DM_MergePlayerData" is queued.
    void SetMergePlayerData(const std::string& data) { m_MergePlayerData = data; }
    void OnMergePlayerDataArrived();
    const std::string& GetMergePlayerData() const { return m_MergePlayerData; }

private:
    // The envelope of a record on the player's link, counted; null when it must not go (PushSend).
    MMORPG::MMORPGPacket* NewSendPacket(const void* data, int length, uint8_t kind, uint8_t sendFlag);
    IMMORPGPacketQueue* PacketQueue();
    // An open stall closes with its leaving owner; the player leaves every stall it watched.
    void LeaveStalls();
    // Readies the client notices' state for the next occupant.
    void ClearClientNotices();

    // Members in construction order; the comment gives what Clear leaves when it is not zero.
    ScriptViewSlot<ScriptViewBase> m_PlayerInterface;
    AList<tagDBGMIP> m_GMIPList{true, 10};
    SecCounter m_SendCounter{1000};
    SecCounter m_RecvCounter{1000};
    int32_t m_GameServerInitOK = 0;
    uint8_t m_GameServerInitOKNext = 0;
    RoleTruck m_RoleTruck{this};
    std::unique_ptr<PlayerManagers> m_Managers; // emptied by Clear
    std::unique_ptr<RoleItemManager> m_ItemManager;                   // kept; Clear empties the packs
    std::array<std::unique_ptr<IdentifyManager>, 3> m_IdentifyManagers; // kept; Clear resets them
    AList<Expiation> m_Expiations{true, 10};
    std::unique_ptr<PlayerMailList> m_MailList; // kept; Clear empties it
    std::unique_ptr<PlayerMail> m_EditMail;     // kept; Clear empties it
    uint8_t m_FirstLoginInMap = 0;
    tagDBPlayer* m_DBPlayer = nullptr; // allocated once, zero-filled by Clear
    int32_t m_Speed = 0;
    uint8_t m_RefreshSuspended = 0;
    int32_t m_IndexInGameServer = -1; // Clear: -1
    int32_t m_PoolIndex = -1;         // kept
    int32_t m_NoSave = 1;             // Clear: 1
    int32_t m_FamilyMoney = 0;        // Clear: 0 (nothing of one occupant reaches the next)
    int32_t m_RestoreTime = 0;
    int32_t m_PersistBuffTick = 0;
    int32_t m_BillboardLV = 0;
    IMMORPGPacketQueue* m_PacketQueue = nullptr; // kept
    uint32_t m_LoginTick = 0;
    int32_t m_BaseSpeed = 0; // kept
    int32_t m_PrepareIndex = 0;
    uint8_t m_ChangeMapInitPending = 0;
    uint8_t m_IsMoving = 0;
    int32_t m_Action = 0;
    int32_t m_PrevAction = 0;
    GameObj* m_ActionObj = nullptr;
    int32_t m_ActionObjID = 0;
    uint32_t m_ActionTick = 0;
    uint32_t m_AttackTick = 0;
    uint32_t m_LastBattleTick = 0;
    int32_t m_Truck = 0; // the truck's id (SetTruck)
    int32_t m_RideHorseState = 0;
    int32_t m_CarryerNPC = 0; // the carrier NPC's id (SetCarryerNPC)
    int32_t m_TargetCopyMapID = 0;
    CBuffStateManager m_IncBuff;
    CBuffStateManager m_EquipBuff;
    CBuffStateManager m_MapBuff;
    CBuffStateManager m_PassiveBuf;
    int32_t m_MoveCount = 0;
    int32_t m_MoveDistDiff = 0;
    int32_t m_AreaType = 0;
    int32_t m_STR = 0;
    int32_t m_PNE = 0;
    int32_t m_PHY = 0;
    int32_t m_CON = 0;
    int32_t m_PlayerType = 0;
    int32_t m_FightPetExpRate = 100; // Clear: 100 (the four rates)
    int32_t m_FightExpRate = 100;
    int32_t m_GameEventExpRate = 100;
    int32_t m_MagicWeaponExpRate = 100;
    int32_t m_PickupDist = 0;
    uint8_t m_CanAttack = 0;
    int32_t m_CurMissionID = 0;
    int32_t m_UseSkillID = 0;
    int32_t m_UseSkillTargetType = 0;
    int32_t m_UseSkillTargetID = 0;
    int32_t m_UseSkillTargetX = 0;
    int32_t m_UseSkillTargetY = 0;
    IPY_VornSkill* m_UseSkill = nullptr;
    uint8_t m_AutoAtkType = 0;
    uint16_t m_AutoSkillID = 0;
    int32_t m_TradeState = 0;
    TradeList m_TradeList{this}; // kept; Clear empties it
    AList<tagPlayerRequest> m_Requests{true, 10}; // emptied by Clear
    uint8_t m_AutoFight = 0;
    uint8_t m_AutoEquipItem = 0;
    int32_t m_EquipAtkDistance = 3; // Clear: 3
    uint32_t m_ProcessEquipDurgTick = 0;
    int32_t m_NameColor = 0;
    uint8_t m_Deleting = 0;
    int32_t m_EventState = 0;
    std::any m_WaitEventNode;    // a script XML node; emptied by Clear and ExitEvent
    std::any m_CurrentQuestNode; // the same
    std::any m_CurrentXMLNode;   // the same
    int32_t m_LastChatTick = 0;
    std::string m_LastChatContent;
    std::vector<tagTalkTick> m_ChatTick;
    int32_t m_AddCoin = 0;
    int32_t m_TeamLV = 0;
    ScriptRef<Team> m_Team;
    int32_t m_PrepareTime = 0;
    int32_t m_PrepareState = 0;
    int32_t m_PrepareID = 0;
    tagDSAccount m_Account;
    CAccount m_AccountData;
    PlayerExam m_PlayerExam;
    PlayerShop m_PlayerShop{this}; // Clear closes and empties it
    int32_t m_FightPK = 0;
    std::map<int, uint32_t> m_ItemCDs;
    uint8_t m_InitOK = 0;
    int32_t m_Vehicle = 0;
    int32_t m_OpenWarehouseCount = 0;
    int32_t m_WarehouseState = 0;
    uint32_t m_LastChangeEquipTick = 0;
    uint32_t m_SessionID = 0;
    uint8_t m_BattleState = 0;
    uint32_t m_DanceTick = 0;
    uint32_t m_FishTick = 0;
    int32_t m_ComposeItemState = 0;
    // The client notices' own state (PlayerClientNotices.cpp); Clear empties both lists.
    tagFBEventList m_FBEventList;
    tagScreenDirection m_ScreenDirection;
    int32_t m_FaBaoExpRate = 100; // Clear: 100
    uint8_t m_RouteServerInitOK = 0;
    tagMGPlayerRemap m_ArrivalRemap;
    struct TakeAlongNPC {
        uint32_t NPCTypeID;
        uint32_t Count;
    };
    std::vector<TakeAlongNPC> m_ChangeMapTakeNPCs;
    uint32_t m_ResetWorldPosAskTick = 0;
    uint8_t m_EventHaveFixItem = 0;
    int32_t m_FromLineID = 0;
    int32_t m_LastTimeBattleState = 0;
    int32_t m_TotalSoulPropertyLV = 0;
    int32_t m_ForbiddenResetItem = 0;
    AIndexList<tagForbiddenElem> m_ForbiddenItemTypes{true};
    int32_t m_WaitingForDBMailType = 0;
    uint8_t m_FaceDir = 0;
    uint32_t m_LastProcessTick = 0;
    uint8_t m_NeedProcess = 0;
    uint8_t m_PrizeQuery = 0;
    int32_t m_Coin = 0;
    uint8_t m_GMForbidFight = 0;
    uint8_t m_GMForbidTalk = 0;
    uint8_t m_Confronting = 0;
    uint8_t m_ForbiddenSyncClient = 0;
    int32_t m_ChangeLine = 0;
    int32_t m_ChangeLine2 = 0;
    int32_t m_AttackTargetX = 0; // Clear: 0
    int32_t m_AttackTargetY = 0; // Clear: 0
    uint8_t m_FightAssistant = 0;
    int32_t m_FamilyLastWeekActiveValue = 0;
    int32_t m_FamilyPerExp = 0;
    std::string m_PhoneVIPStartText;
    std::string m_PhoneVIPEndText;
    std::string m_MapTransferUserData;
    uint32_t m_MapTransferUserDataLen = 0;
    int32_t m_MirrorSourceID = 0;
    uint8_t m_CanMove = 1; // Clear: 1
    uint8_t m_MapLoadOK = 0;
    int32_t m_CarrierNPC = 0;
    uint32_t m_TeamHPMPSyncTick = 0;
    uint32_t m_PosInfoTick = 0;
    uint32_t m_ResetItemTick = 0;
    uint32_t m_ShowFaceTick = 0;
    uint32_t m_GameEventTick = 0;
    int32_t m_PlayerGameEvent = 0;
    uint8_t m_HaveGameBuff = 0;
    uint32_t m_LastOnlineReplyTick = 0;
    int32_t m_OnlineReplyCount = 0;
    uint32_t m_TotalOnlineReplyTick = 0;
    tagBMCanChangeMap m_LastChangeMapAnswer;
    int32_t m_ViewFamilyState = 0;
    int32_t m_WatchBillboardState = 0;
    uint32_t m_LastKillTick = 0;
    int32_t m_KillCount = 0;
    int32_t m_MultiKillCount = 0;
    int32_t m_FamilyLV = 0;
    int32_t m_FamilyMemberLV = 0;
    FriendList m_Friends; // emptied by Clear
    int32_t m_LoginOff = 0;
    uint32_t m_LoginDataCrc = 0;
    uint32_t m_LoginDataLength = 0;
    // Where the last record with the send flag that the link took ends in its send stream.
    uint64_t m_SentEnd = 0;
    uint32_t m_ClientMoveTick = 0;
    uint8_t m_EventLock = 0;
    int32_t m_PowerLV = 0;
    int32_t m_FBRebornMapID = 0;
    int32_t m_FBRebornPosX = 0;
    int32_t m_FBRebornPosY = 0;
    int32_t m_ProficiencyRate = 100; // Clear: 100
    int32_t m_NewGuyCardState = 0;
    std::string m_NewGuyCardID;
    uint8_t m_NewGuyCardIsUsed = 0;
    std::string m_NewGuyCardUserData;
    uint8_t m_NewGuyCardType = 0;
    std::string m_NewGuyCardValidTime;
    // The pay order in the scripts' hands and those kept behind it; the merged player data. Clear
    // empties them all.
    tagRechargePush m_RechargePush;
    uint8_t m_RechargeInHand = 0;
    uint8_t m_RechargeHandOnDue = 0;
    std::vector<tagRechargePush> m_RechargeWaiting;
    std::string m_MergePlayerData;
    uint8_t m_FBRegistered = 0;
    GameWorld* m_GameWorld = nullptr;
    // Attributes and record accessors.
    AIndexList<tagPlayerKillListInTime> m_KillListInTime{true}; // emptied by Clear
};
