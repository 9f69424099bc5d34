// CGameLogic: the GameServer's player logins and the arrivals from other map servers.
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Binding/UserLog.h"
#include "ShareDefine/Crc32.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/RecordCodec.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint8_t kKindClient = 1;
constexpr uint8_t kKindBalance = 2;
constexpr uint8_t kKindKick = 3;
constexpr uint8_t kKindLoginAnswer = 4;

constexpr uint8_t kRefuseDataError = 99;
constexpr uint8_t kRefuseNotReady = 7;
constexpr uint8_t kRefuseNoCopyLeft = 28;
constexpr uint8_t kRefuseCopyNotOpen = 4;

// The CRC-32 and the flag byte in front of the saved body.
constexpr size_t kSavedHead = 5;
constexpr uint8_t kOpen = 1;
constexpr int kPropertyNotOpen = 106;

// Instance types of the map information that have a rule of their own.
enum : int {
    fbtNone = 0,
    fbtTeam = 2,
    fbtFamily = 3,
    fbtFamilyWar = 4,
    fbtSingle = 5,
    fbtCountry = 6,
    fbtRequested1 = 7,
    fbtRequested2 = 8,
    fbtVSRoom = 9,
    fbtCrossVSRoom = 10,
    fbtCrossAll = 11,
};

uint32_t ReadU32(const char* data) {
    int cursor = 0;
    return ReadDWordAt(data, cursor);
}

// The copy a property owns: the first open copy whose non-zero property id equals it, or -1.
int FindCopyByProperty(GameWorldManager& manager, uint32_t property) {
    for (int i = 0; i < manager.GetGameWorldCount(); ++i) {
        GameWorld* world = manager.GetGameWorldByIndex(i);
        if (world != nullptr && world->GetOpenState() != 0 && world->GetPropertyID() != 0 &&
            world->GetPropertyID() == property)
            return i;
    }
    return -1;
}

// The first copy whose family-war pairing names the family on either side; -1 for none or no family.
int FindCopyByFamily(GameWorldManager& manager, uint32_t family) {
    if (family == 0)
        return -1;
    for (int i = 0; i < manager.GetGameWorldCount(); ++i) {
        GameWorld* world = manager.GetGameWorldByIndex(i);
        if (world == nullptr)
            continue;
        const FamilyVS* pairing = world->GetGameFB()->GetFamilyVS();
        if (pairing->GetFamilyID() != 0 && (pairing->GetFamilyID() == family || pairing->GetVSFamilyID() == family))
            return i;
    }
    return -1;
}

// The player's property that owns a copy of this instance type; 0 for types without one.
uint32_t CopyProperty(Player& player, int instanceType) {
    tagDBPlayer* record = player.GetDBPlayer();
    if (record == nullptr)
        return 0;
    switch (instanceType) {
    case fbtTeam:
        return record->TeamID;
    case fbtFamily:
        return record->FamilyID;
    case fbtCountry:
        return record->Country;
    case fbtVSRoom:
    case fbtCrossVSRoom:
        return record->VsRoomId;
    default:
        return 0;
    }
}

// The copy an arrival names, or a random one when the map has no such copy; -1 without copies.
int NamedOrRandomCopy(GameWorldManager& manager, int named) {
    return named < manager.GetGameWorldCount() ? named : manager.GetRandomGameWorldIndex();
}
} // namespace

void CGameLogic::RefuseLogin(uint32_t sessionID, uint32_t index, uint8_t reason) {
    tagMapKickPlayer refusal;
    refusal.Type = 1;
    refusal.Reason = reason;
    if (IMapServerNetProxy* proxy = m_Libraries->GetNetProxy())
        SendBurst::SendPacket(proxy, 0, 0, sessionID, static_cast<uint16_t>(index), kKindKick,
                              refusal.GetBuffer(), refusal.GetLength());
}

