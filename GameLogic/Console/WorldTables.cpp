/*
 * Builds the console's world tables from the live world manager. Each table reads the manager
 * again for every count and row, so what it shows follows the current world. The per-copy tables
 * find the operator's picked copy through a shared ConsoleChoice held by reference, so changing
 * its index switches all of them together. A row whose entry cannot be found comes back as an
 * empty list of texts. Both player tables share one block of link columns, named and filled by a
 * matched pair of helpers.
 */
#include "GameLogic/Console/WorldTables.h"

#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "ShareDefine/TextHelpers.h"

#include <string>

namespace {
std::string Num(long long value) { return std::to_string(value); }
// Ids are shown unsigned, so -1 reads as 4294967295.
std::string Unsigned(int value) { return std::to_string(static_cast<uint32_t>(value)); }
std::string Position(Player& player) { return FormatText("(%d,%d)", player.GetPosX(), player.GetPosY()); }

// The columns both player lists share, from the GameServer index on.
void AppendLinkColumns(Player& player, std::vector<std::string>& row) {
    tagDBPlayer* record = player.GetDBPlayer();
    row.push_back(player.GetIsOffline() ? "Offline" : "Online");
    row.push_back("unknow");
    row.push_back("unknow");
    row.push_back(Num(player.GetIndexInGameServer()));
    row.push_back(Unsigned(player.GetID()));
    row.push_back(Position(player));
    row.push_back(Num(player.GetPlayerAction()));
    row.push_back(Num(player.GetMoveCount()));
    row.push_back(Num(player.GetMoveDistDiff()));
    // Any non-zero battle state shows as 1.
    row.push_back(player.GetBattleState() != 0 ? "1" : "0");
    row.push_back(Num(player.GetTradeState()));
    // Without a database record, the three rebirth columns read 0.
    row.push_back(Num(record != nullptr ? record->RebornMapID : 0));
    row.push_back(Num(record != nullptr ? record->RebornPosX : 0));
    row.push_back(Num(record != nullptr ? record->RebornPosY : 0));
    row.push_back(Num(player.GetPing()));
    row.push_back(player.GetRecvCounter().GetText());
    row.push_back(player.GetSendCounter().GetText());
}

const std::vector<std::string>& LinkColumnNames() {
    // Built once and returned by reference; both player tables splice it into their headers.
    static const std::vector<std::string> names = {
        "状态", "unknow", "unknow", "GameServer索引", "玩家ID", "位置", "当前动作", "移动次数", "移动距离差",
        "战斗状态", "交易状态", "复活地图", "复活X", "复活Y", "平均Ping", "接收", "发送"};
    return names;
}

// Fetched again on each call; every caller treats a null manager as no rows.
GameWorldManager* Manager() { return GetGameWorldManager(); }
} // namespace

GameWorld* ConsoleChoice::ChosenCopy() const {
    GameWorldManager* manager = Manager();
    // A negative index, which is the state before Start and after Stop, gives no copy without
    // asking the manager.
    return manager == nullptr || CopyIndex < 0 ? nullptr : manager->GetGameWorldByIndex(CopyIndex);
}

std::vector<std::string> CopyTable::Columns() const {
    return {"序号", "PropertyID", "家族对战", "副本步骤", "步骤时间", "玩家数", "开启状态", "地图物品数", "内存(kb)"};
}

int CopyTable::CountRows() { return Manager() == nullptr ? 0 : Manager()->GetGameWorldCount(); }

std::vector<std::string> CopyTable::RowTexts(int row) {
    GameWorldManager* manager = Manager();
    // The row number is the copy's index in the manager, the same kind of index that ConsoleChoice
    // stores.
    GameWorld* copy = manager == nullptr ? nullptr : manager->GetGameWorldByIndex(row);
    if (copy == nullptr)
        return {};
    // Drawing the row makes the copy's instance state and pairing when the copy had none yet.
    GameFB* fb = copy->GetGameFB();
    FamilyVS* pairing = fb->GetFamilyVS();
    const std::string families = FormatText(
        "%s(%d) VS %s(%d)", GameTextToUtf8(pairing->GetFamilyName()).c_str(), static_cast<int>(pairing->GetFamilyID()),
        GameTextToUtf8(pairing->GetVSFamilyName()).c_str(), static_cast<int>(pairing->GetVSFamilyID()));
    // The difference is taken in 32-bit unsigned arithmetic, so it stays right across a tick wrap:
    // a step tick of 4294967291 and a tick of 5 give 10.
    const int stepAge = static_cast<int>(manager->GetTick() - static_cast<uint32_t>(fb->GetFBStepTick()));
    // Memory is shown in whole kilobytes, truncated, so 2047 bytes shows as 1.
    return {Num(row),
            Num(copy->GetPropertyID()),
            families,
            Num(fb->GetFBStep()),
            Num(stepAge),
            Num(copy->GetMapCopyPlayerManager()->GetPlayerCount()),
            Num(copy->GetOpenState()),
            Num(copy->GetMapItemManager()->GetMapItemCount()),
            Num(copy->GetMemorySize() / 1024)};
}

