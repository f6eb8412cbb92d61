// The whole tracker screen, drawn anew every frame from the application state.
#pragma once

void RenderScreen();

// The level meters' start heights.
void ResetScreenState();
