#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameObj;
class GameWorld;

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
// The first visible row or column that puts the cell in the middle, never below 0.
inline int ScrollStart(int cell, int visibleCount) {
    int start = cell - visibleCount / 2;
    return start < 0 ? 0 : start;
}
} // namespace MapGridView