std::vector<std::string> AllPlayersTable::Columns() const {
    // 8 own headers, the 17 link headers and a blank last header make 26 columns, which matches
    // the texts RowTexts builds.
    std::vector<std::string> columns = {"序号", "名字", "ID", "帐号", "等级", "IP", "HP", "职业"};
    columns.insert(columns.end(), LinkColumnNames().begin(), LinkColumnNames().end());
    columns.push_back(std::string());
    return columns;
}

int AllPlayersTable::CountRows() {
    return Manager() == nullptr ? 0 : Manager()->GetPlayerManager()->GetPlayerCount();
}

std::vector<std::string> AllPlayersTable::RowTexts(int row) {
    // A null manager leaves players null, and the short-circuit below keeps it from being used.
    PlayerManager* players = Manager() == nullptr ? nullptr : Manager()->GetPlayerManager();
    Player* player = players == nullptr ? nullptr : players->GetPlayerByIndex(row);
    // A slot back in the pool (a logout, or Stop's cleared world) still holds its last player.
    if (player == nullptr || !players->IsInUse(player))
        return {};
    std::vector<std::string> texts = {Num(player->GetIndex()),
                                      GameTextToUtf8(player->GetPlayerName()),
                                      Unsigned(player->GetID()),
                                      GameTextToUtf8(player->GetAccID()),
                                      Num(player->GetLV()),
                                      player->GetIP(),
                                      Num(player->GetHP()),
                                      Num(player->GetJob())};
    AppendLinkColumns(*player, texts);
    // This empty last text fills the blank header column.
    texts.push_back(std::string());
    return texts;
}

std::vector<std::string> CopyPlayersTable::Columns() const {
    // Three own headers plus the link headers; unlike the pool list, there is no blank last
    // column.
    std::vector<std::string> columns = {"序号", "ID", "名字"};
    columns.insert(columns.end(), LinkColumnNames().begin(), LinkColumnNames().end());
    return columns;
}

int CopyPlayersTable::CountRows() {
    GameWorld* copy = m_Choice.ChosenCopy();
    return copy == nullptr ? 0 : copy->GetMapCopyPlayerManager()->GetPlayerCount();
}

Player* CopyPlayersTable::PlayerAt(int row) const {
    GameWorld* copy = m_Choice.ChosenCopy();
    Player* player = copy == nullptr ? nullptr : copy->GetMapCopyPlayerManager()->GetPlayerByIndex(row);
    // An empty slot counts as no player, so its row is blank and the pop-up menu gets nothing to
    // act on.
    return player == nullptr || player->IsEmpty() ? nullptr : player;
}

std::vector<std::string> CopyPlayersTable::RowTexts(int row) {
    Player* player = PlayerAt(row);
    if (player == nullptr)
        return {};
    std::vector<std::string> texts = {Num(player->GetIndex()), Unsigned(player->GetID()),
                                      GameTextToUtf8(player->GetPlayerName())};
    AppendLinkColumns(*player, texts);
    return texts;
}

std::vector<std::string> TeamTable::Columns() const { return {"队伍ID", "人数", "成员[ID,队伍等级]"}; }

int TeamTable::CountRows() {
    GameWorld* copy = m_Choice.ChosenCopy();
    return copy == nullptr ? 0 : copy->GetTeamManager()->GetTeamCount();
}

std::vector<std::string> TeamTable::RowTexts(int row) {
    GameWorld* copy = m_Choice.ChosenCopy();
    Team* team = copy == nullptr ? nullptr : copy->GetTeamManager()->GetTeamAt(row);
    if (team == nullptr)
        return {};
    std::string members;
    // Each member that is a Player adds "[id,level],", so two members read "[5,1],[7,2]," with a
    // trailing comma. Members of another type are left out of the text but still counted in the
    // size column.
    for (int i = 0; i < team->GetMemberCount(); ++i) {
        IPlayerObj* member = team->GetMember(i);
        if (member == nullptr)
            continue;
        auto* player = dynamic_cast<Player*>(member);
        if (player == nullptr)
            continue;
        members += FormatText("[%d,%d],", player->GetID(), player->GetTeamLV());
    }
    return {Num(team->GetTeamID()), Num(team->GetMemberCount()), members};
}

