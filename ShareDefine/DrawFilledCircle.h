#pragma once
#include <cstdint>

// The few canvas operations the map view's circle needs; the console adapts its painter to it.
class ICanvas {
public:
    virtual ~ICanvas() = default;
    virtual void SetSolidBrush(uint32_t colour) = 0;
    virtual uint32_t GetPenColour() const = 0;
    virtual void SetPenColour(uint32_t colour) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
};

// A filled circle; with outline the pen takes the fill colour too. The pen is restored afterwards.
void DrawFilledCircle(ICanvas& canvas, uint32_t colour, int x, int y, int radius, bool outline);
