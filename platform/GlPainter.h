// The frame painter over OpenGL: a list is drawn through the GlRenderer's batches into the back buffer. A list
// whose picture the window shows already is not drawn at all. When the window can be shown a box of the back
// buffer (GlCalls::CanShowBackBufferBox), every frame is shown that way and the host never swaps, so the back
// buffer keeps the picture shown: a changed frame is then drawn only inside the box that changed (the items
// that touch it, each clipped to it) and only that box is shown. Otherwise every changed frame is drawn whole
// and the host swaps buffers.
//
// Threads: the main thread owns the painter; it draws on the GL context current there.
#pragma once

#include <memory>

#include "platform/DrawList.h"
#include "platform/GlRenderer.h"

class GlPainter : public FramePainter {
public:
    explicit GlPainter(std::shared_ptr<GlCalls> gl, GlRendererOptions options = {})
        : gl_(gl), renderer_(std::move(gl), options) {}

    void PictureSize(int& width, int& height) override { gl_->WindowSize(width, height); }
    std::shared_ptr<Surface> LoadSurface(const String& path) override { return renderer_.LoadSurface(path); }
    void Show(const DrawList& list) override;
    bool FrameReachedWindow() override { return reached_; }
    bool FrameNeedsSwap() override { return needsSwap_; }
    void RepaintWholeWindow() override { repaint_ = true; }

    // Draws the items of the list that touch `box` into the back buffer, each clipped to it; the box in
    // window units.
    void Draw(const DrawList& list, const PixelBox& box);

private:
    std::shared_ptr<GlCalls> gl_;
    GlRenderer renderer_;
    DrawList shown_;
    bool repaint_ = true;
    bool backBufferHoldsShown_ = false;  // the picture shown was left in the back buffer
    bool reached_ = false;
    bool needsSwap_ = false;
    int generation_ = 0;  // the GL context the picture was drawn in
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
};
