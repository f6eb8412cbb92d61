// The OpenGL 1.x calls the renderer makes, and the few host services it needs, as one thin interface: the
// real one calls OpenGL and GLFW, a test one records. No logic lives behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/String.h"

enum class GlCapability { Blend, Texture2D, ScissorTest };
enum class GlPrimitive { Points, Lines, Triangles, TriangleFan };
enum class GlBlendFactor { One, OneMinusSourceAlpha };
// Texture formats by bytes per pixel.
enum class GlPixelFormat { Luminance = 1, LuminanceAlpha = 2, Rgb = 3, Rgba = 4 };

// One vertex of the batch as OpenGL reads it from the client arrays: position, texture coordinates and the
// colour bytes R, G, B, A in memory order.
struct GlVertex {
    float x, y;
    float u, v;
    uint8_t colour[4];
};
static_assert(sizeof(GlVertex) == 20, "the client arrays use a stride of 20 bytes");

class GlCalls {
public:
    virtual ~GlCalls() = default;

    // Host services.
    virtual int ContextGeneration() = 0;  // 0 while no GL context exists
    virtual void WindowSize(int& width, int& height) = 0;
    virtual void FramebufferSize(int& width, int& height) = 0;
    virtual bool LoadImageData(const String& path, PixelImage& image) = 0;  // false: no file or undecodable
    // Whether the window can be shown a box of the back buffer without swapping (the back buffer then keeps
    // its pixels), and showing it; the box in framebuffer pixels, y counted from the bottom. Without that,
    // the host swaps buffers.
    virtual bool CanShowBackBufferBox() { return false; }
    virtual void ShowBackBufferBox(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

    // Frame set-up: projection identity then glOrtho(left, right, bottom, top, -1, 1); model-view identity.
    virtual void Viewport(int x, int y, int width, int height) = 0;
    virtual void OrthoProjection(double left, double right, double bottom, double top) = 0;
    // Enables the vertex, texture-coordinate and colour client arrays over `vertices` with a stride of 20.
    virtual void VertexArrays(const GlVertex* vertices) = 0;

    virtual void Enable(GlCapability capability) = 0;
    virtual void Disable(GlCapability capability) = 0;
    virtual void BlendFunc(GlBlendFactor source, GlBlendFactor destination) = 0;
    virtual void Scissor(int x, int y, int width, int height) = 0;
    virtual void ClearColor(float r, float g, float b, float a) = 0;  // 0..1 each
    virtual void Clear() = 0;                                         // the colour buffer

    virtual void DrawArrays(GlPrimitive primitive, int first, int count) = 0;
    // glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices).
    virtual void DrawTriangleElements(int indexCount, const uint16_t* indices) = 0;

    virtual unsigned GenTexture() = 0;
    virtual void BindTexture(unsigned texture) = 0;
    virtual void DeleteTexture(unsigned texture) = 0;
    // Nearest filtering both ways, clamp to edge on both axes.
    virtual void TextureParametersNearestClamp() = 0;
    // glTexImage2D with `format` as internal and external format, unsigned bytes, no data.
    virtual void TexImage2D(int width, int height, GlPixelFormat format) = 0;
    virtual unsigned GetError() = 0;  // 0 = no error
    virtual void PixelStoreUnpackAlignment(int alignment) = 0;
    virtual void TexSubImage2D(int width, int height, GlPixelFormat format, const uint8_t* pixels) = 0;
};
