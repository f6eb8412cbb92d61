// The pieces RenderScreen draws in its order, each reading the tracker's state.
#pragma once

#include "app/screen/Screen.h"

// One frame being drawn: the state it shows, what the screen keeps between frames, and the painter.
struct ScreenFrame {
    const ScreenView& view;
    ScreenMemory& memory;
    Painter& painter;
};

// The grid's cursor bar, shown only while editing.
void DrawCursorBar(ScreenFrame& frame);
// The " [" mark whose block lies behind the cell under the editing cursor.
void DrawGridCursorMark(ScreenFrame& frame);
void DrawMarkedBlock(ScreenFrame& frame);  // the block marked with Shift or the mouse, when not playing
// The 32 grid lines and the 32 order-list lines beside them.
void DrawGridLines(ScreenFrame& frame);

// The four level meters at the heights AdvanceMeters left.
void DrawMeters(ScreenFrame& frame);

// F4's key list over the pattern grid and the order list, while it is shown.
void DrawKeyList(ScreenFrame& frame);

// Draws text with the screen's font, the first cell's top-left at (x, y).
void DrawScreenText(ScreenFrame& frame, std::u16string_view text, int x, int y);
