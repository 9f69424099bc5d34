/*
 * Keeps an instance's state for its world copy and sends its records. Allowed players live in
 * m_LoginPlayers keyed by id, each with its own named values. Billboard rows live in m_BillBoard
 * keyed by id, and m_SortBillBoard holds the same rows in rank order as of the last
 * SortFbBillBoardPlayer. Broadcast_FbBillboard reads that ranked list, so a sort must come first
 * for new points to show. Records for the GameServer leave with kind 6 through SendToGameServer,
 * and records for clients leave with kind 1.
 */
#include "GameLogic/GameWorld/FB/GameFB.h"

#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint8_t kKindToClient = 1;
constexpr uint8_t kKindToGameServer = 6;

// Works for any record with GetBuffer and GetLength, and sends exactly GetLength bytes.
template <class R> void SendToGameServer(R& record) {
    const char* bytes = record.GetBuffer();
    SendServerRecord(kKindToGameServer, bytes, record.GetLength());
}
} // namespace

GameFB::GameFB() = default;
GameFB::~GameFB() = default;

// Both billboard lists are emptied and the pairing is cleared in place, so a FamilyVS pointer
// already handed out still points at the live pairing.
void GameFB::Clear() {
    m_FBStep = 0;
    m_FBStepTick = 0;
    m_PlayerLogoffTick = 0;
    m_IsSafeClose = 0;
    m_Dict.Clear();
    m_LoginPlayers.Clear();
    m_SortBillBoard.Clear();
    m_BillBoard.Clear();
    if (m_FamilyVS)
        m_FamilyVS->Clear();
}

void GameFB::AddFBPlayer(uint32_t playerID) {
    auto* entry = new tagLoginFBPlayer();
    entry->PlayerID = playerID;
    // AddEx fails for an id already listed; the new entry is then freed, and the old one stays
    // with its values.
    if (!m_LoginPlayers.AddEx(playerID, entry)) {
        delete entry;
        LogWarning("GameFB::AddFBPlayer(): have a player id = %d", static_cast<int>(playerID));
    }
}

FamilyVS* GameFB::GetFamilyVS() {
    if (!m_FamilyVS)
        m_FamilyVS = std::make_unique<FamilyVS>();
    return m_FamilyVS.get();
}

void GameFB::SendToFamilyVSListMapFamilyWarEnd(int value) {
    // Asking for the pairing makes it when the instance has none.
    FamilyVS* pairing = GetFamilyVS();
    tagGFamilyWarEnd notice;
    notice.Value = static_cast<uint32_t>(value);
    notice.FamilyID = pairing->GetFamilyID();
    notice.VSFamilyID = pairing->GetVSFamilyID();
    SendToGameServer(notice);
}

int GameFB::GetGameFBDictByKey(const std::string& key) {
    return ReadDictValue(m_Dict, key);
}
void GameFB::SetGameFBDict(const std::string& key, int value) {
    WriteDictValue(m_Dict, key, value);
}
int GameFB::GetStaticGameFBDictByKey(const std::string& key) {
    return ReadDictValue(m_StaticDict, key);
}
void GameFB::SetStaticGameFBDict(const std::string& key, int value) {
    WriteDictValue(m_StaticDict, key, value);
}

int GameFB::GetPlayerGameFBDictByKey(uint32_t playerID, const std::string& key) {
    tagLoginFBPlayer* entry = m_LoginPlayers.Find(playerID);
    return entry == nullptr ? 0 : ReadDictValue(entry->Dict, key);
}

void GameFB::SetPlayerGameFBDict(uint32_t playerID, const std::string& key, int value) {
    tagLoginFBPlayer* entry = m_LoginPlayers.Find(playerID);
    // An unlisted player is added here, so HaveFBPlayer and GetFBPlayerCount count it afterwards.
    if (entry == nullptr) {
        entry = new tagLoginFBPlayer();
        entry->PlayerID = playerID;
        m_LoginPlayers.AddEx(playerID, entry);
    }
    WriteDictValue(entry->Dict, key, value);
}

void GameFB::ClearPlayerGameFBDict(uint32_t playerID) {
    if (tagLoginFBPlayer* entry = m_LoginPlayers.Find(playerID))
        entry->Dict.Clear();
}

GameFBBillBoard* GameFB::GetFbBillBoardPlayer(uint32_t playerID) {
    GameFBBillBoard* row = m_BillBoard.Find(playerID);
    if (row != nullptr)
        return row;
    row = new GameFBBillBoard();
    row->SetPlayerID(playerID);
    m_BillBoard.AddEx(playerID, row);
    return row;
}

