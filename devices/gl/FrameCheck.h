// A check of what the window shows, for tests: a graphics device that draws like the program's renderer
// (frames kept back when already shown, no quads for transparent parts, opaque fills without blending) and,
// once each frame is on the window, reads the window's pixels back from the X server and compares them with
// the same frame drawn in full by a plain renderer (every quad, blending always on, no frame kept back) into
// the back buffer. Each frame appends one line to the report file:
//
//   <frame number> <drawn|kept> <pixels that differ>
//
// The program makes this device instead of its renderer when the environment variable VONQ_FRAME_CHECK names
// the report file. It costs a few milliseconds a frame; the program is otherwise unchanged.
#pragma once

#include <memory>
#include <string>

#include "platform/GlCalls.h"
#include "platform/Graphics.h"

constexpr char kFrameCheckVariable[] = "VONQ_FRAME_CHECK";

std::unique_ptr<GraphicsDevice> CreateFrameCheckingGraphics(std::shared_ptr<GlCalls> gl, const std::string& report);
