// Drawing a draw list through the OpenGL renderer.
#include "platform/GlPainter.h"

void GlPainter::Show(const DrawList& list) {
    const PixelBox whole{0, 0, list.width, list.height};
    const bool canShowBox = gl_->CanShowBackBufferBox();
    // A new context or framebuffer holds none of the picture shown.
    int framebufferWidth = 0, framebufferHeight = 0;
    gl_->FramebufferSize(framebufferWidth, framebufferHeight);
    // The generation and framebuffer size are stored below, so only the first frame after a change
    // of either is forced whole; repaint_ also carries requests made through RepaintWholeWindow.
    if (gl_->ContextGeneration() != generation_ || framebufferWidth != framebufferWidth_ ||
        framebufferHeight != framebufferHeight_) {
        generation_ = gl_->ContextGeneration();
        framebufferWidth_ = framebufferWidth;
        framebufferHeight_ = framebufferHeight;
        repaint_ = true;
        backBufferHoldsShown_ = false;
    }
    FrameChange change{true, whole};
    if (!repaint_) {
        change = CompareFrames(shown_, list);
        // A box smaller than the window is usable only when the back buffer still holds the shown
        // picture and only that box will be shown; otherwise the whole list is drawn, since a swap
        // shows the whole back buffer.
        if (change.changed && !(canShowBox && backBufferHoldsShown_)) change.box = whole;
    }
    reached_ = change.changed;
    needsSwap_ = false;
    // An unchanged frame draws nothing and leaves shown_ as it was; reached_ false tells the host
    // that nothing reached the window.
    if (!reached_) return;
    Draw(list, change.box);
    if (canShowBox) {
        // Window units to framebuffer pixels, worked out as the renderer's BeginFrame does: a
        // 1280-pixel framebuffer under a 640-wide list gives 2.
        const int zoom = list.width > 0 ? std::max(1, framebufferWidth / list.width) : 1;
        const PixelBox& box = change.box;
        // The box is flipped to y counted from the bottom: with list height 100 and a box at y 10
        // of height 20, its bottom edge sits at 70, then all four values are multiplied by the
        // zoom.
        gl_->ShowBackBufferBox(box.x * zoom, (list.height - box.y - box.height) * zoom, box.width * zoom,
                               box.height * zoom);
        backBufferHoldsShown_ = true;
    } else {
        needsSwap_ = true;
        backBufferHoldsShown_ = false;
    }
    // Kept as the picture the next Show compares against.
    shown_ = list;
    repaint_ = false;
}

void GlPainter::Draw(const DrawList& list, const PixelBox& box) {
    renderer_.BeginFrame();
    const PixelBox whole{0, 0, list.width, list.height};
    PixelBox scissor = whole;
    float red = 255, green = 255, blue = 255, alpha = 1;
    bool additive = false;
    renderer_.SetColor(red, green, blue);
    renderer_.SetAlpha(alpha);
    renderer_.SetBlend(0);
    renderer_.SetScissor(0, 0, list.width, list.height);
    for (const DrawItem& item : list.items) {
        // Items whose box misses the change box are skipped; pixels outside the box keep what the
        // back buffer already holds.
        if (Intersection(ItemBox(item), box).Empty()) continue;
        const PixelBox clip = Intersection(item.clip, box);
        // The renderer is called only when scissor, blend, colour or alpha differ from the last
        // value sent, since SetScissor and SetBlend flush the queued batch.
        if (!(clip == scissor)) {
            scissor = clip;
            renderer_.SetScissor(clip.x, clip.y, clip.width, clip.height);
        }
        if (item.additive != additive) {
            additive = item.additive;
            renderer_.SetBlend(additive ? 1 : 0);
        }
        if (item.red != red || item.green != green || item.blue != blue) {
            red = item.red;
            green = item.green;
            blue = item.blue;
            renderer_.SetColor(red, green, blue);
        }
        if (item.alpha != alpha) {
            alpha = item.alpha;
            renderer_.SetAlpha(alpha);
        }
        switch (item.kind) {
            case DrawItem::Kind::Clear:
                renderer_.ClearScreen(item.red, item.green, item.blue);
                break;
            case DrawItem::Kind::Fill:
                renderer_.FillRect(item.x, item.y, item.width, item.height);
                break;
            case DrawItem::Kind::Image:
                // The surfaces of a GlPainter's lists are its renderer's.
                renderer_.DrawSurfacePart(const_cast<Surface&>(*item.surface), item.x, item.y, item.srcX, item.srcY,
                                          item.width, item.height);
                break;
        }
    }
    renderer_.EndFrame();
}
