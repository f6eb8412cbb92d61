// A GlCalls in front of the real one that keeps a frame from reaching the window when it is the picture the
// window already shows. Between BeginFrame and EndFrame it records the drawing calls (state, clears, draws
// with copies of the vertices and indices they read) instead of making them; at EndFrame it compares the
// record with the frame last passed on and makes the calls only when they differ, or when the window lost
// its picture (ForgetShownFrame). A frame that is passed on is passed on whole, glClear included, so the
// back buffer never needs to hold an older frame. Texture work passes straight through, and a frame during
// which a texture was made, filled or deleted is always passed on. Outside a frame every call passes through.
#pragma once

#include <memory>
#include <vector>

#include "platform/GlCalls.h"

class GlFrameCache : public GlCalls {
public:
    explicit GlFrameCache(std::shared_ptr<GlCalls> target) : target_(std::move(target)) {}

    void BeginFrame();
    // True when the frame was passed on to OpenGL (and the host must swap buffers), false when it was the
    // frame already shown and nothing was drawn.
    bool EndFrame();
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
        bool SameAs(const Frame& other) const;
        void Clear();
    };

    void Record(Op op, double a = 0, double b = 0, double c = 0, double d = 0);
    void Replay(const Frame& frame);

    std::shared_ptr<GlCalls> target_;
    bool recording_ = false;
    bool texturesChanged_ = false;
    bool bindingNewTexture_ = false;    // GenTexture came last: its binding is needed now
    const GlVertex* arrays_ = nullptr;  // what the renderer last pointed the client arrays at
    Frame frame_;                       // being recorded
    Frame shown_;                       // last passed on
};
