#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"

#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Records/Outgoing/ChatNoticeRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>

namespace {
// The player's own entry of the name index. A script may rename a registered player (the index keeps
// the name it was registered under), so the entry is found by the player when its current name does
// not lead to it; an entry of another player under that name stays.
bool ForgetNameEntry(AIndexListPro<std::string, Player>& byName, Player* player) {
    const std::string name = player->GetPlayerName();
    if (byName.Find(name) == player)
        return byName.Delete(name);
    for (int i = 0; i < byName.Count(); ++i)
        if (byName.GetAt(i) == player)
            return byName.DeleteByIndex(i);
    return false;
}
} // namespace

PlayerManager::PlayerManager() : m_PlayersByID(false), m_PlayersByName(false), m_PlayersByAccID(false) {}

PlayerManager::~PlayerManager() {
    m_PlayersByID.Clear();
    m_PlayersByName.Clear();
    m_PlayersByAccID.Clear();
}

void PlayerManager::GrowPool() {
    for (int i = 0; i < PoolGrowStep; ++i) {
        auto* player = new Player();
        player->SetIndex(m_Pool.Count());
        m_Pool.AddElement(player);
    }
}

// The pool hands the object to the next player: no team list of any copy may still name it, and the
// summons and trucks scripts handed to it must not pass to that player. Its own go with its clear.
void PlayerManager::LeaveWorld(Player* player) {
    GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager();
    for (int i = 0; manager != nullptr && i < manager->GetGameWorldCount(); ++i) {
        GameWorld* world = manager->GetGameWorldByIndex(i);
        world->GetTeamManager()->ForgetMember(player);
        world->GetNPCManager()->ReleaseHolder(player);
    }
    player->Clear();
}

Player* PlayerManager::AddPlayer(uint32_t sessionID) {
    Player* player = m_Pool.GetEmpty();
    if (player == nullptr) {
        GrowPool();
        player = m_Pool.GetEmpty();
    }
    if (player == nullptr) {
        LogError("PlayerManager::AddPlayer alloc failed!");
        return nullptr;
    }
    if (!player->IsEmpty()) {
        LogError("PlayerManager::AddPlayer player->IsEmpty() == false!");
        return nullptr;
    }
    ++m_PlayersInUse;
    MarkInUse(player, true);
    player->Clear();
    player->SetSessionID(sessionID);
    return player;
}

bool PlayerManager::RegistPlayer(Player* player) {
    LogNotice("PlayerManager::RegistPlayer playerIndex = %d,, playerID = %d, accid = %s", player->GetIndex(),
              player->GetID(), player->GetAccID().c_str());
    // A registration of the same object again only refreshes its entries.
    ForgetNameEntry(m_PlayersByName, player);
    if (m_PlayersByID.Find(static_cast<uint32_t>(player->GetID())) == player)
        m_PlayersByID.Delete(static_cast<uint32_t>(player->GetID()));
    if (m_PlayersByAccID.Find(player->GetAccID()) == player)
        m_PlayersByAccID.Delete(player->GetAccID());
    // Logins and arrivals make room first; a holder found here all the same is not removed bare.
    Player* held = nullptr;
    for (int key = 0; key < kHolderKeys && held == nullptr; ++key) {
        Player* old = HolderOf(key, player->GetID(), player->GetPlayerName(), player->GetAccID());
        if (old != nullptr && !Evict(old))
            held = old;
    }
    if (held != nullptr) {
        ObjLogError(held->GetIndex(), held->GetID(),
                    "PlayerManager::RegistPlayer PlayerID = %d stays, its save could not go: PlayerID = %d "
                    "is not registered",
                    held->GetID(), player->GetID());
        return false;
    }
    m_PlayersByName.Append(player->GetPlayerName(), player);
    m_PlayersByID.Append(static_cast<uint32_t>(player->GetID()), player);
    m_PlayersByAccID.Append(player->GetAccID(), player);
    return true;
}

