// Drawing operations over the installed graphics device.
#include "platform/Graphics.h"

#include "platform/Paths.h"

namespace {
NxGraphics* installedDevice = nullptr;
}

void SetGraphicsDevice(NxGraphics* device) { installedDevice = device; }

NxGraphics* GraphicsDevice() { return installedDevice; }

void clearScreen(float r, float g, float b) {
    if (installedDevice) installedDevice->clearScreen(r, g, b);
}

void setDrawColor(float r, float g, float b) {
    if (installedDevice) installedDevice->setColor(r, g, b);
}

void fillRect(float x, float y, float w, float h) {
    if (installedDevice) installedDevice->fillRect(x, y, w, h);
}

void drawImageFrame(const c_Image& image, float x, float y, int frame) {
    if (!installedDevice || !image.surface) return;
    const c_Frame& f = image.frames.at(static_cast<size_t>(frame));
    installedDevice->drawSurfacePart(*image.surface, x - image.handleX, y - image.handleY, static_cast<float>(f.x),
                                     static_cast<float>(f.y), static_cast<float>(image.width),
                                     static_cast<float>(image.height));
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
    return image;
}

void syncTransform() {}

void resetDrawState(int windowWidth, int windowHeight) {
    if (!installedDevice) return;
    installedDevice->setColor(255, 255, 255);
    installedDevice->setAlpha(1);
    installedDevice->setBlend(0);
    installedDevice->setScissor(0, 0, windowWidth, windowHeight);
}
