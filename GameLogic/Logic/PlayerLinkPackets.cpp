// GameControlerManager: the packets on a player's link that are neither client, server nor merge
// packets: the logout notice, the GameServer's per-player notices and the DataServer's answers.
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "Platform/DateTime.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/RecordCodec.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

using namespace ServerDefine;

namespace {
constexpr uint8_t kKindLogout = 3;
constexpr uint8_t kChangeMapAllowed = 3;

// The same road as the player's own events: the client script loader, with the frame's tick.
void QueueEvent(Player* player, const char* eventName) {
    GetGameObjEnv().QueuePlayerEvent(player->GetIndex(), eventName);
}

void Notify(Player* player, const char* key) {
    player->NotifyCode(key, nullptr);
}

// The value is taken by copy: the packed records' fields are not aligned.
void Notify(Player* player, const char* key, int32_t value) {
    IPY_NotifyCodeList params;
    params.AddInt(value);
    player->NotifyCode(key, &params);
}

// A reader takes length 0 as no bound, so an empty payload never reaches one.
template <class TRecord> bool ReadPayload(MMORPG::MMORPGPacket& packet, TRecord& record) {
    return packet.Length() > 0 && record.ReadData(packet.Data(), packet.Length()) != 0;
}

void OnLogout(Player* player, MMORPG::MMORPGPacket& packet) {
    const uint32_t session = player->GetSessionID();
    const auto id = static_cast<uint32_t>(player->GetID());
    LogNotice("玩家登出 : SessionId = %u, PlayerId = %u, PlayerIndex = %d", session, id, player->GetIndex());
    tagGMPlayerLogout logout;
    if (!ReadPayload(packet, logout))
        return;
    if (logout.IsSave != 0) {
        LogNotice("保存此玩家的信息 : SessionId = %u, PlayerId = %u, PlayerIndex = %d", session, id,
                  player->GetIndex());
        player->QueueDisconnectEvent();
        return;
    }
    LogNotice("不保存信息 : SessionId = %u, PlayerId = %u, PlayerIndex = %d", session, id, player->GetIndex());
    player->SendToBalanceServerPlayerLogoutNoSaveOKAndClear();
}

void OnBattleQuery(Player* player) {
    LogWarning("查询玩家是否在打怪中");
    tagMGPlayerIsBattle answer;
    answer.Type = static_cast<uint8_t>(mgPlayerIsBattle);
    answer.IsBattle = player->IsBattleState() ? 1 : 0;
    player->PushSend(answer.GetBuffer(), answer.GetLength(), pskBalanceServer, 0);
}

void OnCanChangeMap(Player* player, MMORPG::MMORPGPacket& packet) {
    tagBMCanChangeMap answer;
    if (!ReadPayload(packet, answer))
        return;
    if (answer.MapID == 0) {
        LogError("GameControlerManager::OnRecvSpecialPacket MapID = %d", static_cast<int>(answer.MapID));
        return;
    }
    player->SetChangeMapAnswer(answer);
    if (answer.ChangeMapErrorCode == kChangeMapAllowed) {
        player->QueueCanResetWorldPosEvent();
        return;
    }
    const auto mapID = static_cast<int>(answer.MapID);
    player->Notify_TargetMapServerCanotEnter(mapID, answer.ChangeMapErrorCode, answer.Msg);
    QueueEvent(player, GameScriptEvent::PlayerChangeMapFailCallback);
}

// 11, 13, 16, 17 and 112: one value.
void OnServerValue(Player* player, MMORPG::MMORPGPacket& packet, int type) {
    tagDServerValueType record;
    if (!ReadPayload(packet, record))
        return;
    switch (type) {
    case gmCoin:
        player->SetCoin(record.Value);
        player->SendPropertyRefresh(PlayerDefine::CDBPlayerRefresh_Coin, static_cast<uint32_t>(record.Value), 0, false,
                                    false);
        return;
    case gmCheckItemPrizeResult:
        if (record.Value != 0)
            Notify(player, "Tw_VirtualCowrie_NoDraw02", record.Value);
        return;
    case gmGetExpiationCount:
        if (record.Value != 0)
            Notify(player, "System_Recoup_Item", record.Value);
        return;
    case gmGetPetExpiationCount:
        if (record.Value != 0)
            Notify(player, "GeRen_zqv58_650657", record.Value);
        return;
    default: // the billboard level: read, nothing more
        return;
    }
}

void OnAccountPrize(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDPlayerGetItem prize;
    if (!ReadPayload(packet, prize))
        return;
    player->SetPrizeAsked(false);
    if (prize.ItemID == 0) {
        Notify(player, "Receive_Award_Lost");
        LogWarning("if(Type == gmAccIDSendPrize), if(curPack.ItemID == 0), curPlayerID = %d, ItemID = %d",
                   player->GetID(), prize.ItemID);
        return;
    }
    tagExpiation record;
    const std::string accID = player->GetAccID();
    std::memcpy(record.AccID, accID.data(), std::min(accID.size(), sizeof(record.AccID) - 1));
    record.ExpiationTime = Now();
    record.ItemTypeID = prize.ItemID;
    record.Count = static_cast<uint16_t>(prize.Count);
    record.IsBind = prize.IsBind;
    player->AddExpiation(new Expiation(record, Expiation::TypePrize));
    LogNotice("玩家通过奖励接口获得物品准备接收 ID = %d", prize.ItemID);
    if (prize.NoticeValue != 0)
        Notify(player, "Tw_VirtualCowrie_NoDraw", prize.NoticeValue);
}

// Why a compensation answer does not read: its count runs past its records, or a record is cut short.
// Empty when the list reads and only bytes follow it, which the record's reader says itself.
std::string CompensationFault(const char* data, int length) {
    RecordIn in = RecordIn::Within(data, length);
    uint8_t type = 0;
    uint8_t count = 0;
    if (!in.Int(type) || !in.Int(count))
        return "it ends before its count";
    for (int i = 0; i < count; ++i) {
        if (in.Remaining() == 0)
            return FormatText("its count %d runs past its data, which holds %d records", count, i);
        tagExpiation record;
        const int used = record.ReadFrom(in.Here(), in.Remaining());
        if (used == 0)
            return FormatText("record %d of %d is cut short (%d bytes left)", i + 1, count, in.Remaining());
        in.Skip(used);
    }
    return std::string();
}

// A list that does not read is refused whole: the player's list keeps what it had.
void OnCompensations(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDMGetExpiationExResult result;
    if (!ReadPayload(packet, result)) {
        const std::string fault = CompensationFault(packet.Data(), packet.Length());
        if (!fault.empty())
            LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d compensation answer refused: %s",
                       player->GetID(), fault.c_str());
        return;
    }
    if (result.Count == 0) {
        Notify(player, "System_Recoup_NoItem");
        return;
    }
    const std::string accID = player->GetAccID();
    LogNotice("AccID = %s GetExpiation Count = %d", accID.c_str(), result.Count);
    for (const tagExpiation& record : result.Expiations) {
        auto* expiation = new Expiation(record, Expiation::TypeCompensation);
        player->AddExpiation(expiation);
        LogNotice("AccID = %s GetExpiation date = %s", accID.c_str(), expiation->GetExpiationTime().c_str());
        LogNotice("GetExpiation  ItemTypeID = %d,Count = %d", record.ItemTypeID, record.Count);
    }
}

