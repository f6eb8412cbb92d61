// The frame check: records a frame's drawing calls, lets the program's renderer show it, then redraws it in
// full with a plain renderer and compares the window with that.
#include "devices/gl/FrameCheck.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GL/glx.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

#include "devices/glfw/GlxSurface.h"
#include "platform/GlRenderer.h"

namespace {

// One drawing call of the frame, replayed into the plain renderer.
struct DrawCall {
    enum class Kind { Clear, Alpha, Colour, Blend, Scissor, Transform, Rect, Surface, SurfacePart } kind;
    Surface* surface = nullptr;
    float v[7] = {};
};

class FrameCheckingGraphics : public GraphicsDevice {
public:
    FrameCheckingGraphics(std::shared_ptr<GlCalls> gl, const std::string& report)
        : shown_(gl, ShownOptions()), plain_(gl, PlainOptions()), report_(std::fopen(report.c_str(), "w")) {}
    ~FrameCheckingGraphics() override {
        if (report_) std::fclose(report_);
    }
    FrameCheckingGraphics(const FrameCheckingGraphics&) = delete;
    FrameCheckingGraphics& operator=(const FrameCheckingGraphics&) = delete;

    int Width() override { return shown_.Width(); }
    int Height() override { return shown_.Height(); }
    int BeginFrame() override {
        calls_.clear();
        return shown_.BeginFrame();
    }
    void EndFrame() override { shown_.EndFrame(); }
    bool FrameReachedWindow() override { return shown_.FrameReachedWindow(); }
    bool FrameNeedsSwap() override { return shown_.FrameNeedsSwap(); }
    void RepaintWholeWindow() override { shown_.RepaintWholeWindow(); }
    void FramePresented() override;
    std::shared_ptr<Surface> LoadSurface(const String& path) override { return shown_.LoadSurface(path); }

    void ClearScreen(float r, float g, float b) override {
        Add(DrawCall::Kind::Clear, nullptr, {r, g, b});
        shown_.ClearScreen(r, g, b);
    }
    void SetAlpha(float a) override {
        Add(DrawCall::Kind::Alpha, nullptr, {a});
        shown_.SetAlpha(a);
    }
    void SetColor(float r, float g, float b) override {
        Add(DrawCall::Kind::Colour, nullptr, {r, g, b});
        shown_.SetColor(r, g, b);
    }
    void SetBlend(int mode) override {
        Add(DrawCall::Kind::Blend, nullptr, {static_cast<float>(mode)});
        shown_.SetBlend(mode);
    }
    void SetScissor(int x, int y, int w, int h) override {
        Add(DrawCall::Kind::Scissor, nullptr,
            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
        shown_.SetScissor(x, y, w, h);
    }
    void SetTransform(float ix, float iy, float jx, float jy, float tx, float ty) override {
        Add(DrawCall::Kind::Transform, nullptr, {ix, iy, jx, jy, tx, ty});
        shown_.SetTransform(ix, iy, jx, jy, tx, ty);
    }
    void FillRect(float x, float y, float w, float h) override {
        Add(DrawCall::Kind::Rect, nullptr, {x, y, w, h});
        shown_.FillRect(x, y, w, h);
    }
    void DrawSurface(Surface& surface, float x, float y) override {
        Add(DrawCall::Kind::Surface, &surface, {x, y});
        shown_.DrawSurface(surface, x, y);
    }
    void DrawSurfacePart(Surface& surface, float x, float y, float srcX, float srcY, float srcW, float srcH) override {
        Add(DrawCall::Kind::SurfacePart, &surface, {x, y, srcX, srcY, srcW, srcH});
        shown_.DrawSurfacePart(surface, x, y, srcX, srcY, srcW, srcH);
    }

private:
    static GlRendererOptions ShownOptions() {
        GlRendererOptions options;
        options.skipRepeatedFrames = true;
        return options;
    }
    static GlRendererOptions PlainOptions() {
        GlRendererOptions options;
        options.skipInvisible = false;
        return options;
    }
    void Add(DrawCall::Kind kind, Surface* surface, std::initializer_list<float> values) {
        DrawCall call{kind, surface, {}};
        int i = 0;
        for (float value : values) call.v[i++] = value;
        calls_.push_back(call);
    }
    void DrawPlainly();
    long CountDifferences();

    GlRenderer shown_;
    GlRenderer plain_;
    std::FILE* report_;
    std::vector<DrawCall> calls_;
    long frame_ = 0;
};

void FrameCheckingGraphics::DrawPlainly() {
    plain_.BeginFrame();
    for (const DrawCall& call : calls_) {
        const float* v = call.v;
        switch (call.kind) {
            case DrawCall::Kind::Clear:
                plain_.ClearScreen(v[0], v[1], v[2]);
                break;
            case DrawCall::Kind::Alpha:
                plain_.SetAlpha(v[0]);
                break;
            case DrawCall::Kind::Colour:
                plain_.SetColor(v[0], v[1], v[2]);
                break;
            case DrawCall::Kind::Blend:
                plain_.SetBlend(static_cast<int>(v[0]));
                break;
            case DrawCall::Kind::Scissor:
                plain_.SetScissor(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                  static_cast<int>(v[3]));
                break;
            case DrawCall::Kind::Transform:
                plain_.SetTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            case DrawCall::Kind::Rect:
                plain_.FillRect(v[0], v[1], v[2], v[3]);
                break;
            case DrawCall::Kind::Surface:
                plain_.DrawSurface(*call.surface, v[0], v[1]);
                break;
            case DrawCall::Kind::SurfacePart:
                plain_.DrawSurfacePart(*call.surface, v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
        }
    }
    plain_.EndFrame();
}

// The window's pixels as the X server holds them against the plain frame in the back buffer. The back
// buffer is drawn over afterwards: with the same picture when the check finds no difference, so a frame drawn
// only where it changed builds on what the window shows either way.
long FrameCheckingGraphics::CountDifferences() {
    GLFWwindow* window = CurrentGlWindow();
    if (!window) return -1;
    // The frame went to the X server over the context's connection, which may not be GLFW's.
    XSync(glXGetCurrentDisplay(), False);
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    Display* display = glfwGetX11Display();
    XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    DrawPlainly();
    glFinish();
    std::vector<uint8_t> back(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    long differences = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &back[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x) {
            const unsigned long shown = XGetPixel(image, x, y);
            const unsigned long drawn = static_cast<unsigned long>(row[4 * x]) << 16 |
                                        static_cast<unsigned long>(row[4 * x + 1]) << 8 | row[4 * x + 2];
            if ((shown & 0xFFFFFF) != drawn) ++differences;
        }
    }
    XDestroyImage(image);
    return differences;
}

void FrameCheckingGraphics::FramePresented() {
    const bool drawn = shown_.FrameReachedWindow();
    const long differences = CountDifferences();
    if (report_) {
        std::fprintf(report_, "%ld %s %ld\n", ++frame_, drawn ? "drawn" : "kept", differences);
        std::fflush(report_);
    }
}

}  // namespace

std::unique_ptr<GraphicsDevice> CreateFrameCheckingGraphics(std::shared_ptr<GlCalls> gl, const std::string& report) {
    return std::make_unique<FrameCheckingGraphics>(std::move(gl), report);
}