// What a session holds since its login exists nowhere else: it goes to the GameServer as a logout's
// save before the session is cleared. A save the link would not take keeps the session.
bool PlayerManager::Evict(Player* old) {
    const int id = old->GetID();
    old->DoDisconnect(PlayerDefine::disRelogin);
    return FindPlayerByID(id) != old;
}

Player* PlayerManager::HolderOf(int key, int id, const std::string& name, const std::string& accID) {
    switch (key) {
    case 0:
        return FindPlayerByName(name);
    case 1:
        return FindPlayerByID(id);
    default:
        return FindPlayerByAccID(accID);
    }
}

PlayerManager::LoginRoom PlayerManager::MakeRoomForLogin(int id, const std::string& name,
                                                         const std::string& accID) {
    return MakeRoom(id, name, accID, "MakeRoomForLogin", "logs in");
}

PlayerManager::LoginRoom PlayerManager::MakeRoomForArrival(int id, const std::string& name,
                                                           const std::string& accID) {
    return MakeRoom(id, name, accID, "MakeRoomForArrival", "arrives");
}

PlayerManager::LoginRoom PlayerManager::MakeRoom(int id, const std::string& name, const std::string& accID,
                                                 const char* road, const char* comes) {
    // Each key is asked after the last one's holder has gone: one player may hold several.
    bool sameCharacter = false;
    for (int key = 0; key < kHolderKeys; ++key) {
        Player* old = HolderOf(key, id, name, accID);
        if (old == nullptr)
            continue;
        const int oldID = old->GetID();
        LogWarning("PlayerManager::%s PlayerID = %d %s while PlayerID = %d (index %d) is online: it leaves "
                   "with its save",
                   road, id, comes, oldID, old->GetIndex());
        sameCharacter = sameCharacter || oldID == id;
        if (!Evict(old))
            return LoginRoom::Held;
    }
    return sameCharacter ? LoginRoom::SameCharacterLeft : LoginRoom::Free;
}

void PlayerManager::RegistFBPlayer(Player* player) {
    GameWorldManager* manager = GetGameWorldManager();
    GameWorld* world = manager->GetGameWorldByIndex(player->GetCopyMapID());
    if (world == nullptr) {
        const int index = manager->GetRandomGameWorldIndex();
        if (index < 0)
            return;
        player->SetCopyMapID(index);
        world = manager->GetGameWorldByIndex(index);
    }
    LogNotice("PlayerManager::RegistFBPlayer curGameWorldIndex = %d", world->GetCurGameWorldIndex());
    WorldMapInfo info;
    if (!WorldSharedData::FindMapInfo(manager->GetRealMapID(), info)) {
        LogWarning("curPlayer %d Login , RegistFBPlayer Error = %d", player->GetID(), manager->GetRealMapID());
        return;
    }
    // An instance copy whose state lists no allowed player yet is opened by this arrival.
    if (!player->GetIsFirstLoginInMap() && world->GetGameFB()->GetFBPlayerCount() == 0 && info.AutoSize != 0)
        world->SetFBFirstOpen(1);
    player->SetFBRegistered(true);
    world->GetMapCopyPlayerManager()->AddPlayer(player);
}

