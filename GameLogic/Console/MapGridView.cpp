/*
 * Answers the console's map grid and map image with plain values read from a copy's game map.
 * These are a colour and a count text per grid cell, the object details of one tile, the marks for
 * a player's sight, an NPC's watchers or every player and NPC, and whether a pointer still names a
 * pooled player or NPC. Grid column and row 0 are headers, so grid cell (col, row) is map tile
 * (col - 1, row - 1). A null copy or a negative tile gives no cell, and each function turns that
 * into an empty answer or kBlank.
 */
#include "GameLogic/Console/MapGridView.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "ShareDefine/TextHelpers.h"

namespace {
// The type numbers MarkColour compares GetGameObjType's answer against.
constexpr int kTypePlayer = 1;
constexpr int kTypeNPC = 2;
constexpr int kTypeMapItem = 3;

CGameMapObj* CellOf(GameWorld* copy, int x, int y) {
    // Only negative coordinates are rejected here; larger ones go to GetPosObj as they are.
    if (copy == nullptr || x < 0 || y < 0)
        return nullptr;
    return copy->GetGameMap()->GetPosObj(x, y);
}

// The colour a tile code gives a grid cell; kBlank when the code has none of its own.
int CodeColour(int code, bool withObjects) {
    // For a tile without objects every code gets a colour. With objects, only codes 1 to 3 keep
    // theirs, and code 0 and unknown codes answer kBlank so the object's mark shows.
    switch (code) {
    case 0:
        return withObjects ? MapGridView::kBlank : 0xFFFFFF;
    case 1:
        return 0xC0DCC0;
    case 2:
        return 0xFFFF00;
    case 3:
        return 0x800080;
    default:
        return withObjects ? MapGridView::kBlank : 0x000000;
    }
}

const char* Bool(bool value) { return value ? "true" : "false"; }
} // namespace

