#pragma once
#include "Platform/Interfaces/IGameData.h"

#include <mutex>
#include <string>
#include <vector>

// The collision grid of this process's map.
// File: the first line "width<TAB>height" (1 to 4096 each), then height lines of exactly width
// characters, one per tile: '0' walkable, '1' wall, '2' low obstacle.
class CurMapData final : public IPY_VornCurMapData {
public:
    static constexpr int MaxSide = 4096;
    enum : uint8_t { Walkable = 0, Wall = 1, LowObstacle = 2 };

    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    bool CanMove(int x, int y) override { return Code(x, y) == Walkable; }
    bool IsValidPos(int x, int y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    bool CanLineTo(int x1, int y1, int x2, int y2) override;
    bool CanJump(uint32_t x, uint32_t y, int jumpLevel) override;
    bool CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance) override;
    tagVornPoint GetExtendPos(int x, int y, int towardX, int towardY, int distance, int stopAtBlock) override;
    tagVornPoint LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) override;
    int GetCollisionCode(int x, int y) override { return Code(x, y); }
    bool LoadCollisionFile(const char* path) override;
    // The file's text; name is used in the log lines.
    bool LoadCollisionText(const std::string& text, const std::string& name);

private:
    int Code(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return -1;
        return m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
    }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Cells;
};
