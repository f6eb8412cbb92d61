// A frame as a plain list of quads: what Render drew, in drawing order, for a frame painter to put on the
// window. The screen draws through the Painter into a DrawListRecorder, which fills the list; at the end of the
// frame a FramePainter (in memory, or OpenGL) shows it. Two lists are compared to find what changed: nothing
// (the frame is not drawn at all), or the box of pixels that may differ.
//
// Threads: the main thread owns every object here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

using PackedColour = std::array<uint8_t, 4>;  // R, G, B, A in memory order

// Premultiplied colour as both painters draw it: each colour byte is truncate(component × alpha), A is
// truncate(alpha × 255). Components are on a 0..255 scale and alpha on 0..1; values outside are clamped into a
// byte.
PackedColour PackColour(float r, float g, float b, float alpha);

// A box of the picture in window units, y counted from the top.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelBox&) const = default;
};
// The smallest box holding both (an empty box adds nothing).
PixelBox Union(const PixelBox& a, const PixelBox& b);
PixelBox Intersection(const PixelBox& a, const PixelBox& b);

struct DrawItem {
    enum class Kind : uint8_t {
        Clear,  // sets every pixel inside the clip to the colour, whatever the blend mode
        Fill,   // a flat quad
        Image   // a part of a surface at its natural size, tinted by the colour
    };
    Kind kind = Kind::Fill;
    bool additive = false;        // blend mode 1: source + destination; else alpha blending of premultiplied colour
    float x = 0, y = 0;           // the quad's corner as drawn
    float width = 0, height = 0;  // a negative size extends left or up from (x, y)
    const Surface* surface = nullptr;          // Image: the surface, made by the painter's LoadSurface
    float srcX = 0, srcY = 0;                  // Image: the part's top-left in the surface; the part is width × height
    float red = 255, green = 255, blue = 255;  // 0..255 each
    float alpha = 1;                           // 0..1
    PixelBox clip;                             // the scissor: nothing outside it is touched
    bool operator==(const DrawItem&) const = default;
};

// The pixels an item may change: its quad (its clip for a clear) inside its clip.
PixelBox ItemBox(const DrawItem& item);

struct DrawList {
    int width = 0, height = 0;  // the picture's size in window units
    std::vector<DrawItem> items;
    bool operator==(const DrawList&) const = default;
};

// What a painter must draw to turn the picture of `before` into that of `after`.
struct FrameChange {
    bool changed = false;  // false: the pictures are the same, nothing to draw
    PixelBox box;          // every pixel that may differ lies inside it
};
// Items are compared in order. When the lists have as many items, the box covers each item that differs, at its
// place in both lists; otherwise it covers the items between the common beginning and the common end of the two
// lists. A pixel outside the box is covered by the same items in the same order in both frames, so it is the
// same. A size change is the whole picture.
FrameChange CompareFrames(const DrawList& before, const DrawList& after);

// Draws lists on the window. Each painter makes the surfaces it draws.
class FramePainter {
public:
    virtual ~FramePainter() = default;
    // The picture's size in window units (the window's size divided by its zoom).
    virtual void PictureSize(int& width, int& height) = 0;
    virtual std::shared_ptr<Surface> LoadSurface(const String& path) = 0;  // none when it cannot be decoded
    // Puts the list's picture on the window; nothing when the window shows it already.
    virtual void Show(const DrawList& list) = 0;
    // Whether the last Show changed the window (false: it kept the picture shown).
    virtual bool FrameReachedWindow() = 0;
    // Whether the window's buffers must be swapped to show the last frame (only an OpenGL painter may ask it).
    virtual bool FrameNeedsSwap() { return false; }
    // The window lost its picture (exposed, mapped, resized, focus changed): the next Show draws it whole.
    virtual void RepaintWholeWindow() = 0;
};

// The graphics device the Painter draws into: it fills a DrawList, and at the end of the frame hands it to
// the frame painter. Of the transform only its offset applies (the screen draws unscaled and unrotated).
class DrawListRecorder : public GraphicsDevice {
public:
    explicit DrawListRecorder(FramePainter& painter) : painter_(painter) {}

    const DrawList& List() const { return list_; }

    int Width() override;
    int Height() override;
    int BeginFrame() override;
    void EndFrame() override { painter_.Show(list_); }
    std::shared_ptr<Surface> LoadSurface(const String& path) override { return painter_.LoadSurface(path); }
    void ClearScreen(float r, float g, float b) override;
    void SetAlpha(float a) override { alpha_ = a; }
    void SetColor(float r, float g, float b) override;
    void SetBlend(int mode) override { additive_ = mode == 1; }
    void SetScissor(int x, int y, int w, int h) override { clip_ = {x, y, w, h}; }
    void SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) override;
    void FillRect(float x, float y, float w, float h) override;
    void DrawSurface(Surface& surface, float x, float y) override;
    void DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW, float srcH) override;

private:
    DrawItem Item(DrawItem::Kind kind, float x, float y, float w, float h) const;

    FramePainter& painter_;
    DrawList list_;
    float red_ = 255, green_ = 255, blue_ = 255, alpha_ = 1;
    bool additive_ = false;
    PixelBox clip_;
    float offsetX_ = 0, offsetY_ = 0;
};
