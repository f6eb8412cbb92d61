// Factories of the real devices, implemented over OpenGL and OpenAL.
#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/Graphics.h"

// The OpenGL renderer over the current context, sized to the window.
std::unique_ptr<NxGraphics> CreateGlGraphics(int windowWidth, int windowHeight);

// The OpenAL device on the default output; prints its error lines and plays nothing when none opens.
std::unique_ptr<NxAudio> CreateAlAudio();