void CGameLogic::OnPlayerInitCRCError(MMORPG::MMORPGPacket& packet, uint32_t index, const char* data,
                                      int length) {
    const std::string name = CreateGUIDString();
    // The dump is for the operators: the player's secrets stay out of it, and a dump that is not
    // written (folder full or not writable) must not keep the refusal back.
    std::vector<HexMaskRange> secrets;
    if (length > static_cast<int>(kSavedHead))
        AddCarriedSecrets(secrets, static_cast<int>(kSavedHead), length - static_cast<int>(kSavedHead),
                          tagDBPlayer::SECRETS, tagDBPlayer::SECRET_COUNT);
    const std::string masked = RecordMasked(data, static_cast<size_t>(length < 0 ? 0 : length), secrets);
    const std::string folder = PathAppend(GetExeDir(), "UserLogs");
    if (SaveUserLogWithin(folder, name, masked.data(), static_cast<int>(masked.size()), kUserLogBudget))
        LogError("CGameLogic::OnPlayerInitCRCError SessionID = %0x Dump to file:%s", packet.SessionID(),
                 PathAppend(folder, name).c_str());
    else
        LogError("CGameLogic::OnPlayerInitCRCError SessionID = %0x not dumped", packet.SessionID());
    RefuseLogin(packet.SessionID(), index, kRefuseDataError);
}

