/*
 * Delivers chat for a player along several paths, and every talk record is filled the same way
 * through `FillGameServerTalk`. Local delivery walks either the player's sight list (`NotifyAll`)
 * or a square of map cells around the player (`NotifyNearby`). Area chat goes as one record to the
 * balance server, which names the current data map's area maps. Shout, family, team, country and
 * private chat go to the game server as records. The `Sync_` methods send a ready talk record only
 * to this player's own client.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Records/Outgoing/ChatNoticeRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

namespace {
// With the exclusive upper bound in `NotifyNearby`, this radius covers a 48 by 48 cell square, for
// example columns 76 to 123 around x = 100.
constexpr int ChatQingRadius = 24;

// The script's extra text in its fixed 256-byte field: cut, zero-padded, not terminated when full.
template <size_t N> void SetExtra(char (&field)[N], const std::string& extra) {
    // An empty `extra` leaves the whole field zero.
    std::memset(field, 0, N);
    std::memcpy(field, extra.data(), std::min(extra.size(), N));
}

// Works for any talk record that has `SetContent`, `Value` and a fixed-size `Extra` array.
template <class TRecord>
void FillGameServerTalk(TRecord& record, const std::string& content, uint32_t value,
                        const std::string& extra) {
    record.SetContent(content);
    record.Value = value;
    SetExtra(record.Extra, extra);
}
} // namespace

// A `maxReceivers` of 0 sets no limit. Only objects of type 1 that are not blind and that the
// environment finds as players receive the data.
void Player::NotifyAll(const uint8_t* data, int length, bool includeSelf, int maxReceivers) {
    IGameObjEnv& env = GetGameObjEnv();
    SendBurst burst;
    int sent = 0;
    for (int i = 0; i < GetInSightObjCount(); ++i) {
        tagInSightObj* entry = GetInSightEntryAt(i);
        GameObj* obj = entry ? entry->Obj : nullptr;
        if (obj == nullptr || obj->GetGameObjType() != 1 || obj->GetIsBlind())
            continue;
        IPlayerObj* receiver = env.FindPlayerByIndex(obj->GetIndex());
        if (receiver == nullptr)
            continue;
        int mine = GetSightLevel();
        int theirs = receiver->GetObj()->GetSightLevel();
        // Sight levels must match unless either side is at level 1. For example, levels 2 and 3
        // skip the receiver, while levels 1 and 3 pass.
        if (mine != theirs && mine != 1 && theirs != 1)
            continue;
        if (includeSelf && receiver->GetObj()->GetID() == GetID())
            continue;
        // Tested before the send: a limit of m reaches m + 1 players.
        if (maxReceivers != 0 && maxReceivers < sent)
            break;
        receiver->SendToClient(data, static_cast<uint32_t>(length));
        ++sent;
    }
    // When `includeSelf` is set, the speaker is skipped in the loop and gets the data once here
    // through its own send.
    if (includeSelf)
        PushSend(data, length, pskClient, 0);
}

void Player::NotifyNearby(int radius, const uint8_t* data, int length, bool includeSelf) {
    IWorldCopy* world = GameObj::GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    if (map == nullptr)
        return;
    IGameObjEnv& env = GetGameObjEnv();
    const int x = GetPosX();
    const int y = GetPosY();
    SendBurst burst;
    // Rows and columns run from `pos - radius` up to, but not including, `pos + radius`.
    for (int i = x - radius; i < x + radius; ++i) {
        for (int j = y - radius; j < y + radius; ++j) {
            // Null for a cell the map data calls invalid or the grid does not hold.
            CGameMapObj* cell = map->GetPosObj(i, j);
            if (cell == nullptr)
                continue;
            for (int k = 0; k < cell->GetObjCount(); ++k) {
                GameObj* obj = cell->GetObjByIndex(k);
                if (obj == nullptr || obj->GetGameObjType() != 1)
                    continue;
                IPlayerObj* receiver = env.FindPlayerByIndex(obj->GetIndex());
                // Unlike `NotifyAll`, no sight-level or blind filter applies here, and there is no
                // receiver limit.
                if (receiver == nullptr || (!includeSelf && obj == this))
                    continue;
                receiver->SendToClient(data, static_cast<uint32_t>(length));
            }
        }
    }
}

// Nothing goes straight to local clients. The balance server is handed the data together with the
// area maps of the current data map. A data map missing from the map file sends nothing.
void Player::BroadcastAll(const uint8_t* data, int length) {
    IGameObjEnv& env = GetGameObjEnv();
    const int dataMapID = env.GetMapID();
    const tagVornMapFile* mapFile = env.GetMapFileByDataMapID(dataMapID);
    if (mapFile == nullptr) {
        LogWarning("Player::BroadcastAll DataMapID = %d not found!", dataMapID);
        return;
    }
    tagMapServerToBalanceServer record;
    record.Type = tagMapServerToBalanceServer::TYPE;
    // The record holds at most 16 area maps, whatever its count says.
    const int areaCount = std::min<int>(mapFile->AreaCount, static_cast<int>(std::size(mapFile->Area)));
    record.MapIDs.assign(mapFile->Area, mapFile->Area + areaCount);
    // A negative `length` is clamped to 0, so the record carries empty data.
    record.SetData(
        std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max(length, 0))));
    const char* buffer = record.GetBuffer();
    PushSend(buffer, record.GetLength(), pskBalanceServer, 0);
}

void Player::ChatQing(const std::string& content, uint32_t value, const std::string& extra) {
    tagTalkQing record;
    record.SpeakerID = static_cast<uint32_t>(GetID());
    record.SetName(GetPlayerName());
    FillGameServerTalk(record, content, value, extra);
    const char* buffer = record.GetBuffer();
    // `includeSelf` is true, so the speaker also gets their own message.
    NotifyNearby(ChatQingRadius, reinterpret_cast<const uint8_t*>(buffer), record.GetLength(), true);
}

void Player::ChatArea(const std::string& content, uint32_t value, const std::string& extra) {
    tagTalkArea record;
    record.SetName(GetPlayerName());
    record.SpeakerID = static_cast<uint32_t>(GetID());
    FillGameServerTalk(record, content, value, extra);
    const char* buffer = record.GetBuffer();
    BroadcastAll(reinterpret_cast<const uint8_t*>(buffer), record.GetLength());
}

// Only content, value and extra are set; this record carries no speaker ID or name.
void Player::ChatGong(const std::string& content, uint32_t value, const std::string& extra) {
    tagGTalkGong record;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

void Player::ChatFamily(const std::string& content, uint32_t value, const std::string& extra) {
    tagGTalkBang record;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

void Player::ChatTeam(const std::string& content, uint32_t value, const std::string& extra) {
    tagGTalkDui record;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

void Player::ChatCountry(const std::string& content, uint32_t value, const std::string& extra) {
    tagGTalkCountry record;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

// Private chat is addressed by receiver ID here and by name in `ChatMiByName`. `mode` is passed
// through unchanged.
void Player::ChatMiByID(uint8_t mode, uint32_t receiverID, const std::string& content, uint32_t value,
                        const std::string& extra) {
    tagGTalkMiFix record;
    record.Mode = mode;
    record.TargetID = receiverID;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

void Player::ChatMiByName(uint8_t mode, const std::string& receiverName, const std::string& content,
                          uint32_t value, const std::string& extra) {
    tagGTalkMi record;
    record.Mode = mode;
    record.SetTargetName(receiverName);
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskGameServer);
}

void Player::Sync_ChatArea(int talkerID, const std::string& content, uint32_t value, const std::string& extra) {
    // The talker must be found by `GetPlayerLoginHost()`; otherwise nothing is sent.
    Player* talker = GetPlayerLoginHost().FindPlayerByID(talkerID);
    if (talker == nullptr)
        return;
    tagTalkArea record;
    record.SetName(talker->GetPlayerName());
    record.SpeakerID = static_cast<uint32_t>(talker->GetID());
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskClient);
}

// The speaker's ID and name are taken as given, with no player lookup.
void Player::Sync_ChatBattlefield(uint32_t speakerID, const std::string& name, const std::string& content,
                                  uint32_t value, const std::string& extra) {
    tagTalkBattlefield record;
    record.SetName(name);
    record.SpeakerID = speakerID;
    FillGameServerTalk(record, content, value, extra);
    SendRecord(*this, record, pskClient);
}
