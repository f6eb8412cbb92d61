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

// The drawing state: what the application last set. The setters record here and pass on to the device.
class c_Font;
class c_GraphicsContext {
public:
    std::shared_ptr<c_Font> defaultFont;  // the fallback font, loaded by the first SetFont(none)
    std::shared_ptr<c_Font> currentFont;  // the font DrawText uses; none draws no text
    int transformStackDepth = 0;
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    bool notIdentity = false;
    bool dirty = true;  // the device has not been given the transform yet
    float red = 255, green = 255, blue = 255;
    float alpha = 1;
    int blendMode = 0;  // 0 alpha blending, 1 additive
    float scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    std::vector<float> transformStack = std::vector<float>(192);
};

c_GraphicsContext& GraphicsContext();
// Back to the start state: no fonts, identity transform, white, alpha 1.
void ResetGraphicsContext();

// The device the drawing operations use; none makes them do nothing.
void SetGraphicsDevice(NxGraphics* device);
NxGraphics* GraphicsDevice();

void clearScreen(float r, float g, float b);        // 0..255 each
void setDrawColor(float r, float g, float b);       // 0..255 each
void setDrawAlpha(float a);                         // 0..1
void setDrawBlend(int mode);                        // 0 alpha blending, 1 additive
void fillRect(float x, float y, float w, float h);  // a negative size extends left or up from (x, y)
// Draws one frame of the image at its natural size, its handle at (x, y). A missing frame draws nothing.
void drawImageFrame(const c_Image& image, float x, float y, int frame);
// Draws the rectangle (srcX, srcY, srcW, srcH) of the image's surface at its natural size, top-left at (x, y).
void drawImagePart(const c_Image& image, float x, float y, int srcX, int srcY, int srcW, int srcH);
std::shared_ptr<c_Image> loadImageFile(const String& path, int flags);  // none when it cannot be loaded
void syncTransform();
// Identity transform, white, alpha 1, alpha blending, scissor over the whole window. Run before every Render.
void resetDrawState(int windowWidth, int windowHeight);