bool GameFB::DeleteFbBillBoardPlayer(uint32_t playerID) {
    GameFBBillBoard* row = m_BillBoard.Find(playerID);
    if (row == nullptr)
        return false;
    // Each row sits at most once in the sorted list, because each sort empties the list and adds
    // every row once, so the scan stops at the first match.
    for (int i = 0; i < m_SortBillBoard.Count(); ++i)
        if (m_SortBillBoard.GetAt(i) == row) {
            m_SortBillBoard.Delete(i);
            break;
        }
    return m_BillBoard.Delete(playerID);
}

void GameFB::SortFbBillBoardPlayer() {
    std::vector<GameFBBillBoard*> rows;
    rows.reserve(static_cast<size_t>(m_BillBoard.Count()));
    for (int i = 0; i < m_BillBoard.Count(); ++i)
        rows.push_back(m_BillBoard.GetAt(i));
    // The points compare signed, as the scripts' integers do.
    std::sort(rows.begin(), rows.end(), [](const GameFBBillBoard* a, const GameFBBillBoard* b) {
        // std::sort is not stable, so rows with equal points may come in any order; a point of
        // 3000000000 reads as negative and ranks below a point of 5.
        return static_cast<int32_t>(a->GetPoint()) > static_cast<int32_t>(b->GetPoint());
    });
    m_SortBillBoard.Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Places start at 1: points of 30, 50 and 10 get places 2, 1 and 3.
        rows[i]->SetBillboardIndex(static_cast<int>(i) + 1);
        m_SortBillBoard.Add(rows[i]);
    }
}

void GameFB::Broadcast_FbBillboard(int maxRows) {
    GameWorld* copy = GetGameWorldManager()->GetCurrentGameWorld();
    if (copy == nullptr) {
        LogError("GameFB::Broadcast_FbBillboard, No GameWorld");
        return;
    }
    tagFBBillboard board;
    // A negative maxRows sends no rows, and one above the sorted count sends them all: maxRows 10
    // with 4 sorted rows gives 4.
    const int rows = std::min(std::max(maxRows, 0), m_SortBillBoard.Count());
    for (int i = 0; i < rows; ++i)
        board.Players.push_back(m_SortBillBoard.GetAt(i)->GetRow());
    board.Count = static_cast<uint8_t>(board.Players.size());
    MapCopyPlayerManager* players = copy->GetMapCopyPlayerManager();
    for (int i = 0; i < players->GetPlayerCount(); ++i) {
        Player* player = players->GetPlayerByIndex(i);
        GameFBBillBoard* own =
            player == nullptr ? nullptr : m_BillBoard.Find(static_cast<uint32_t>(player->GetID()));
        if (own == nullptr)
            continue;
        // The same board goes to every player; only these two header fields change before each new
        // serialisation.
        board.BillboardIndex = static_cast<uint16_t>(own->GetBillboardIndex());
        board.Point = static_cast<uint16_t>(own->GetPoint());
        const char* bytes = board.GetBuffer();
        player->PushSend(bytes, board.GetLength(), kKindToClient, 0);
    }
}

void GameFB::GameServer_RegisterFBInfo(uint16_t value, const std::string& text) {
    GameWorldManager* manager = GetGameWorldManager();
    GameWorld* copy = manager->GetCurrentGameWorld();
    if (copy == nullptr) {
        LogError("GameFB::GameServer_RegisterFBInfo, No GameWorld");
        return;
    }
    tagGRegisterFBInfo record;
    record.DataMapID = static_cast<uint32_t>(manager->GetMapID());
    // LineID comes from the object environment and LineNo from the copy, so these are two separate
    // line numbers.
    const int lineID = GetGameObjEnv().GetLineID();
    record.LineID = static_cast<uint16_t>(lineID);
    record.LineNo = static_cast<uint32_t>(copy->GetLineID());
    record.Value = value;
    record.SetText(text);
    LogNotice("Line ID = %d, When Register FB!", lineID);
    SendToGameServer(record);
}

void GameFB::GameServer_FbInfoRefresh(uint16_t value) {
    GameWorldManager* manager = GetGameWorldManager();
    GameWorld* copy = manager->GetCurrentGameWorld();
    if (copy == nullptr) {
        LogError("GameFB::GameServer_FbInfoRefresh, No GameWorld");
        return;
    }
    tagGFbInfoRefresh record;
    record.DataMapID = static_cast<uint32_t>(manager->GetMapID());
    record.LineID = static_cast<uint16_t>(GetGameObjEnv().GetLineID());
    record.LineNo = static_cast<uint32_t>(copy->GetLineID());
    record.Value = value;
    SendToGameServer(record);
}
