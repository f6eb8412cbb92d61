// A GlCalls in front of the real one that keeps a frame from reaching the window when it is the picture the
// window already shows. Between BeginFrame and EndFrame it records the drawing calls (state, clears, draws
// with copies of the vertices and indices they read) instead of making them; at EndFrame it compares the
// record with the frame last passed on and makes the calls only when they differ, or when the window lost
// its picture (ForgetShownFrame). Texture work passes straight through, and a frame during which a texture
// was made, filled or deleted is always passed on whole. Outside a frame every call passes through.
//
// When the window can be shown a box of the back buffer (GlCalls::CanShowBackBufferBox), the cache shows
// every frame it passes on that way and never lets the host swap, so the back buffer keeps the picture last
// shown. A frame that lines up with the one shown (the same calls with the same arguments, differing only in
// vertex positions, texture coordinates or colours) is then drawn again whole but scissored to the box around
// the primitives that changed (old and new places), and only that box is shown: inside it OpenGL makes the
// pixels a full redraw makes, outside it nothing changed. Any other frame is drawn whole, glClear included.
// The scissored redraw submits only the triangles that can touch the box: one whose bounds lie wholly outside
// the box widened by a pixel covers none of its pixels, and the ones kept are drawn in their order, so the
// pixels inside are the same.
#pragma once

#include <memory>
#include <vector>

#include "platform/GlCalls.h"

class GlFrameCache : public GlCalls {
public:
    explicit GlFrameCache(std::shared_ptr<GlCalls> target) : target_(std::move(target)) {}

    void BeginFrame();
    // True when the frame was passed on to OpenGL, false when it was the frame already shown and nothing was
    // drawn.
    bool EndFrame();
    // Whether the frame last passed on is on the window already (shown as a box of the back buffer); when
    // false, the host swaps buffers to show it.
    bool ShowedFrame() const { return showedFrame_; }
    // The window no longer shows the last frame passed on (exposed, resized, refocused): pass on the next.
    void ForgetShownFrame() { shown_.valid = false; }

    // Host services and texture work: straight through.
    int ContextGeneration() override { return target_->ContextGeneration(); }
    void WindowSize(int& width, int& height) override { target_->WindowSize(width, height); }
    void FramebufferSize(int& width, int& height) override { target_->FramebufferSize(width, height); }
    bool LoadImageData(const String& path, PixelImage& image) override { return target_->LoadImageData(path, image); }
    unsigned GenTexture() override;
    void DeleteTexture(unsigned texture) override;
    void TextureParametersNearestClamp() override { target_->TextureParametersNearestClamp(); }
    void TexImage2D(int width, int height, GlPixelFormat format) override;
    unsigned GetError() override { return target_->GetError(); }
    void PixelStoreUnpackAlignment(int alignment) override { target_->PixelStoreUnpackAlignment(alignment); }
    void TexSubImage2D(int width, int height, GlPixelFormat format, const uint8_t* pixels) override;

    // Drawing: recorded inside a frame.
    void Viewport(int x, int y, int width, int height) override;
    void OrthoProjection(double left, double right, double bottom, double top) override;
    void VertexArrays(const GlVertex* vertices) override;
    void Enable(GlCapability capability) override;
    void Disable(GlCapability capability) override;
    void BlendFunc(GlBlendFactor source, GlBlendFactor destination) override;
    void Scissor(int x, int y, int width, int height) override;
    void ClearColor(float r, float g, float b, float a) override;
    void Clear() override;
    void DrawArrays(GlPrimitive primitive, int first, int count) override;
    void DrawTriangleElements(int indexCount, const uint16_t* indices) override;
    // Recorded; the binding of a texture just made passes through at once as well, for its set-up.
    void BindTexture(unsigned texture) override;

private:
    enum class Op : uint8_t {
        Viewport,
        Ortho,
        VertexArrays,
        Enable,
        Disable,
        BlendFunc,
        Scissor,
        ClearColor,
        Clear,
        DrawArrays,
        DrawElements,
        BindTexture
    };
    // A box of the framebuffer in pixels, y counted from the bottom.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // One call with its arguments; every argument the renderer passes is exact in a double.
    struct Command {
        Op op;
        double values[4];
        bool operator==(const Command&) const = default;
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<GlVertex> vertices;  // copies of what the draws read, in draw order
        std::vector<uint16_t> indices;
        bool valid = false;
        bool inBackBuffer = false;  // the back buffer holds this frame's picture: it was shown as a box
        bool SameAs(const Frame& other) const;
        void Clear();
    };

    void Record(Op op, double a = 0, double b = 0, double c = 0, double d = 0);
    // The box that covers every primitive of `after` that differs from its place in `before`, at both places,
    // when the two frames line up; false when they do not (then the whole frame is drawn).
    static bool ChangedBox(const Frame& before, const Frame& after, Box& box);
    // Makes the frame's calls; with a box, every pixel outside it is left alone.
    void Replay(const Frame& frame, const Box* box = nullptr);
    // Collects in kept_ the indices of the triangles (three indices each, or vertices 0 to count - 1 when
    // `indices` is null) that may touch `area`, given in the projection's units as left, right, top, bottom.
    void KeepTriangles(const double area[4], const GlVertex* vertices, const uint16_t* indices, int count);

    std::shared_ptr<GlCalls> target_;
    bool recording_ = false;
    bool texturesChanged_ = false;
    bool bindingNewTexture_ = false;  // GenTexture came last: its binding is needed now
    bool showedFrame_ = false;
    const GlVertex* arrays_ = nullptr;  // what the renderer last pointed the client arrays at
    Frame frame_;                       // being recorded
    Frame shown_;                       // last passed on
    std::vector<uint16_t> kept_;        // the triangles a scissored draw submits; reused from frame to frame
};
