// The pieces RenderScreen draws in its order, each reading the application state.
#pragma once

#include "platform/String.h"

// The grid's cursor bar, shown only while editing.
void DrawCursorBar();
// The " [" mark whose block lies behind the cell under the editing cursor.
void DrawGridCursorMark();
// The 32 grid lines and the 32 order-list lines beside them.
void DrawGridLines();

// The four level meters: each rises to the volume of a note on the top row while playing and otherwise
// falls by 2 pixels per frame to its 2-pixel floor.
void DrawMeters();
void ResetMeters();

// A text buffer reused by every line the screen builds, so drawing a frame does not allocate once the
// buffer has grown to the longest line.
String& ScratchLine();
