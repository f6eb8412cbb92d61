// The 2D drawing seam: the device interface the real OpenGL renderer implements, the images the
// application holds, and the drawing operations the screen calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/String.h"

// Decoded pixels of an image file, rows from the top, `depth` bytes per pixel (1 grey, 2 grey + alpha, 3 RGB,
// 4 RGBA), exactly as the file stores them.
struct PixelImage {
    int width = 0;
    int height = 0;
    int depth = 0;
    std::vector<uint8_t> pixels;
};

// The pixels of a loaded image, made by the painter that draws it (which may keep a texture of them).
class Surface {
public:
    virtual ~Surface() = default;
    int width = 0;
    int height = 0;
    int depth = 0;                // bytes per pixel, 1..4, as in PixelImage
    std::vector<uint8_t> pixels;  // premultiplied by alpha
    // For each column x, how many of the columns before it hold a texel that is not fully transparent
    // (width + 1 entries); empty for formats without alpha, whose texels are all opaque.
    std::vector<int> visibleColumnsBefore;

    // True when every texel of the columns srcX .. srcX + srcW − 1 is fully transparent (whole columns are
    // looked at, so any rows of them are). False for columns that are not whole numbers inside the surface.
    bool TransparentColumns(float srcX, float srcW) const;
};

// Gives the surface the image's pixels, premultiplied by alpha (rounding down, so blending with
// (1, 1 − source alpha) is exact), and its visible columns. False, leaving the surface alone, for an image of
// no pixels, of a depth outside 1..4 or with fewer bytes than its size needs.
bool FillSurface(Surface& surface, PixelImage image);

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual int BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual std::shared_ptr<Surface> LoadSurface(const String& path) = 0;  // none when it cannot be decoded
    virtual void ClearScreen(float r, float g, float b) = 0;
    virtual void SetAlpha(float a) = 0;
    virtual void SetColor(float r, float g, float b) = 0;
    virtual void SetBlend(int mode) = 0;
    virtual void SetScissor(int x, int y, int w, int h) = 0;
    virtual void SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) = 0;
    virtual void FillRect(float x, float y, float w, float h) = 0;
    virtual void DrawSurface(Surface& surface, float x, float y) = 0;
    virtual void DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW,
                                 float srcH) = 0;
};

// Image flags given when loading.
constexpr int kImageCentreHandle = 1;
constexpr int kImagePadColumns = 2;
constexpr int kImagePadRows = 4;
constexpr int kImageWholeSurface = 65536;  // added by the loader

struct ImageFrame {
    int x = 0, y = 0;  // the frame's top-left in the surface
};

class Image {
public:
    std::shared_ptr<Surface> surface;
    int width = 0;
    int height = 0;
    std::vector<ImageFrame> frames;
    int flags = 0;
    float handleX = 0;
    float handleY = 0;
};

// The drawing state: what the application last set.
struct DrawState {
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

// The drawing operations the screen calls: each records into the drawing state and passes on to the
// device. Without a device they record and draw nothing.
class Painter {
public:
    explicit Painter(GraphicsDevice* device) : device_(device) {}

    const DrawState& State() const { return state_; }

    void ClearScreen(float r, float g, float b);        // 0..255 each
    void SetDrawColor(float r, float g, float b);       // 0..255 each
    void SetDrawAlpha(float a);                         // 0..1
    void SetDrawBlend(int mode);                        // 0 alpha blending, 1 additive
    void FillRect(float x, float y, float w, float h);  // a negative size extends left or up from (x, y)
    // Draws one frame of the image at its natural size, its handle at (x, y). A missing frame draws nothing.
    void DrawImageFrame(const Image& image, float x, float y, int frame);
    // Draws the rectangle (srcX, srcY, srcW, srcH) of the image's surface at its natural size, top-left at
    // (x, y).
    void DrawImagePart(const Image& image, float x, float y, int srcX, int srcY, int srcW, int srcH);
    void SyncTransform();
    // Identity transform, white, alpha 1, alpha blending, scissor over the whole window. Run before every
    // Render.
    void ResetDrawState(int windowWidth, int windowHeight);

private:
    GraphicsDevice* device_;
    DrawState state_;
};

// Loads an image file from the data folder (or a file path) through the device; none when it cannot be
// loaded or there is no device.
std::shared_ptr<Image> LoadImageFile(GraphicsDevice* device, const String& path, int flags);
