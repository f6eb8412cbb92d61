// Factories of the real devices, implemented over OpenGL, OpenAL and GTK.
#pragma once

#include <functional>
#include <memory>

#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

// The OpenGL renderer over the current context, sized to the window.
std::unique_ptr<GraphicsDevice> CreateGlGraphics(int windowWidth, int windowHeight);

// The OpenAL device on the default output; prints its error lines and plays nothing when none opens.
std::unique_ptr<AudioDevice> CreateAlAudio();

// Modal GTK dialogs. GTK starts at the first request; after each dialog `restoreFocus` hands the keyboard
// focus back to the program's window.
std::unique_ptr<Dialogs> CreateGtkDialogs(std::function<void()> restoreFocus);
