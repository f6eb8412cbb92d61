// The tracker application: loads its resources in Create, runs transport, controls and editor in Update,
// draws the screen in Render.
#pragma once

#include <memory>

#include "platform/App.h"

constexpr int kUpdatesPerSecond = 51;

class CellFont;

class TrackerApp : public App {
public:
    int Create() override;
    int Update() override;
    int Render() override;
};

// Resources Create loads and keeps for the whole run; none when a file could not be loaded.
extern std::shared_ptr<CellFont> appFont;
extern std::shared_ptr<Image> buttonImage;

// Start values of every module's state: song, shared state, undo history, voices, editor, screen.
void ResetApplicationState();

// The steps of Update, in their order; exposed so tests can drive a single step.
void ToggleChannels();
void ToggleKeyboardLayout();
void EditOrStop();
bool PlayOrStop();  // true when Update ends here (playback just started)
void RunSpinners();
