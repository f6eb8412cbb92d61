// The drawing state and the drawing operations over the installed graphics device.
#include "platform/Graphics.h"

#include <algorithm>

#include "platform/Paths.h"

namespace {
GraphicsDevice* installedDevice = nullptr;
DrawState graphicsContext;
}  // namespace

DrawState& GraphicsContext() { return graphicsContext; }

void ResetGraphicsContext() { graphicsContext = DrawState(); }

void SetGraphicsDevice(GraphicsDevice* device) { installedDevice = device; }

GraphicsDevice* InstalledGraphics() { return installedDevice; }

void ClearScreen(float r, float g, float b) {
    if (installedDevice) installedDevice->ClearScreen(r, g, b);
}

void SetDrawColor(float r, float g, float b) {
    graphicsContext.red = r;
    graphicsContext.green = g;
    graphicsContext.blue = b;
    if (installedDevice) installedDevice->SetColor(r, g, b);
}

void SetDrawAlpha(float a) {
    graphicsContext.alpha = a;
    if (installedDevice) installedDevice->SetAlpha(a);
}

void SetDrawBlend(int mode) {
    graphicsContext.blendMode = mode;
    if (installedDevice) installedDevice->SetBlend(mode);
}

void SyncTransform() {
    DrawState& context = graphicsContext;
    if (!context.dirty || !installedDevice) return;
    context.notIdentity = !(context.ix == 1 && context.iy == 0 && context.jx == 0 && context.jy == 1 &&
                            context.tx == 0 && context.ty == 0);
    installedDevice->SetTransform(context.ix, context.iy, context.jx, context.jy, context.tx, context.ty);
    context.dirty = false;
}

void FillRect(float x, float y, float w, float h) {
    if (!installedDevice) return;
    SyncTransform();
    installedDevice->FillRect(x, y, w, h);
}

void DrawImageFrame(const Image& image, float x, float y, int frame) {
    if (!installedDevice || !image.surface) return;
    if (frame < 0 || static_cast<size_t>(frame) >= image.frames.size()) return;
    SyncTransform();
    const float left = x - image.handleX;
    const float top = y - image.handleY;
    if (image.flags & kImageWholeSurface) {
        installedDevice->DrawSurface(*image.surface, left, top);
        return;
    }
    const ImageFrame& f = image.frames[static_cast<size_t>(frame)];
    installedDevice->DrawSurfacePart(*image.surface, left, top, static_cast<float>(f.x), static_cast<float>(f.y),
                                     static_cast<float>(image.width), static_cast<float>(image.height));
}

void DrawImagePart(const Image& image, float x, float y, int srcX, int srcY, int srcW, int srcH) {
    if (!installedDevice || !image.surface) return;
    SyncTransform();
    installedDevice->DrawSurfacePart(*image.surface, x, y, static_cast<float>(srcX), static_cast<float>(srcY),
                                     static_cast<float>(srcW), static_cast<float>(srcH));
}

std::shared_ptr<Image> LoadImageFile(const String& path, int flags) {
    if (!installedDevice) return nullptr;
    auto surface = installedDevice->LoadSurface(ResolveDataPath(path));
    if (!surface) return nullptr;
    auto image = std::make_shared<Image>();
    image->surface = surface;
    image->width = surface->width;
    image->height = surface->height;
    image->frames.push_back({});
    image->flags = flags;
    if (flags & kImagePadColumns) {
        for (ImageFrame& frame : image->frames) frame.x += 1;
        image->width = std::max(0, image->width - 2);
    }
    if (flags & kImagePadRows) {
        for (ImageFrame& frame : image->frames) frame.y += 1;
        image->height = std::max(0, image->height - 2);
    }
    if (flags & kImageCentreHandle) {
        image->handleX = static_cast<float>(image->width) * 0.5f;
        image->handleY = static_cast<float>(image->height) * 0.5f;
        image->flags &= ~kImageCentreHandle;
    }
    const bool oneFrameAtOrigin = image->frames.size() == 1 && image->frames[0].x == 0 && image->frames[0].y == 0;
    if (oneFrameAtOrigin && image->width == surface->width && image->height == surface->height) {
        image->flags |= kImageWholeSurface;
    }
    return image;
}

void ResetDrawState(int windowWidth, int windowHeight) {
    DrawState& context = graphicsContext;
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
    if (!installedDevice) return;
    installedDevice->SetColor(255, 255, 255);
    installedDevice->SetAlpha(1);
    installedDevice->SetBlend(0);
    installedDevice->SetScissor(static_cast<int>(context.scissorX), static_cast<int>(context.scissorY),
                                static_cast<int>(context.scissorWidth), static_cast<int>(context.scissorHeight));
}