void OnPetCompensation(Player* player, MMORPG::MMORPGPacket& packet) {
    tagBDStringTypeSend carrier;
    if (!ReadPayload(packet, carrier))
        return;
    // A refused read leaves the validity value 0, as an empty text does.
    tagPetExpiation pet;
    if (carrier.Data.empty() || pet.ReadData(carrier.Data.data(), static_cast<int>(carrier.Data.size())) == 0)
        pet.Clear();
    if (pet.IsValid == 0) {
        Notify(player, "GeRen_zqv58_774478");
        return;
    }
    const std::string accID(pet.AccID, strnlen(pet.AccID, sizeof(pet.AccID)));
    LogNotice("AccID = %s GetExpiation date = %s", accID.c_str(), DateTimeText(pet.ExpiationTime).c_str());
    player->AddPetExpiation(pet);
}

// Each answer replaces the last one's values, whether a query is pending or not.
void OnNewGuyCardState(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDMIsMediaCardUsed answer;
    if (!ReadPayload(packet, answer))
        return;
    const std::string validTime(answer.ValidTime, strnlen(answer.ValidTime, sizeof(answer.ValidTime)));
    player->SetNewGuyCardState(answer.CardID, answer.IsUsed != 0, answer.UserData, answer.CardType, validTime);
    player->OnNewGuyCardStateArrived();
}

// A list whose count runs past its data is refused whole: the mailbox keeps what it had and the
// scripts hear nothing.
void OnMailList(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDBGetPlayerMail list;
    if (!ReadPayload(packet, list)) {
        LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d mail list refused",
                   player->GetID());
        return;
    }
    PlayerMailList* mails = player->GetPlayerMail();
    mails->Clear();
    for (const tagDBMailInfo& entry : list.Mails)
        mails->AddMailInfo(entry);
    player->OnMailListArrived();
}