void CGameLogic::OnPlayerLogin(MMORPG::MMORPGPacket& packet) {
    tagMapServerPlayerLogin login;
    // The reader takes a length of 0 as no bound at all: an empty envelope must not reach it.
    if (packet.Length() <= 0 || login.ReadData(packet.Data(), packet.Length()) == 0) {
        // A login that does not read has no data to take; its index, when it came, gets a refusal
        // so the GameServer does not wait for an answer.
        LogWarning("CGameLogic::ProcessSpecialPacket login does not read, length = %d: %s", packet.Length(),
                   tagMapServerPlayerLogin::Dump(packet.Data(), packet.Length()).c_str());
        if (packet.Length() >= 4)
            RefuseLogin(packet.SessionID(), ReadU32(packet.Data()), kRefuseDataError);
        return;
    }
    const std::string& data = login.Data;
    if (data.size() < kSavedHead || data[4] != 0 ||
        Crc32Update(0, data.data() + kSavedHead, static_cast<uint32_t>(data.size() - kSavedHead)) != ReadU32(data.data())) {
        OnPlayerInitCRCError(packet, login.Index, data.data(), static_cast<int>(data.size()));
        return;
    }
    const char* body = data.data() + kSavedHead;
    const int bodyLength = static_cast<int>(data.size() - kSavedHead);
    tagDBPlayer saved;
    const bool haveRecord = saved.ReadFrom(body, bodyLength) != 0;

    GameWorldManager* manager = GetGameWorldManager();
    if (!manager->GetInitOK()) {
        LogWarning("玩家登录, 但是服务器没有初始化好 index = %d, id = %d", static_cast<int>(login.Index),
                   static_cast<int>(saved.PlayerID));
        RefuseLogin(packet.SessionID(), login.Index, kRefuseNotReady);
        return;
    }
    WorldMapInfo info;
    if (!WorldSharedData::FindMapInfo(manager->GetRealMapID(), info)) {
        LogWarning("CGameLogic::ProcessSpecialPacket curPlayer %d Login , curPlayer->GetMapID() Error = %d",
                   static_cast<int>(saved.PlayerID), manager->GetRealMapID());
        return;
    }
    // Nothing below may read a record the data does not hold.
    if (!haveRecord) {
        LogError("CGameLogic::ProcessSpecialPacket login index = %d: saved data of %d bytes holds no player record",
                 static_cast<int>(login.Index), bodyLength);
        RefuseLogin(packet.SessionID(), login.Index, kRefuseDataError);
        return;
    }
    // The registry takes a player of id 0 for an empty slot: it would be indexed but never answered
    // nor removed, and the next such login would free the slot under the stale index entries.
    if (saved.PlayerID == 0) {
        LogError("CGameLogic::ProcessSpecialPacket login index = %d: saved player record has player id 0",
                 static_cast<int>(login.Index));
        RefuseLogin(packet.SessionID(), login.Index, kRefuseDataError);
        return;
    }
    // A session of this character has left here with a save newer than this data: the login was on
    // its way before that save reached the GameServer, and the next one will carry the save.
    const StaleLogins::Digest carried{ReadU32(data.data()), static_cast<uint32_t>(bodyLength)};
    if (m_StaleLogins.IsStale(static_cast<int>(saved.PlayerID), carried, timeGetTime())) {
        LogWarning("CGameLogic::ProcessSpecialPacket login index = %d, id = %d refused: it carries the data its "
                   "last session here logged in with, older than the save that session left with",
                   static_cast<int>(login.Index), static_cast<int>(saved.PlayerID));
        RefuseLogin(packet.SessionID(), login.Index, static_cast<uint8_t>(PlayerDefine::disRelogin));
        return;
    }

    int copy = -1;
    if (info.MapFBType != fbtNone) {
        LogWarning("这个玩家是在副本中上线的, 需要检查当前副本是否有这个玩家以及副本状态");
        GameWorld* savedCopy = manager->GetGameWorldByIndex(static_cast<int>(saved.CopyMapID));
        // Only an open copy whose instance still lists the player takes it back.
        const bool backInSavedCopy = savedCopy != nullptr && savedCopy->GetGameFB()->HaveFBPlayer(saved.PlayerID) &&
                                     savedCopy->GetOpenState() == kOpen;
        if (!backInSavedCopy && info.MapFBType == fbtCrossVSRoom) {
            const uint32_t property = saved.VsRoomId;
            copy = FindCopyByProperty(*manager, property);
            if (copy >= 0) {
                LogNotice("%d 找到跨服竞技副本PropertyID = %d, emptyCopyMapIndex = %d", static_cast<int>(saved.PlayerID),
                          static_cast<int>(property), copy);
            } else {
                GameWorld* empty = manager->GetEmptyMap();
                if (empty == nullptr) {
                    LogNotice("when login Disconnect palyerid = %d, No fb left, fb type = fbtCrossVSRoom",
                              static_cast<int>(saved.PlayerID));
                    RefuseLogin(packet.SessionID(), login.Index, kRefuseNoCopyLeft);
                    return;
                }
                copy = empty->GetCurGameWorldIndex();
                empty->SetPropertyID(property);
                empty->SetOpenState(kOpen);
                LogWarning("crossserver setFb, propertyID = %d emptyCopyMapIndex = %d", static_cast<int>(property), copy);
            }
        } else if (!backInSavedCopy && info.MapFBType == fbtCrossAll) {
            LogWarning("玩家登录fbtCrossAll未开启 index = %d", static_cast<int>(login.Index));
            tagObjPropertyRefresh refresh;
            refresh.ObjID = saved.PlayerID;
            refresh.ObjType = 1;
            refresh.RefreshType = kPropertyNotOpen;
            if (IMapServerNetProxy* proxy = m_Libraries->GetNetProxy())
                SendBurst::SendPacket(proxy, 0, 0, packet.SessionID(), static_cast<uint16_t>(login.Index),
                                      kKindClient, refresh.GetBuffer(), refresh.GetLength());
            RefuseLogin(packet.SessionID(), login.Index, kRefuseCopyNotOpen);
            return;
        } else if (!backInSavedCopy) {
            SendPlayerBack(packet, login, saved, body, bodyLength);
            return;
        }
    }

    PlayerManager* players = manager->GetPlayerManager();
    // The login data of a character online here predates what the session has done since: that
    // session leaves with its save, and the login is refused so that the next one reads the save.
    const PlayerManager::LoginRoom room = players->MakeRoomForLogin(
        static_cast<int>(saved.PlayerID), Player::RegisteredName(saved), Player::RegisteredAccID(saved));
    if (room != PlayerManager::LoginRoom::Free) {
        LogWarning("CGameLogic::ProcessSpecialPacket login index = %d, id = %d refused: %s",
                   static_cast<int>(login.Index), static_cast<int>(saved.PlayerID),
                   room == PlayerManager::LoginRoom::Held ? "the online session could not send its save"
                                                          : "the online session left with its save");
        RefuseLogin(packet.SessionID(), login.Index, static_cast<uint8_t>(PlayerDefine::disRelogin));
        return;
    }
    if (!players->IsPlayerCanLogin()) {
        LogWarning("CGameLogic::ProcessSpecialPacket 玩家登录 index = %d, id = %d, 玩家无法创建, 人数已满, 通知GameServer",
                   static_cast<int>(login.Index), static_cast<int>(saved.PlayerID));
        RefuseLogin(packet.SessionID(), login.Index, kRefuseNotReady);
        return;
    }
    Player* player = players->AddPlayer(packet.SessionID());
    if (player == nullptr) {
        LogError("CGameLogic::ProcessSpecialPacket AddPlayer failed!Player Full!");
        return;
    }
    player->SetIndexInGameServer(static_cast<int32_t>(login.Index));
    player->SetIsOffline(false);
    player->SetIsFirstLoginInMap(true);
    std::string refusal;
    if (!player->ReadInitData(login.SessionID, body, bodyLength, login.Acc.data(), static_cast<int>(login.Acc.size()),
                              true, copy, &refusal)) {
        // Nothing of a refused blob may ever be saved back over the player's data.
        LogError("CGameLogic::ProcessSpecialPacket login index = %d, id = %d refused: %s",
                 static_cast<int>(login.Index), static_cast<int>(saved.PlayerID), refusal.c_str());
        player->SetIsOffline(true);
        players->DeletePlayerByIndex(player->GetIndex());
        RefuseLogin(packet.SessionID(), login.Index, kRefuseDataError);
        return;
    }
    player->SetLoginData(carried.Crc, carried.Length);
    player->GetPetMgr()->CreatePetList();
    LogWarning("玩家登录 index = %d, id = %d, accID = %s", player->GetIndex(), player->GetID(),
               GameTextToUtf8(player->GetAccID()).c_str());
    player->SetIP(std::string(login.IP, strnlen(login.IP, sizeof(login.IP))));

    tagMapServerPlayerLoginAnswer answer;
    answer.PlayerIndex = static_cast<uint32_t>(player->GetIndex());
    answer.MapID = player->GetDBPlayer()->MapID;
    answer.DataMapID = static_cast<uint32_t>(manager->GetMapID());
    player->PushSend(answer.GetBuffer(), answer.GetLength(), kKindLoginAnswer, 0);
}

