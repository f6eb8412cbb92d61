// Screen layout and panels.
#include "app/screen/Screen.h"

#include "platform/Graphics.h"

void RenderScreen() { clearScreen(0, 0, 0); }

void ResetScreenState() {}
