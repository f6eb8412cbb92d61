// The 2D drawing seam: the device interface the real OpenGL renderer implements, the images the
// application holds, and the drawing operations the screen calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/String.h"

// Pixels of a loaded image, owned by the device that made its texture.
class NxSurface {
public:
    virtual ~NxSurface() = default;
    int width = 0;
    int height = 0;
};

class NxGraphics {
public:
    virtual ~NxGraphics() = default;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual std::shared_ptr<NxSurface> loadSurface(const String& path) = 0;  // none when it cannot be decoded
    virtual void clearScreen(float r, float g, float b) = 0;
    virtual void setAlpha(float a) = 0;
    virtual void setColor(float r, float g, float b) = 0;
    virtual void setBlend(int mode) = 0;
    virtual void setScissor(int x, int y, int w, int h) = 0;
    virtual void setTransform(float ix, float iy, float jx, float jy, float tx, float ty) = 0;
    virtual void fillRect(float x, float y, float w, float h) = 0;
    virtual void drawSurface(NxSurface& surface, float x, float y) = 0;
    virtual void drawSurfacePart(NxSurface& surface, float x, float y, float srcX, float srcY, float srcW,
                                 float srcH) = 0;
};

// Image flags given when loading.
constexpr int kImageCentreHandle = 1;
constexpr int kImagePadColumns = 2;
constexpr int kImagePadRows = 4;
constexpr int kImageWholeSurface = 65536;  // added by the loader

struct c_Frame {
    int x = 0, y = 0;  // the frame's top-left in the surface
};

class c_Image {
public:
    std::shared_ptr<NxSurface> surface;
    int width = 0;
    int height = 0;
    std::vector<c_Frame> frames;
    int flags = 0;
    float handleX = 0;
    float handleY = 0;
};

// The device the drawing operations use; none makes them do nothing.
void SetGraphicsDevice(NxGraphics* device);
NxGraphics* GraphicsDevice();

void clearScreen(float r, float g, float b);
void setDrawColor(float r, float g, float b);  // 0..255 each
void fillRect(float x, float y, float w, float h);
void drawImageFrame(const c_Image& image, float x, float y, int frame);
std::shared_ptr<c_Image> loadImageFile(const String& path, int flags);  // none when it cannot be loaded
void syncTransform();
// Identity transform, white, alpha 1, alpha blending, scissor over the whole window. Run before every Render.
void resetDrawState(int windowWidth, int windowHeight);