// The header and the item block are each read within their own block; an item block whose count or
// records run past it keeps the items that fit.
void OnMailDetail(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDBMailDetailView detail;
    if (!ReadPayload(packet, detail))
        return;
    tagDBMailList header;
    const int headerLength = static_cast<int>(detail.Mail.size());
    if (headerLength == 0 || header.ReadData(detail.Mail.data(), headerLength) == 0) {
        LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d mail detail refused: "
                   "no mail header",
                   player->GetID());
        return;
    }
    const std::string mailID(header.MailID, strnlen(header.MailID, sizeof(header.MailID)));
    PlayerMail* mail = player->GetPlayerMail()->FindMail(mailID);
    if (mail == nullptr) {
        LogNotice("Can Not Find Player Mail. PlayerID = %d, mailID = %s", player->GetID(), mailID.c_str());
        return;
    }
    // A repeated detail replaces the attachments: appended again, each would be taken twice.
    if (mail->GetMailItemCount() > 0) {
        LogError("GameControlerManager::OnRecvSpecialPacket curPlayerMail->GetMailItemCount() = %d",
                 mail->GetMailItemCount());
        mail->DropMailItems();
    }
    mail->SetDBMail(header);
    mail->SetIsLoaded(true);
    player->SetCurrentMailFromDataServer(mail);
    std::vector<tagDBMailItemList> items;
    if (!ReadCountedRecords(detail.Items, items))
        LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d mail %s: %d attachments fit "
                   "their block",
                   player->GetID(), mailID.c_str(), static_cast<int>(items.size()));
    // A detail the DataServer sent before it learned of a take still lists what was taken: an item
    // has one holder, so what the player holds or took from this mail is not given again, nor a GUID
    // this detail or another mail's gave already.
    const std::string heldID = mail->GetMailID();
    PlayerMailList* mailbox = player->GetPlayerMail();
    std::unordered_set<std::string> given;
    for (const tagDBMailItemList& item : items) {
        const std::string guid(item.ItemGUID, strnlen(item.ItemGUID, sizeof(item.ItemGUID)));
        std::string why;
        const PlayerMail* holder = nullptr;
        if (mailbox->WasTaken(heldID, guid))
            why = "it was taken from this mail already";
        else if (!guid.empty() && player->GetItemManager()->HoldsGUID(guid))
            why = "the player holds it already";
        else if (!guid.empty() && !given.insert(guid).second)
            why = "the mail holds it already";
        else if (!guid.empty() && (holder = mailbox->FindHolder(guid, mail)) != nullptr)
            why = "mail " + holder->GetMailID() + " holds it already";
        if (!why.empty()) {
            LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d mail %s: attachment %s "
                       "left out, %s",
                       player->GetID(), heldID.c_str(), guid.c_str(), why.c_str());
            continue;
        }
        mail->AddDBMailItem(item);
    }
    player->OnMailDetailArrived();
}

// An answer that does not read is said, and neither stored nor announced to the scripts.
void Refused(Player* player, const char* what) {
    LogWarning("GameControlerManager::OnRecvSpecialPacket player id = %d %s refused: it does not read",
               player->GetID(), what);
}

void OnRechargePush(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDMRechargePush record;
    if (!ReadPayload(packet, record)) {
        Refused(player, "recharge push");
        return;
    }
    tagRechargePush push;
    push.OrderID = record.OrderID;
    push.OrderInfo = record.OrderInfo;
    push.OrderAmount = static_cast<int32_t>(record.OrderAmount);
    push.Extras = record.Extras;
    player->OnRechargePushed(push);
}

void OnMergePlayerData(Player* player, MMORPG::MMORPGPacket& packet) {
    tagDMMergePlayerData record;
    if (!ReadPayload(packet, record)) {
        Refused(player, "merged player data");
        return;
    }
    player->SetMergePlayerData(record.Data);
    player->OnMergePlayerDataArrived();
}
} // namespace

void GameControlerManager::OnRecvSpecialPacket(Player* player, MMORPG::MMORPGPacket& packet) {
    if (packet.Type() == kKindLogout) {
        OnLogout(player, packet);
        return;
    }
    if (packet.Length() < 1) {
        LogWarning("GameControlerManager::OnRecvSpecialPacket empty packet of kind %d for player id = %d",
                   packet.Type(), player->GetID());
        return;
    }
    const int type = static_cast<uint8_t>(packet.Data()[0]);
    switch (type) {
    case gmMapInitOk:
        LogError("GameControlerManager::OnRecvSpecialPacket unexpected pack Type == gmMapInitOk");
        return;
    case gmQueryPlayerIsBattle:
        OnBattleQuery(player);
        return;
    case gmPlayerCanStartInit:
        player->StartInit();
        return;
    case gmCanChangeMap:
        OnCanChangeMap(player, packet);
        return;
    case gmMailList:
        OnMailList(player, packet);
        return;
    case gmMailDetail:
        OnMailDetail(player, packet);
        return;
    case gmCoin:
    case gmPlayerBillboardLV:
    case gmCheckItemPrizeResult:
    case gmGetExpiationCount:
    case gmGetPetExpiationCount:
        OnServerValue(player, packet, type);
        return;
    case gmAccIDSendPrize:
        OnAccountPrize(player, packet);
        return;
    case gmGetExpiation:
        OnCompensations(player, packet);
        return;
    case dgUpDate:
        LogNotice("Recv dgUpDate pack!");
        LogError("DbSaveServer is not oepn, dgUpDate should to send to loginserver！");
        return;
    case gmGetPetExpiation:
        OnPetCompensation(player, packet);
        return;
    case gmQueryNewGuyCardState:
        OnNewGuyCardState(player, packet);
        return;
    case gmReChargePush:
        OnRechargePush(player, packet);
        return;
    case gmMergePlayerData:
        OnMergePlayerData(player, packet);
        return;
    default: // gmPlayerInit, gmPlayerLogout, gmCoinChangeResult and unknown types
        return;
    }
}
