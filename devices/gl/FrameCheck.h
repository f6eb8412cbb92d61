// A check of what the window shows, for tests: a frame painter in front of the program's own that, once each
// frame is on the window, reads the window's pixels back from the X server and compares them with the same
// list drawn in full (every item, nothing kept back) by a plain painter of the same kind. Each frame appends
// one line to the report file:
//
//   <frame number> <drawn|kept> <pixels that differ>
//
// The program puts this painter in front of its own when the environment variable VONQ_FRAME_CHECK names the
// report file. It costs a few milliseconds a frame; the program is otherwise unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "devices/glfw/XImageWindow.h"
#include "platform/DrawList.h"
#include "platform/GlCalls.h"

struct GLFWwindow;

constexpr char kFrameCheckVariable[] = "VONQ_FRAME_CHECK";

// Counts the pixels of the window that differ from the list drawn in full; −1 when the window cannot be read.
using FrameDifferences = std::function<long(const DrawList& list)>;

// For the in-memory painter: the list painted in full into memory, against the window.
FrameDifferences PixelFrameDifferences(const XImageWindow& window);
// For the OpenGL painter: the list drawn in full by a plain renderer into the back buffer (drawn over by the
// next frame), against the window; `currentWindow` gives the window whose GL context is current, none when no
// window's is.
FrameDifferences GlFrameDifferences(std::shared_ptr<GlCalls> gl, std::function<GLFWwindow*()> currentWindow);

std::unique_ptr<FramePainter> CreateFrameCheck(FramePainter& shown, FrameDifferences differences,
                                               const std::string& report);
