// The drawing state and the drawing operations over the installed graphics device.
#include "platform/Graphics.h"

#include <algorithm>

#include "platform/Paths.h"

namespace {
NxGraphics* installedDevice = nullptr;
c_GraphicsContext graphicsContext;
}  // namespace

c_GraphicsContext& GraphicsContext() { return graphicsContext; }

void ResetGraphicsContext() { graphicsContext = c_GraphicsContext(); }

void SetGraphicsDevice(NxGraphics* device) { installedDevice = device; }

NxGraphics* GraphicsDevice() { return installedDevice; }

void clearScreen(float r, float g, float b) {
    if (installedDevice) installedDevice->clearScreen(r, g, b);
}

void setDrawColor(float r, float g, float b) {
    graphicsContext.red = r;
    graphicsContext.green = g;
    graphicsContext.blue = b;
    if (installedDevice) installedDevice->setColor(r, g, b);
}

void setDrawAlpha(float a) {
    graphicsContext.alpha = a;
    if (installedDevice) installedDevice->setAlpha(a);
}

void setDrawBlend(int mode) {
    graphicsContext.blendMode = mode;
    if (installedDevice) installedDevice->setBlend(mode);
}

void syncTransform() {
    c_GraphicsContext& context = graphicsContext;
    if (!context.dirty || !installedDevice) return;
    context.notIdentity = !(context.ix == 1 && context.iy == 0 && context.jx == 0 && context.jy == 1 &&
                            context.tx == 0 && context.ty == 0);
    installedDevice->setTransform(context.ix, context.iy, context.jx, context.jy, context.tx, context.ty);
    context.dirty = false;
}

void fillRect(float x, float y, float w, float h) {
    if (!installedDevice) return;
    syncTransform();
    installedDevice->fillRect(x, y, w, h);
}

void drawImageFrame(const c_Image& image, float x, float y, int frame) {
    if (!installedDevice || !image.surface) return;
    if (frame < 0 || static_cast<size_t>(frame) >= image.frames.size()) return;
    syncTransform();
    const float left = x - image.handleX;
    const float top = y - image.handleY;
    if (image.flags & kImageWholeSurface) {
        installedDevice->drawSurface(*image.surface, left, top);
        return;
    }
    const c_Frame& f = image.frames[static_cast<size_t>(frame)];
    installedDevice->drawSurfacePart(*image.surface, left, top, static_cast<float>(f.x), static_cast<float>(f.y),
                                     static_cast<float>(image.width), static_cast<float>(image.height));
}

void drawImagePart(const c_Image& image, float x, float y, int srcX, int srcY, int srcW, int srcH) {
    if (!installedDevice || !image.surface) return;
    syncTransform();
    installedDevice->drawSurfacePart(*image.surface, x, y, static_cast<float>(srcX), static_cast<float>(srcY),
                                     static_cast<float>(srcW), static_cast<float>(srcH));
}

std::shared_ptr<c_Image> loadImageFile(const String& path, int flags) {
    if (!installedDevice) return nullptr;
    auto surface = installedDevice->loadSurface(resolveDataPath(path));
    if (!surface) return nullptr;
    auto image = std::make_shared<c_Image>();
    image->surface = surface;
    image->width = surface->width;
    image->height = surface->height;
    image->frames.push_back({});
    image->flags = flags;
    if (flags & kImagePadColumns) {
        for (c_Frame& frame : image->frames) frame.x += 1;
        image->width = std::max(0, image->width - 2);
    }
    if (flags & kImagePadRows) {
        for (c_Frame& frame : image->frames) frame.y += 1;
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

void resetDrawState(int windowWidth, int windowHeight) {
    c_GraphicsContext& context = graphicsContext;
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
    installedDevice->setColor(255, 255, 255);
    installedDevice->setAlpha(1);
    installedDevice->setBlend(0);
    installedDevice->setScissor(static_cast<int>(context.scissorX), static_cast<int>(context.scissorY),
                                static_cast<int>(context.scissorWidth), static_cast<int>(context.scissorHeight));
}
