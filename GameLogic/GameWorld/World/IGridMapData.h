#pragma once
#include <cstdint>

// One ground-effect refresh of the shared data: a square of walkable tiles around a centre.
// Owned by the shared data; the grid only borrows it.
class IGridEffectRefresh {
public:
    virtual void Release() {}
    virtual int GetPosX() = 0;
    virtual int GetPosY() = 0;
    virtual int GetRadius() = 0;
    virtual int GetEffectID() = 0;

protected:
    ~IGridEffectRefresh() = default;
};

struct GridPoint {
    int X = 0;
    int Y = 0;
};

// The current map data of the shared-data library as the grid uses it. The grid has no geometry
// of its own: every test of a position is answered here.
class IGridMapData {
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool IsValidPos(int x, int y) = 0;
    virtual bool CanMove(int x, int y) = 0;
    virtual bool CanLineTo(int a, int b, int c, int d) = 0;
    virtual bool CanJump(uint32_t a, uint32_t b, int c) = 0;
    virtual bool CanJumpTo(int a, int b, int c, int d, int e) = 0;
    virtual GridPoint GetExtendPos(int a, int b, int c, int d, int e, int f) = 0;
    virtual GridPoint LineNearToPos(int a, int b, int c, int d, int e) = 0;
    // The ground-effect refresh list of the game data.
    virtual int GetEffectRefreshCount() = 0;
    virtual IGridEffectRefresh* GetEffectRefreshAt(int i) = 0;

protected:
    ~IGridMapData() = default;
};
