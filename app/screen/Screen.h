// The whole tracker screen, drawn anew every frame from the tracker's state.
#pragma once

#include <array>
#include <memory>

#include "app/core/EditorState.h"
#include "app/core/Player.h"
#include "app/core/Song.h"
#include "app/core/Transport.h"
#include "app/screen/Font.h"
#include "platform/Graphics.h"
#include "platform/String.h"

// The images the screen draws with, loaded once at start; each is none when its file could not be loaded.
struct ScreenResources {
    std::shared_ptr<CellFont> fallbackFont;  // "tilu_font.png", padded cells
    std::shared_ptr<CellFont> cellFont;      // "tilufont.png"
    std::shared_ptr<Image> buttonImage;      // "button1.png": the spinner arrows

    // The font text is drawn with: the cell font, or the fallback font when the cell font is missing.
    const CellFont* TextFont() const { return cellFont ? cellFont.get() : fallbackFont.get(); }
};

// Loads the fallback font, the cell font and the button image through the device.
void LoadScreenResources(ScreenResources& resources, GraphicsDevice* device);

constexpr int kMeterFloor = 2;  // pixels; a meter never falls below this and stays visible

// What the screen keeps from frame to frame.
struct ScreenMemory {
    // Pixels; only AdvanceMeters changes them. They start on the floor, where the first fall would put them,
    // so the frame drawn before the first Update shows them as every later one does.
    std::array<int, kChannelCount> meterLevels{kMeterFloor, kMeterFloor, kMeterFloor, kMeterFloor};
    String scratchLine;  // reused by every line the screen builds, so a frame does not allocate
};

// The state the screen shows; drawing only reads it.
struct ScreenView {
    const Song& song;
    const Transport& transport;
    const EditorState& editor;
    const Player& player;
    const ScreenResources& resources;
    bool unsaved;  // the song changed since it was created, loaded or saved: "*" follows its name
};

// One Update's step of the four level meters: each rises to the volume of a note on the top row while playing
// and otherwise falls by 2 pixels to its 2-pixel floor. Drawing only reads the levels.
void AdvanceMeters(const ScreenView& view, ScreenMemory& memory);

// Draws the whole window; reads the state and the memory, changes neither but the scratch line.
void RenderScreen(const ScreenView& view, ScreenMemory& memory, Painter& painter);