void CGameLogic::SendPlayerBack(MMORPG::MMORPGPacket& packet, const tagMapServerPlayerLogin& login,
                                tagDBPlayer& saved, const char* body, int bodyLength) {
    LogWarning("副本已经没有了, 把这个玩家打回以前的位置 playerID = %d, fromMapID = %d", static_cast<int>(saved.PlayerID),
               static_cast<int>(saved.FromMapID));
    saved.MapID = saved.FromMapID;
    saved.CopyMapID = saved.FromCopyMapID;
    saved.PosX = saved.FromPosX;
    saved.PosY = saved.FromPosY;
    GameWorldManager* manager = GetGameWorldManager();
    if (saved.MapID == 0) {
        LogError("CGameLogic::ProcessSpecialPacket curPlayerBuff.MapID == 0");
        return;
    }
    if (static_cast<int>(saved.MapID) == manager->GetRealMapID()) {
        LogError("CGameLogic::ProcessSpecialPacket curPlayerBuff.MapID = %d == GetGameWorldManager()->GetMapID() = %d",
                 static_cast<int>(saved.MapID), manager->GetRealMapID());
        return;
    }
    std::string patched(saved.GetBuffer(), static_cast<size_t>(saved.GetLength()));
    patched.append(body + saved.GetLength(), static_cast<size_t>(bodyLength - saved.GetLength()));
    const uint32_t crc = Crc32Update(0, patched.data(), static_cast<uint32_t>(patched.size()));
    std::string buff(kSavedHead, '\0');
    std::memcpy(buff.data(), &crc, sizeof(crc));
    buff[4] = login.Data[4];
    buff += patched;

    tagMGPlayerChangeMapLogin back;
    back.Type = ServerDefine::mgPlayerChangeMapLogin;
    back.MapID = saved.MapID;
    back.SetBuff(buff);
    back.SetAcc(login.Acc);
    LogNotice("tagMGPlayerChangeMapLogin:retPack.Buff len = %d", static_cast<int>(back.Buff.size()));
    if (IMapServerNetProxy* proxy = m_Libraries->GetNetProxy()) {
        const char* bytes = back.GetBuffer();
        SendBurst::SendPacket(proxy, 0, 0, packet.SessionID(), static_cast<uint16_t>(login.Index),
                              kKindBalance, bytes, back.GetLength());
    }
}