namespace MapGridView {
GameObj* FirstObject(GameWorld* copy, int x, int y) {
    CGameMapObj* cell = CellOf(copy, x, y);
    return cell == nullptr ? nullptr : cell->GetObjByIndex(0);
}

uint32_t MarkColour(GameObj* obj) {
    // A null object counts as type 0 and takes the default colour.
    switch (obj == nullptr ? 0 : obj->GetGameObjType()) {
    case kTypePlayer:
        return 0x00FFFF;
    case kTypeNPC:
        return 0x0000FF;
    case kTypeMapItem:
        return 0x008000;
    default:
        return 0x000000;
    }
}

int CellColour(GameWorld* copy, int col, int row) {
    // Header cells, a null copy and negative tiles have no cell and answer kBlank.
    CGameMapObj* cell = col < 1 || row < 1 ? nullptr : CellOf(copy, col - 1, row - 1);
    if (cell == nullptr)
        return kBlank;
    const int code = WorldSharedData::GetCollisionCode(col - 1, row - 1);
    if (cell->GetObjCount() == 0)
        return CodeColour(code, false);
    const int own = CodeColour(code, true);
    // For example, code 0 with a player on it gives kBlank from CodeColour, so the player's mark
    // colour is used; code 2 keeps its own colour even with objects on it.
    return own != kBlank ? own : static_cast<int>(MarkColour(cell->GetObjByIndex(0)));
}

std::string CellText(GameWorld* copy, int col, int row) {
    // Row 0 labels each column with its number and column 0 labels each row; cell (0, 0) falls
    // through to no cell and stays empty, as do empty tiles.
    if (row == 0 && col > 0)
        return std::to_string(col);
    if (col == 0 && row > 0)
        return std::to_string(row);
    CGameMapObj* cell = col < 1 || row < 1 ? nullptr : CellOf(copy, col - 1, row - 1);
    return cell == nullptr || cell->GetObjCount() == 0 ? std::string() : std::to_string(cell->GetObjCount());
}

std::vector<std::string> FillCellInfo(GameWorld* copy, int x, int y) {
    std::vector<std::string> lines;
    // Takes map tile coordinates directly, not grid coordinates.
    CGameMapObj* cell = CellOf(copy, x, y);
    if (cell == nullptr)
        return lines;
    lines.push_back(FormatText("(%d, %d)", x, y));
    lines.push_back(FormatText("Count = %d", cell->GetObjCount()));
    for (int i = 0; i < cell->GetObjCount(); ++i) {
        GameObj* obj = cell->GetObjByIndex(i);
        // Null slots are skipped, but the Count line above still includes them.
        if (obj == nullptr)
            continue;
        lines.push_back("ObjName: " + GameTextToUtf8(obj->GetName()));
        lines.push_back(FormatText("ObjType: %d", obj->GetGameObjType()));
        lines.push_back(FormatText("ObjID: %d", obj->GetID()));
        lines.push_back(FormatText("ObjHP: %d", static_cast<int>(obj->GetHP())));
        lines.push_back(FormatText("UID: %d", static_cast<int>(obj->GetUID())));
        lines.push_back(FormatText("Sight: %d", obj->GetSight()));
        lines.push_back(FormatText("ViewType: %d", obj->GetViewKind()));
        lines.push_back(FormatText("IsDefVisible: %s", Bool(obj->GetIsDefVisible() != 0)));
        lines.push_back(FormatText("IsEmpty: %s", Bool(obj->IsEmpty())));
        lines.push_back(FormatText("Visible: %s", Bool(obj->GetVisible() != 0)));
    }
    return lines;
}

// onlyShowID is a player ID for kShowPlayer and an NPC pool index for kShowNPC.
std::vector<MapMark> MapMarks(GameWorld* copy, PlayerManager* players, int onlyShowID, int onlyShowKind) {
    constexpr uint32_t kWhite = 0xFFFFFF;
    std::vector<MapMark> marks;
    if (copy == nullptr)
        return marks;
    auto mark = [&marks](GameObj* obj, uint32_t colour) {
        if (obj != nullptr)
            marks.push_back({obj->GetPosX(), obj->GetPosY(), colour});
    };
    NPCManager* npcs = copy->GetNPCManager();
    switch (onlyShowKind) {
    case kShowPlayer: {
        Player* player = players == nullptr ? nullptr : players->FindPlayerByID(onlyShowID);
        if (player == nullptr)
            break;
        // The chosen object is marked kWhite, then each object it sees is marked in its type's
        // colour.
        mark(player, kWhite);
        for (int i = 0; i < player->GetInSightObjCount(); ++i) {
            GameObj* seen = player->GetInSightObjByIndex(i);
            mark(seen, MarkColour(seen));
        }
        break;
    }
    case kShowNPC: {
        GameNPC* npc = npcs->GetNPCByIndex(onlyShowID);
        if (npc == nullptr)
            break;
        mark(npc, kWhite);
        for (int i = 0; i < npc->GetAttentionPlayersCount(); ++i)
            if (IPlayerObj* watcher = npc->GetAttentionPlayerByIndex(i))
                mark(watcher->GetObj(), 0x00FFFF);
        break;
    }
    case kShowAll: {
        // Marks the copy's active players and every NPC; map items get no mark here.
        MapCopyPlayerManager* due = copy->GetMapCopyPlayerManager();
        for (int i = 0; i < due->GetActivePlayerCount(); ++i)
            mark(due->GetDuePlayerAt(i), 0x00FFFF);
        for (int i = 0; i < npcs->GetNPCCount(); ++i)
            mark(npcs->GetNPCByIndex(i), 0x0000FF);
        break;
    }
    // Any other kind yields no marks.
    default:
        break;
    }
    return marks;
}

bool IsKnownObject(GameWorld* copy, PlayerManager* players, const GameObj* obj) {
    if (obj == nullptr)
        return false;
    // Compares addresses against every player in the pool, then every NPC of the copy, so the cost
    // grows with both counts.
    for (int i = 0; players != nullptr && i < players->GetPlayerCount(); ++i)
        if (players->GetPlayerByIndex(i) == obj)
            return true;
    NPCManager* npcs = copy == nullptr ? nullptr : copy->GetNPCManager();
    for (int i = 0; npcs != nullptr && i < npcs->GetNPCCount(); ++i)
        if (npcs->GetNPCByIndex(i) == obj)
            return true;
    return false;
}

// The map image has its own table, separate from CodeColour's grid colours; any code other than 0
// to 3 answers 0.
uint32_t MapImageColour(int collisionCode) {
    switch (collisionCode) {
    case 0:
        return 0xFFFFFF;
    case 1:
        return 0xFF0000;
    case 2:
        return 0x00FFFF;
    case 3:
        return 0xC0DCC0;
    default:
        return 0x000000;
    }
}
} // namespace MapGridView
