// The frame painter that draws in memory: each list is painted into an image of the picture, only inside the
// box that changed, and that box is handed to the window to show. It makes the pixels the OpenGL painter makes
// on Mesa for every list the screen draws: quads cover the pixels whose centres they hold (top and left edges
// in, bottom and right out), images are sampled at the nearest texel, colours are premultiplied bytes, an
// image's texel is tinted by round(texel × colour / 255), and alpha blending adds round(destination × (255 −
// source alpha) / 255) to the source, saturating, as additive blending adds the destination.
//
// Threads: the main thread owns the painter and its window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DrawList.h"

// The window a PixelPainter shows its image in.
class PixelWindow {
public:
    virtual ~PixelWindow() = default;
    // The picture's size in window units.
    virtual void PictureSize(int& width, int& height) = 0;
    virtual bool LoadImageData(const String& path, PixelImage& image) = 0;  // false: no file or undecodable
    // Shows the box of the picture: `pixels` hold the whole picture as 0x00RRGGBB, `width` per row.
    virtual void ShowBox(const uint32_t* pixels, int width, const PixelBox& box) = 0;
};

// Paints the items of the list that touch `box` into `pixels` (the list's width × height, 0x00RRGGBB), changing
// nothing outside the box. Every Image item's surface must hold its pixels.
void PaintList(const DrawList& list, const PixelBox& box, uint32_t* pixels);

class PixelPainter : public FramePainter {
public:
    explicit PixelPainter(PixelWindow& window) : window_(window) {}

    void PictureSize(int& width, int& height) override { window_.PictureSize(width, height); }
    std::shared_ptr<Surface> LoadSurface(const String& path) override;
    void Show(const DrawList& list) override;
    bool FrameReachedWindow() override { return reached_; }
    void RepaintWholeWindow() override { repaint_ = true; }

private:
    PixelWindow& window_;
    std::vector<uint32_t> pixels_;
    DrawList shown_;
    bool repaint_ = true;
    bool reached_ = false;
};