void PlayerManager::DeletePlayerByIndex(int index) {
    Player* player = m_Pool.GetAt(index);
    if (player == nullptr)
        return;
    if (player->IsEmpty()) {
        // Taken for a login or an arrival whose data was refused: nothing was registered, and the
        // slot must not stay taken.
        if (IsInUse(player)) {
            LeaveWorld(player);
            MarkInUse(player, false);
            m_Pool.Free(player);
            --m_PlayersInUse;
        }
        return;
    }
    int copyMapID = player->GetCopyMapID();
    const int playerID = player->GetID();
    // A player read but refused its registration has no entries; another's under its keys stay.
    if (m_PlayersByID.Find(static_cast<uint32_t>(player->GetID())) != player ||
        !m_PlayersByID.Delete(static_cast<uint32_t>(player->GetID())))
        LogWarning("PlayerManager::DeletePlayerByIndex m_PlayersByID delete %d failed!", player->GetID());
    if (!ForgetNameEntry(m_PlayersByName, player))
        LogWarning("PlayerManager::DeletePlayerByIndex m_PlayersByName delete %s failed!", player->GetPlayerName().c_str());
    if (m_PlayersByAccID.Find(player->GetAccID()) != player || !m_PlayersByAccID.Delete(player->GetAccID()))
        LogWarning("PlayerManager::DeletePlayerByIndex m_PlayersByAccID delete %s failed!", player->GetAccID().c_str());
    LogWarning("PlayerManager::DeletePlayerByIndex(%d) ID(%d), curPlayer->GetFBRegistered() = %d fbIndex = %d", index,
               player->GetID(), player->GetFBRegistered() ? 1 : 0, copyMapID);
    GameWorldManager* manager = GetGameWorldManager();
    GameWorld* world = nullptr;
    if (player->GetFBRegistered()) {
        world = manager->GetGameWorldByIndex(copyMapID);
        if (world != nullptr)
            world->GetMapCopyPlayerManager()->DeletePlayer(player);
    }
    LeaveWorld(player);
    MarkInUse(player, false);
    m_Pool.Free(player);
    if (world != nullptr && world->IsEmpty() && world->GetOpenState() == 2) {
        WorldMapInfo info;
        if (WorldSharedData::FindMapInfo(manager->GetRealMapID(), info) && info.AutoSize != 0) {
            LogNotice("%s, Free FB", "PlayerManager::DeletePlayerByIndex");
            manager->OnCloseFB(copyMapID);
        } else {
            LogNotice("%s, On Close FB", "PlayerManager::DeletePlayerByIndex");
            world->Clear();
        }
    }
    --m_PlayersInUse;
    IWorldLogic* logic = manager->GetWorldLogic();
    if (logic == nullptr)
        return;
    if (OnlineCount() == 0)
        logic->RunRealTimeBackup();
    else
        logic->OnPlayerLeft(playerID);
}

Player* PlayerManager::OnlineAt(int position) {
    if (m_PlayersByID.SortPending())
        m_PlayersByID.Sort();
    return m_PlayersByID.GetAt(position);
}

Player* PlayerManager::FindPlayerByID(int id) { return m_PlayersByID.Find(static_cast<uint32_t>(id)); }

Player* PlayerManager::FindPlayerByName(const std::string& name) { return m_PlayersByName.Find(name); }

Player* PlayerManager::FindPlayerByAccID(const std::string& accID) { return m_PlayersByAccID.Find(accID); }

bool PlayerManager::UpdatePlayerNameIndex(const std::string& oldName, const std::string& newName) {
    Player* player = m_PlayersByName.Find(oldName);
    if (player == nullptr)
        return false;
    m_PlayersByName.Delete(oldName);
    return m_PlayersByName.AddEx(newName, player);
}

int PlayerManager::GetMaxPlayerCount() {
    if (m_MaxPlayerCount != 0)
        return m_MaxPlayerCount;
    std::string text = GetGameWorldManager()->GetConfig()->GetString("edtMapPlayerCount", "2000");
    int value = 0;
    std::string error;
    if (!CConfigEx::StrToInt(text, value, error)) {
        LogWarning("edtMapPlayerCount value config error:%s", text.c_str());
        return 0;
    }
    return value;
}

bool PlayerManager::IsPlayerCanLogin() {
    int inUse = m_Pool.Count() - m_Pool.EmptyCount();
    return inUse < GetMaxPlayerCount() - m_LoginMargin;
}

