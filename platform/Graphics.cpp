// The drawing state and the drawing operations over a graphics device.
#include "platform/Graphics.h"

#include <algorithm>

#include "platform/Paths.h"

void Painter::ClearScreen(float r, float g, float b) {
    if (device_) device_->ClearScreen(r, g, b);
}

void Painter::SetDrawColor(float r, float g, float b) {
    state_.red = r;
    state_.green = g;
    state_.blue = b;
    // The state is recorded even without a device; the device hears of it only when one is
    // attached.
    if (device_) device_->SetColor(r, g, b);
}

void Painter::SetDrawAlpha(float a) {
    state_.alpha = a;
    if (device_) device_->SetAlpha(a);
}

void Painter::SetDrawBlend(int mode) {
    state_.blendMode = mode;
    if (device_) device_->SetBlend(mode);
}

void Painter::SyncTransform() {
    DrawState& context = state_;
    // Only a dirty state reaches the device, so draws made under an unchanged transform send
    // nothing.
    if (!context.dirty || !device_) return;
    context.notIdentity = !(context.ix == 1 && context.iy == 0 && context.jx == 0 && context.jy == 1 &&
                            context.tx == 0 && context.ty == 0);
    device_->SetTransform(context.ix, context.iy, context.jx, context.jy, context.tx, context.ty);
    context.dirty = false;
}

void Painter::FillRect(float x, float y, float w, float h) {
    if (!device_) return;
    // The renderer applies the transform when a draw queues its vertices, so it is synced before
    // each draw.
    SyncTransform();
    device_->FillRect(x, y, w, h);
}

void Painter::DrawImageFrame(const Image& image, float x, float y, int frame) {
    if (!device_ || !image.surface) return;
    if (frame < 0 || static_cast<size_t>(frame) >= image.frames.size()) return;
    SyncTransform();
    // The handle is the point placed at (x, y): with a centred handle on a 32×32 image, x 100 puts
    // the left edge at 84.
    const float left = x - image.handleX;
    const float top = y - image.handleY;
    if (image.flags & kImageWholeSurface) {
        device_->DrawSurface(*image.surface, left, top);
        return;
    }
    const ImageFrame& f = image.frames[static_cast<size_t>(frame)];
    device_->DrawSurfacePart(*image.surface, left, top, static_cast<float>(f.x), static_cast<float>(f.y),
                             static_cast<float>(image.width), static_cast<float>(image.height));
}

void Painter::DrawImagePart(const Image& image, float x, float y, int srcX, int srcY, int srcW, int srcH) {
    if (!device_ || !image.surface) return;
    SyncTransform();
    // Unlike DrawImageFrame, no handle offset is applied: (x, y) is where the part's top-left
    // corner goes.
    device_->DrawSurfacePart(*image.surface, x, y, static_cast<float>(srcX), static_cast<float>(srcY),
                             static_cast<float>(srcW), static_cast<float>(srcH));
}

std::shared_ptr<Image> LoadImageFile(GraphicsDevice* device, const String& path, int flags) {
    if (!device) return nullptr;
    // The path is resolved before the device loads it; a device that cannot load it yields no
    // image.
    auto surface = device->LoadSurface(ResolveDataPath(path));
    if (!surface) return nullptr;
    auto image = std::make_shared<Image>();
    image->surface = surface;
    image->width = surface->width;
    image->height = surface->height;
    image->frames.push_back({});
    image->flags = flags;
    // Padding drops a one-pixel border on each side: a 34-wide surface gives frame x 1 and width
    // 32.
    if (flags & kImagePadColumns) {
        for (ImageFrame& frame : image->frames) frame.x += 1;
        image->width = std::max(0, image->width - 2);
    }
    if (flags & kImagePadRows) {
        for (ImageFrame& frame : image->frames) frame.y += 1;
        image->height = std::max(0, image->height - 2);
    }
    // The centre is taken after padding, and the flag is cleared once it has been applied.
    if (flags & kImageCentreHandle) {
        image->handleX = static_cast<float>(image->width) * 0.5f;
        image->handleY = static_cast<float>(image->height) * 0.5f;
        image->flags &= ~kImageCentreHandle;
    }
    // Padding moves the frame off the origin, so a padded image never gets kImageWholeSurface.
    const bool oneFrameAtOrigin = image->frames.size() == 1 && image->frames[0].x == 0 && image->frames[0].y == 0;
    if (oneFrameAtOrigin && image->width == surface->width && image->height == surface->height) {
        image->flags |= kImageWholeSurface;
    }
    return image;
}