std::vector<std::string> FriendTable::Columns() const { return {"好友ID"}; }

Player* FriendTable::WatchedPlayer() const {
    GameWorldManager* manager = GetGameWorldManager();
    // Id 0 means nobody is watched and skips the lookup.
    if (WatchedPlayerID == 0 || manager == nullptr)
        return nullptr;
    return manager->GetPlayerManager()->FindPlayerByID(WatchedPlayerID);
}

int FriendTable::CountRows() {
    Player* player = WatchedPlayer();
    // While the player is not found, the table keeps its current count rather than dropping to
    // zero.
    return player == nullptr ? RowCount() : player->GetFriendCount();
}

std::vector<std::string> FriendTable::RowTexts(int row) {
    Player* player = WatchedPlayer();
    Friend* entry = player == nullptr ? nullptr : player->GetFriendAt(row);
    if (entry == nullptr)
        return {};
    return {Num(entry->GetFriendID())};
}

std::vector<std::string> NpcTable::Columns() const {
    return {"序号(ID)", "NPC类型", "名字", "位置", "存活", "可见", "当前动作", "仇恨总值", "仇恨数", "HP", "AI类型",
            "对象类型"};
}

int NpcTable::CountRows() {
    GameWorld* copy = m_Choice.ChosenCopy();
    return copy == nullptr ? 0 : copy->GetNPCManager()->GetNPCCount();
}

std::vector<std::string> NpcTable::RowTexts(int row) {
    GameWorld* copy = m_Choice.ChosenCopy();
    GameNPC* npc = copy == nullptr ? nullptr : copy->GetNPCManager()->GetNPCByIndex(row);
    if (npc == nullptr)
        return {};
    NPCAngry* angry = npc->GetNPCAngry();
    long long angrySum = 0;
    // Null hate entries are skipped and the sum is kept in 64 bits, while the count column reports
    // every entry.
    for (int i = 0; i < angry->GetAngryCount(); ++i) {
        if (NPCAngrityValue* value = angry->GetAngryValueTag(i))
            angrySum += value->GetAngryValue();
    }
    // The first column joins the row and the NPC's id, so row 3 of an NPC with id 1024 reads
    // "3(1024)".
    return {FormatText("%d(%d)", row, npc->GetID()),
            std::to_string(npc->GetNPCID()),
            GameTextToUtf8(npc->GetName()),
            FormatText("(%d, %d)", npc->GetPosX(), npc->GetPosY()),
            npc->IsAlive() ? "1" : "0",
            npc->GetVisible() != 0 ? "1" : "0",
            std::to_string(npc->GetCurAction()),
            std::to_string(angrySum),
            std::to_string(angry->GetAngryCount()),
            std::to_string(npc->GetHP()),
            std::to_string(npc->GetAIType()),
            std::to_string(npc->GetGameNPCObjType())};
}

std::vector<std::string> ItemTable::Columns() const { return {"序号", "GUID", "名字", "数量", "物品类型", "主人ID"}; }

// The count covers every pool entry, empty ones included.
int ItemTable::CountRows() { return Manager() == nullptr ? 0 : Manager()->GetItemFactory()->GetPoolCount(); }

std::vector<std::string> ItemTable::RowTexts(int row) {
    SingleItem* item = Manager() == nullptr ? nullptr : Manager()->GetItemFactory()->GetAt(row);
    if (item == nullptr)
        return {};
    // An empty pool entry yields one text, its index, and the other columns stay blank.
    if (item->IsEmpty())
        return {std::to_string(row)};
    return {std::to_string(row),
            item->GetGUID(),
            GameTextToUtf8(item->GetName()),
            std::to_string(item->GetCount()),
            std::to_string(item->GetItemTypeID()),
            std::to_string(item->GetPlayerID())};
}

std::vector<std::string> MapItemTable::Columns() const { return {"序号", "名字", "ID", "位置", ""}; }

int MapItemTable::CountRows() {
    GameWorld* copy = m_Choice.ChosenCopy();
    return copy == nullptr ? 0 : copy->GetMapItemManager()->GetMapItemCount();
}

std::vector<std::string> MapItemTable::RowTexts(int row) {
    GameWorld* copy = m_Choice.ChosenCopy();
    MapItem* item = copy == nullptr ? nullptr : copy->GetMapItemManager()->GetMapItemByIndex(row);
    if (item == nullptr)
        return {};
    // The last, empty text fills the unnamed fifth column.
    return {std::to_string(row), item->GetName(), std::to_string(item->GetID()),
            FormatText("(%d, %d)", item->GetPosX(), item->GetPosY()), ""};
}