void PlayerManager::ResetPool() {
    // Players that arrived before start-up completed are in use (in a copy, the indexes and the
    // grid); deleting them would leave those lists pointing at freed players.
    int inUse = m_Pool.Count() - m_Pool.EmptyCount();
    if (inUse > 0) {
        LogWarning("PlayerManager::ResetPool %d players in use, pool kept", inUse);
        return;
    }
    m_PlayersByID.Clear();
    m_PlayersByName.Clear();
    m_PlayersByAccID.Clear();
    m_Pool.Clear();
    m_InUse.clear();
}

void PlayerManager::Clear() {
    m_PlayersByID.Clear();
    m_PlayersByName.Clear();
    m_PlayersByAccID.Clear();
    for (int i = 0; i < m_Pool.Count(); ++i) {
        Player* player = m_Pool.GetAt(i);
        if (!IsInUse(player))
            continue;
        LeaveWorld(player);
        MarkInUse(player, false);
        m_Pool.Free(player);
        --m_PlayersInUse;
    }
}

void PlayerManager::MarkInUse(Player* player, bool inUse) {
    size_t index = static_cast<size_t>(player->GetIndex());
    if (m_InUse.size() <= index)
        m_InUse.resize(index + 1, 0);
    m_InUse[index] = inUse ? 1 : 0;
}

bool PlayerManager::IsInUse(Player* player) const {
    size_t index = static_cast<size_t>(player->GetIndex());
    return index < m_InUse.size() && m_InUse[index] != 0;
}

namespace {
// A record of the whole map server to the GameServer: no session, no player.
void SendWorldRecord(const char* bytes, int length) {
    if (!SendServerRecord(pskGameServer, bytes, length)) {
        LogWarning("PlayerManager: no link to the GameServer, record %d/%d dropped",
                   length > 0 ? static_cast<uint8_t>(bytes[0]) : 0,
                   length > 1 ? static_cast<uint8_t>(bytes[1]) : 0);
    }
}
} // namespace

void PlayerManager::BroadcastCountry_NotifyCode(int first, int second, const std::string& code,
                                                const IPY_NotifyCodeList* params, int last) {
    tagGWorldNotifyCode record;
    record.Value1 = static_cast<uint8_t>(first);
    record.Value3 = static_cast<uint8_t>(last);
    record.Value2 = static_cast<uint32_t>(second);
    record.SetKey(code);
    if (params != nullptr) {
        // The count byte says at most 255 parameters.
        const std::vector<tagNotifyStr>& entries = params->GetEntries();
        const size_t count = std::min(entries.size(), size_t{255});
        for (size_t i = 0; i < count; ++i) {
            tagGWorldNotifyStr entry;
            entry.Value = entries[i].Value;
            entry.SetText(entries[i].Text);
            record.Params.push_back(entry);
        }
    }
    const char* bytes = record.GetBuffer();
    SendWorldRecord(bytes, record.GetLength());
}

void PlayerManager::GameServer_QueryPlayerResult(int first, int second, int third, const std::string& text,
                                                 const std::string& data, int dataLen) {
    tagGMapPlayerPos record;
    record.Value1 = static_cast<uint32_t>(first);
    record.Value2 = static_cast<uint8_t>(second);
    record.Value3 = static_cast<uint32_t>(third);
    record.SetText(text);
    // Never more than the script gave, so the length field tells what follows.
    const size_t length = std::min(static_cast<size_t>(static_cast<uint16_t>(dataLen)), data.size());
    record.SetData(data.substr(0, length));
    const char* bytes = record.GetBuffer();
    SendWorldRecord(bytes, record.GetLength());
}

void PlayerManager::ProcessAllPlayerMailOnDay() {
    for (int i = 0; i < m_Pool.Count(); ++i) {
        Player* player = m_Pool.GetAt(i);
        if (player == nullptr || player->IsEmpty())
            continue;
        PlayerMailList* mails = player->GetPlayerMail();
        for (int m = 0; m < mails->Count(); ++m) {
            PlayerMail* mail = mails->At(m);
            if (mail->GetIsLoaded())
                mail->SetExistTime(static_cast<uint8_t>(mail->GetExistTime() + 1));
        }
    }
}