void Painter::ResetDrawState(int windowWidth, int windowHeight) {
    DrawState& context = state_;
    context.transformStackDepth = 0;
    context.ix = 1;
    context.iy = 0;
    context.jx = 0;
    context.jy = 1;
    context.tx = 0;
    context.ty = 0;
    context.dirty = true;
    context.red = context.green = context.blue = 255;
    context.alpha = 1;
    context.blendMode = 0;
    context.scissorX = 0;
    context.scissorY = 0;
    context.scissorWidth = static_cast<float>(windowWidth);
    context.scissorHeight = static_cast<float>(windowHeight);
    // The device is sent the same defaults, so its state matches the one recorded here; in
    // GlRenderer, a whole-window scissor turns the scissor test off.
    if (!device_) return;
    device_->SetColor(255, 255, 255);
    device_->SetAlpha(1);
    device_->SetBlend(0);
    device_->SetScissor(static_cast<int>(context.scissorX), static_cast<int>(context.scissorY),
                        static_cast<int>(context.scissorWidth), static_cast<int>(context.scissorHeight));
}

bool Surface::TransparentColumns(float srcX, float srcW) const {
    // Without a column table the surface has no alpha to judge by, so nothing counts as
    // transparent; NaN and out-of-range spans fail these comparisons and are drawn.
    if (visibleColumnsBefore.empty() || !(srcX >= 0) || !(srcW >= 0) || srcX + srcW > static_cast<float>(width)) {
        return false;
    }
    const int first = static_cast<int>(srcX);
    const int end = static_cast<int>(srcX + srcW);
    if (static_cast<float>(first) != srcX || static_cast<float>(end) != srcX + srcW) return false;
    // visibleColumnsBefore[i] counts the visible columns left of i: for columns hidden, visible,
    // hidden, hidden the table is 0, 0, 1, 1, 1, so srcX 2 with srcW 2 compares 1 with 1 and is
    // transparent.
    return visibleColumnsBefore[static_cast<size_t>(end)] == visibleColumnsBefore[static_cast<size_t>(first)];
}

bool FillSurface(Surface& surface, PixelImage image) {
    // Depth is bytes per pixel, from 1 to 4; a buffer shorter than width × height × depth is
    // refused.
    if (image.depth < 1 || image.depth > 4 || image.width < 1 || image.height < 1) return false;
    const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.pixels.size() < pixelCount * static_cast<size_t>(image.depth)) return false;
    surface.width = image.width;
    surface.height = image.height;
    surface.depth = image.depth;
    surface.pixels = std::move(image.pixels);
    // Surfaces without alpha keep an empty table, so TransparentColumns never skips their draws.
    surface.visibleColumnsBefore.clear();
    if (image.depth != 2 && image.depth != 4) return true;

    const int colourBytes = image.depth - 1;
    for (size_t p = 0; p < pixelCount; ++p) {
        uint8_t* pixel = &surface.pixels[p * static_cast<size_t>(image.depth)];
        const int alpha = pixel[colourBytes];
        // Premultiplies each colour byte by alpha: colour 200 with alpha 128 becomes 200 × 128 /
        // 255, which truncates to 100.
        for (int c = 0; c < colourBytes; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255);
    }
    // Which columns hold something to see: glyphs of spaces and other empty cells then draw nothing.
    const size_t width = static_cast<size_t>(image.width);
    const size_t depth = static_cast<size_t>(image.depth);
    std::vector<bool> visible(width, false);
    for (size_t p = 0; p < pixelCount; ++p) {
        // A column is visible when any of its pixels has nonzero alpha; p % width is the pixel's
        // column.
        if (surface.pixels[p * depth + depth - 1] != 0) visible[p % width] = true;
    }
    surface.visibleColumnsBefore.assign(width + 1, 0);
    for (size_t x = 0; x < width; ++x) {
        // Prefix sums one entry longer than the width, so the count for any span is the difference
        // of two entries.
        surface.visibleColumnsBefore[x + 1] = surface.visibleColumnsBefore[x] + (visible[x] ? 1 : 0);
    }
    return true;
}
