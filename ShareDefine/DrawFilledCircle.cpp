/*
 * Paints a filled circle through the canvas, outlining it in the fill colour on request, then
 * restores the earlier pen.
 */
#include "ShareDefine/DrawFilledCircle.h"

void DrawFilledCircle(ICanvas& canvas, uint32_t colour, int x, int y, int radius, bool outline) {
    canvas.SetSolidBrush(colour);
    uint32_t pen = canvas.GetPenColour();
    if (outline)
        canvas.SetPenColour(colour);
    canvas.Ellipse(x - radius, y - radius, x + radius, y + radius);
    canvas.SetPenColour(pen);
}
