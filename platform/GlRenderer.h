// The 2D renderer over fixed-function OpenGL: drawing calls go into a vertex batch of at most 1024 vertices,
// which reaches OpenGL as one draw call when the primitive or the texture changes, when it is full, or at the
// end of the frame. Device-free: it speaks to OpenGL only through GlCalls.
//
// Two savings leave every pixel as it would be: a glyph or image part whose texels are all fully transparent
// (premultiplied, so they add nothing in either blend mode) makes no quad, and a batch of untextured, opaque
// vertices under alpha blending is drawn with blending off (source × 1 + destination × 0 is the source), and
// such a fill of the whole window is made a clear.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DrawList.h"
#include "platform/GlCalls.h"
#include "platform/Graphics.h"

constexpr int kBatchVertices = 1024;
constexpr int kBatchQuads = kBatchVertices / 4;
constexpr int kQuadIndexCount = kBatchQuads * 6;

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

    GlPixelFormat format = GlPixelFormat::Rgba;
    int generation = -1;  // context generation of the texture; -1 = none yet
    unsigned texture = 0;
    float uScale = 1;  // 1 / texture width
    float vScale = 1;  // 1 / texture height
private:
    std::shared_ptr<GlCalls> gl_;
};

struct GlRendererOptions {
    bool skipInvisible = true;  // no quads for transparent parts, no blending for opaque batches
};

class GlRenderer : public GraphicsDevice {
public:
    explicit GlRenderer(std::shared_ptr<GlCalls> gl, GlRendererOptions options = {});

    int Width() override { return width_; }
    int Height() override { return height_; }
    int BeginFrame() override;
    void EndFrame() override;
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

    std::shared_ptr<GlCalls> gl_;
    bool skipInvisible_ = true;
    int zoom_ = 1;                   // framebuffer pixels per window unit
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
