// The 2D renderer over fixed-function OpenGL: drawing calls go into a vertex batch of at most 1024 vertices,
// which reaches OpenGL as one draw call when the primitive or the texture changes, when it is full, or at the
// end of the frame. Device-free: it speaks to OpenGL only through GlCalls.
//
// Two savings leave every pixel as it would be: a glyph or image part whose texels are all fully transparent
// (premultiplied, so they add nothing in either blend mode) makes no quad, and a batch of untextured, opaque
// vertices under alpha blending is drawn with blending off (source × 1 + destination × 0 is the source), and
// such a fill of the whole window is made a clear.
// Made with `skipRepeatedFrames`, it also passes a frame on to OpenGL only when it differs from the one the
// window shows (GlFrameCache).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/GlCalls.h"
#include "platform/GlFrameCache.h"
#include "platform/Graphics.h"

constexpr int kBatchVertices = 1024;
constexpr int kBatchQuads = kBatchVertices / 4;
constexpr int kQuadIndexCount = kBatchQuads * 6;

using PackedColour = std::array<uint8_t, 4>;  // R, G, B, A in memory order

// Premultiplied vertex colour: each colour byte is truncate(component × alpha), A is truncate(alpha × 255).
// Components are on a 0..255 scale and alpha on 0..1; values outside are clamped into a byte.
PackedColour PackColour(float r, float g, float b, float alpha);

// For quad k the six indices 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3: two triangles over the corners in drawing order.
const std::array<uint16_t, kQuadIndexCount>& QuadIndices();

// The smallest power of two that is at least `size` (1 for sizes below 1).
int NextPowerOfTwo(int size);

// Decoded pixels with their texture. The pixels stay after upload, so the texture can be made again for a
// later GL context.
class GlSurface : public Surface {
public:
    explicit GlSurface(std::shared_ptr<GlCalls> gl) : gl_(std::move(gl)) {}
    ~GlSurface() override;
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    std::vector<uint8_t> pixels;  // premultiplied by alpha
    int depth = 0;                // bytes per pixel, 1..4
    GlPixelFormat format = GlPixelFormat::Rgba;
    int generation = -1;  // context generation of the texture; -1 = none yet
    unsigned texture = 0;
    float uScale = 1;  // 1 / texture width
    float vScale = 1;  // 1 / texture height
    // For each column x, how many of the columns before it hold a texel that is not fully transparent
    // (width + 1 entries); empty for formats without alpha, whose texels are all opaque.
    std::vector<int> visibleColumnsBefore;

    // True when every texel of the columns srcX .. srcX + srcW − 1 is fully transparent (whole columns are
    // looked at, so any rows of them are). False for columns that are not whole numbers inside the surface.
    bool TransparentColumns(float srcX, float srcW) const;

private:
    std::shared_ptr<GlCalls> gl_;
};

struct GlRendererOptions {
    bool skipRepeatedFrames = false;  // pass a frame on only when it differs from the one the window shows
    bool skipInvisible = true;        // no quads for transparent parts, no blending for opaque batches
};

class GlRenderer : public GraphicsDevice {
public:
    explicit GlRenderer(std::shared_ptr<GlCalls> gl, GlRendererOptions options = {});

    int Width() override { return width_; }
    int Height() override { return height_; }
    int BeginFrame() override;
    void EndFrame() override;
    bool FrameReachedWindow() override { return frameReachedWindow_; }
    bool FrameNeedsSwap() override { return frameReachedWindow_ && !(frameCache_ && frameCache_->ShowedFrame()); }
    void RepaintWholeWindow() override;
    std::shared_ptr<Surface> LoadSurface(const String& path) override;
    void ClearScreen(float r, float g, float b) override;
    void SetAlpha(float a) override;
    void SetColor(float r, float g, float b) override;
    void SetBlend(int mode) override;
    void SetScissor(int x, int y, int w, int h) override;
    void SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) override;
    void FillRect(float x, float y, float w, float h) override;
    void DrawSurface(Surface& surface, float x, float y) override;
    void DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW, float srcH) override;

    // Creates the surface's texture if it has none for the current context, else binds it.
    void BindSurface(GlSurface& surface);

    int QueuedVertices() const { return vertexCount_; }

private:
    // Makes room for one primitive of `count` vertices with `surface` (none = untextured), flushing as the
    // batch rules say, and returns the vertices to fill.
    GlVertex* Admit(int count, GlSurface* surface);
    void flush();
    void EmptyBatch();
    void AddQuad(GlSurface* surface, float x, float y, float w, float h, float u0, float v0, float u1, float v1);

    std::shared_ptr<GlFrameCache> frameCache_;  // none: every frame reaches OpenGL
    std::shared_ptr<GlCalls> gl_;               // the frame cache when there is one
    bool skipInvisible_ = true;
    bool frameReachedWindow_ = true;
    bool blendEnabled_ = true;       // GL_BLEND as last set: on from BeginFrame, off for opaque fills
    bool additive_ = false;          // blend mode 1
    bool batchTranslucent_ = false;  // a vertex of the batch has alpha below 1
    int width_ = 0;
    int height_ = 0;
    float red_ = 255, green_ = 255, blue_ = 255;
    float alpha_ = 1;
    PackedColour packedColour_{255, 255, 255, 255};
    std::array<float, 6> transform_{1, 0, 0, 1, 0, 0};  // ix, iy, jx, jy, tx, ty
    bool transformed_ = false;
    std::array<GlVertex, kBatchVertices> vertices_{};
    int primitiveSize_ = 0;  // 1 points, 2 lines, 3 triangles, 4 quads, 5 or more polygons; 0 = none yet
    int vertexCount_ = 0;
    GlSurface* batchSurface_ = nullptr;
};
