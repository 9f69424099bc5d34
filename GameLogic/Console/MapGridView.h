#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameObj;
class GameWorld;
class PlayerManager;

// The map grid page and the drawn map, without the widgets. Colours are 0x00BBGGRR values (blue in
// the high byte), as the console's forms give them.
namespace MapGridView {
constexpr int kBlank = -1;

// The fill of grid cell (col, row): map cell (col - 1, row - 1) of the copy; kBlank for the
// headers, without a copy and outside the map.
int CellColour(GameWorld* copy, int col, int row);
// The header numbers and a cell's object count; empty for a cell without objects.
std::string CellText(GameWorld* copy, int col, int row);
// The information lines of map cell (x, y) (the cell memo and the drawn map's hint).
std::vector<std::string> FillCellInfo(GameWorld* copy, int x, int y);
// The first object of map cell (x, y), or none.
GameObj* FirstObject(GameWorld* copy, int x, int y);
// The picture colour of a tile code.
uint32_t MapImageColour(int collisionCode);
// The mark colour of an object on the drawn map.
uint32_t MarkColour(GameObj* obj);
// One mark of the drawn map: a filled circle at map cell (X, Y).
struct MapMark {
    int X = 0;
    int Y = 0;
    uint32_t Colour = 0;
    bool operator==(const MapMark&) const = default;
};
// The only-show kinds of the drawn map.
constexpr int kShowPlayer = 0;
constexpr int kShowNPC = 1;
constexpr int kShowAll = 2;
// The marks of the drawn map, in drawing order. kShowPlayer: the registered player of that id in
// white, then what it sees; kShowNPC: the copy's NPC at that position (not of that id) in white, then
// the players watching it; kShowAll: the copy's due players, then every NPC of the copy.
std::vector<MapMark> MapMarks(GameWorld* copy, PlayerManager* players, int onlyShowID, int onlyShowKind);
// Whether obj is still an object the console may read: a player of the pool or an NPC of the copy.
bool IsKnownObject(GameWorld* copy, PlayerManager* players, const GameObj* obj);
// The first visible row or column that puts the cell in the middle, never below 0.
inline int ScrollStart(int cell, int visibleCount) {
    int start = cell - visibleCount / 2;
    return start < 0 ? 0 : start;
}
} // namespace MapGridView
