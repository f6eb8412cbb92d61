// A frame shaped like the tracker's screen, for the painters' frame-skipping and changed-box tests: the draw
// state reset, a clear, a background fill, a row of 30 glyphs (11 × 12 each at x = 11 i, y = 20), then
// `content`.
#pragma once

#include <functional>

#include "platform/Graphics.h"

using FrameContent = std::function<void(GraphicsDevice&, Surface& glyphs, Surface& other)>;

inline void DrawScreenLikeFrame(GraphicsDevice& renderer, Surface& glyphs, Surface& other,
                                const FrameContent& content) {
    renderer.BeginFrame();
    renderer.SetColor(255, 255, 255);
    renderer.SetAlpha(1);
    renderer.SetBlend(0);
    renderer.SetScissor(0, 0, 640, 475);
    renderer.ClearScreen(0, 0, 0);
    renderer.SetColor(86, 60, 106);
    renderer.FillRect(0, 0, 640, 400);
    renderer.SetColor(148, 144, 164);
    for (int i = 0; i < 30; ++i) renderer.DrawSurfacePart(glyphs, 11.0f * i, 20, 11, 0, 11, 12);
    content(renderer, glyphs, other);
    renderer.EndFrame();
}
