/*
 * Holds one family war's state and two lists of per-player score rows keyed by player id, and
 * turns them into a result record for players. BuildResult packs the current copy's pairing names
 * with this state and these rows into bytes. NotifyAllRecord and NotifyPlayerRecord each build
 * that once and push it, as kind 1, to each player that passes TakesResult.
 */
#include "GameLogic/GameWorld/FB/FamilyWarRecord.h"

#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"

namespace {
constexpr uint8_t kKindResultToClient = 1;

void AppendRows(std::vector<tagPlayerFamilyWarResult>& out, const AIndexList<PlayerFamilyWarRecord>& rows) {
    for (int i = 0; i < rows.Count(); ++i)
        out.push_back(rows.GetAt(i)->GetRow());
}

bool TakesResult(Player* player) {
    return player != nullptr && !player->IsEmpty() && player->GetInitOK();
}
} // namespace

PlayerFamilyWarRecord* FamilyWarRecord::RowOf(Rows& rows, uint32_t playerID) {
    // The lookup comes first, so a player keeps one row per side; a new row carries only its
    // player id.
    PlayerFamilyWarRecord* row = rows.Find(playerID);
    if (row != nullptr)
        return row;
    row = new PlayerFamilyWarRecord();
    row->SetPlayerID(playerID);
    rows.AddEx(playerID, row);
    return row;
}

void FamilyWarRecord::Clear() {
    m_WinnerID = 0;
    m_WinnerName.clear();
    m_OccuptNorth = 0;
    m_OccuptMiddle = 0;
    m_OccuptSouth = 0;
    m_FlagTake = 0;
    m_OccuptTick = 0;
    m_TotalOccuptTime = 0;
    m_Attackers.Clear();
    m_Defenders.Clear();
}

std::string FamilyWarRecord::BuildResult() {
    GameWorld* copy = GetGameWorldManager()->GetCurrentGameWorld();
    // An empty string stands for no current copy, and the notify methods rely on it to send
    // nothing.
    if (copy == nullptr)
        return std::string();
    // The names are the current copy's pairing, whichever pairing holds this record.
    FamilyVS* pairing = copy->GetGameFB()->GetFamilyVS();
    tagFamilyWarResult result;
    result.SetFamilyName(pairing->GetFamilyName());
    result.SetVSFamilyName(pairing->GetVSFamilyName());
    result.SetWinnerName(m_WinnerName);
    result.OccuptNorth = m_OccuptNorth;
    result.OccuptMiddle = m_OccuptMiddle;
    result.OccuptSouth = m_OccuptSouth;
    result.FlagTake = m_FlagTake;
    AppendRows(result.Attackers, m_Attackers);
    AppendRows(result.Defenders, m_Defenders);
    const char* bytes = result.GetBuffer();
    // The string is made with the record's length, so the bytes outlive the record and any zero
    // bytes in them are kept.
    return std::string(bytes, static_cast<size_t>(result.GetLength()));
}

void FamilyWarRecord::NotifyAllRecord() {
    const std::string result = BuildResult();
    if (result.empty())
        return;
    // This is reached only after BuildResult found a current copy, so the copy here is not null.
    MapCopyPlayerManager* players = GetGameWorldManager()->GetCurrentGameWorld()->GetMapCopyPlayerManager();
    for (int i = 0; i < players->GetPlayerCount(); ++i) {
        Player* player = players->GetPlayerByIndex(i);
        if (TakesResult(player))
            player->PushSend(result.data(), static_cast<int>(result.size()), kKindResultToClient, 0);
    }
}

void FamilyWarRecord::NotifyPlayerRecord(Player* player) {
    if (!TakesResult(player) || GetGameWorldManager()->GetCurrentGameWorld() == nullptr)
        return;
    const std::string result = BuildResult();
    player->PushSend(result.data(), static_cast<int>(result.size()), kKindResultToClient, 0);
}