void CGameLogic::OnPlayerRemap(MMORPG::MMORPGPacket& packet) {
    tagMGPlayerRemap remap;
    if (remap.ReadData(packet.Data(), packet.Length()) == 0) {
        LogError("CGameLogic::ProcessSpecialPacket remap does not read, length = %d", packet.Length());
        return;
    }
    GameWorldManager* manager = GetGameWorldManager();
    if (Crc32Update(0, remap.Data.data(), static_cast<uint32_t>(remap.Data.size())) != remap.CRC) {
        ObjLogError(-1, static_cast<int>(remap.PlayerID), "CGameLogic::ProcessSpecialPacket DestMapID (%d), playerID = %d, CRC ERROR!",
                    static_cast<int>(remap.DestMapID), static_cast<int>(remap.PlayerID));
        return;
    }
    if (static_cast<int>(remap.DestMapID) != manager->GetRealMapID()) {
        ObjLogError(-1, static_cast<int>(remap.PlayerID),
                    "CGameLogic::ProcessSpecialPacket reMap.DestMapID (%d) != GetMapID(%d)) playerID = %d",
                    static_cast<int>(remap.DestMapID), manager->GetRealMapID(), static_cast<int>(remap.PlayerID));
        return;
    }
    PlayerManager* players = manager->GetPlayerManager();
    // An online session of this name, id or account leaves with its save first. One whose save the link
    // would not take stays, in the world and in the backup, and the arrival is refused: the leaving
    // server still holds the arriving data. Data whose record does not read, or reads as id 0, is
    // refused below without touching anyone.
    const auto refuseHeld = [&remap] {
        LogError("CGameLogic::ProcessSpecialPacket remap playerID = %d refused: the online session could not send "
                 "its save",
                 static_cast<int>(remap.PlayerID));
    };
    tagDBPlayer arriving;
    if (arriving.ReadFrom(remap.Data.data(), static_cast<int>(remap.Data.size())) != 0 && arriving.PlayerID != 0 &&
        players->MakeRoomForArrival(static_cast<int>(arriving.PlayerID), Player::RegisteredName(arriving),
                                    Player::RegisteredAccID(arriving)) == PlayerManager::LoginRoom::Held) {
        refuseHeld();
        return;
    }
    Player* player = players->AddPlayer(remap.SessionID);
    if (player == nullptr) {
        LogError("CGameLogic::ProcessSpecialPacket AddPlayer SessionID = 0x%x failed!", remap.SessionID);
        return;
    }
    std::string refusal;
    if (!player->ReadInitData(remap.SessionID, remap.Data.data(), static_cast<int>(remap.Data.size()),
                              remap.Acc.data(), static_cast<int>(remap.Acc.size()), false, -1, &refusal)) {
        // The leaving server still holds the player's data; nothing of it is taken or saved here.
        LogError("CGameLogic::ProcessSpecialPacket remap playerID = %d refused: %s", static_cast<int>(remap.PlayerID),
                 refusal.c_str());
        players->DeletePlayerByIndex(player->GetIndex());
        return;
    }
    // Not registered yet, so the slot of a player of id 0 (empty to the registry) still returns cleanly.
    if (player->IsEmpty()) {
        LogError("CGameLogic::ProcessSpecialPacket remap playerID = %d: saved player record has player id 0",
                 static_cast<int>(remap.PlayerID));
        players->DeletePlayerByIndex(player->GetIndex());
        return;
    }
    LogWarning("玩家切换地图登录 index = %d, id = %d", player->GetIndex(), player->GetID());
    if (!players->RegistPlayer(player)) {
        refuseHeld();
        players->DeletePlayerByIndex(player->GetIndex());
        return;
    }
    player->SetChangeMapData(remap);
    player->SetIndexInGameServer(static_cast<int32_t>(remap.Index));
    player->SetIsOffline(false);
    player->SetFromCopyMapID(remap.FromCopyMapID);
    player->SetFromMapID(remap.FromMapID);
    player->SetFromMapValue(remap.FromMapValue);
    player->SetFromPosX(remap.FromPosX);
    player->SetFromPosY(remap.FromPosY);
    player->SetFromLineID(remap.FromLineID);
    player->SetMapTransferUserData(remap.TransferData.data(), static_cast<int>(remap.TransferData.size()));
    LogNotice("%d 回报给Balanceserver  自己的MapServerIndex信息, reMap.DestCopyMapID = %d", player->GetID(),
              static_cast<int>(remap.DestCopyMapID));

    WorldMapInfo info;
    if (!WorldSharedData::FindMapInfo(manager->GetRealMapID(), info)) {
        LogWarning("curPlayer->GetMapID() Error = %d", manager->GetRealMapID());
        return;
    }
    int copy = -1;
    switch (info.MapFBType) {
    case fbtNone:
        copy = NamedOrRandomCopy(*manager, remap.DestCopyMapID);
        break;
    case fbtTeam:
    case fbtFamily:
    case fbtCountry:
    case fbtVSRoom:
    case fbtCrossVSRoom:
        if (const uint32_t property = CopyProperty(*player, info.MapFBType); property != 0) {
            LogNotice("if(propertyID != 0), propertyID = %d", static_cast<int>(property));
            copy = FindCopyByProperty(*manager, property);
            if (copy >= 0)
                LogNotice("%d 找到组队副本PropertyID = %d, emptyCopyMapIndex = %d", player->GetID(),
                          static_cast<int>(property), copy);
        }
        break;
    case fbtFamilyWar:
        copy = FindCopyByFamily(*manager, player->GetDBPlayer() != nullptr ? player->GetDBPlayer()->FamilyID : 0);
        break;
    case fbtSingle:
        copy = 0;
        break;
    case fbtRequested1:
    case fbtRequested2:
        // A copy number the map does not have must not place the player in nothing.
        copy = NamedOrRandomCopy(*manager, remap.DestCopyMapID);
        break;
    default:
        break;
    }
    if (copy == -1 && info.MapFBType != fbtNone) {
        GameWorld* empty = manager->GetEmptyMap();
        if (empty == nullptr) {
            LogNotice("Disconnect palyer id = %d, PlayerName = %s, No fb left, fb type = %d", player->GetID(),
                      GameTextToUtf8(player->GetPlayerName()).c_str(), info.MapFBType);
            player->DoDisconnect(28);
            // A save the link did not take keeps a player in no copy: it cannot stay, so its data is kept
            // for the next start (the leaving server has let it go) and the slot is freed.
            if (!player->IsEmpty() && player->GetIsLoginOff() == 0) {
                LogError("CGameLogic::ProcessSpecialPacket remap playerID = %d: no copy is free and its save "
                         "was not sent",
                         player->GetID());
                KeepPlayerData(player->GetID());
                players->DeletePlayerByIndex(player->GetIndex());
            }
            return;
        }
        copy = empty->GetCurGameWorldIndex();
        const uint32_t property = CopyProperty(*player, info.MapFBType);
        empty->SetPropertyID(property);
        empty->SetOpenState(kOpen);
        LogNotice("propertyID = %d, changeMapType = %d", static_cast<int>(property), info.MapFBType);
    }
    if (copy != -1)
        player->SetCopyMapID(copy);
    player->SetChangeMapInitPending(true);
    players->RegistFBPlayer(player);
    player->GetPetMgr()->CreatePetList();
    WorldMapRecord map;
    if (WorldSharedData::FindMapByID(static_cast<int>(player->GetDBPlayer()->MapID), map)) {
        player->GetDBPlayer()->MapID = remap.DestMapID;
        for (const tagMGCreateNPC& npc : remap.NPCs)
            player->AddChangeMapTakeCreateNPC(npc.NPCID, npc.Count);
    } else {
        LogWarning("curPlayer->GetMapID() Error = %d", static_cast<int>(player->GetDBPlayer()->MapID));
    }
}
