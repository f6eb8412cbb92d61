// The renderer's calls made on real OpenGL 1.x and GLFW.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <optional>

#include "devices/Devices.h"
#include "devices/gl/FrameCheck.h"
#include "devices/gl/WindowBoxCopy.h"
#include "devices/glfw/GlfwHost.h"
#include "devices/glfw/ImageData.h"
#include "devices/glfw/XImageWindow.h"
#include "platform/GlPainter.h"
#include "platform/GlRenderer.h"
#include "platform/PixelPainter.h"

namespace {

// The return after the switch is reached only for a value outside the enumerators, since the
// switch has no default.
GLenum Capability(GlCapability capability) {
    switch (capability) {
        case GlCapability::Blend:
            return GL_BLEND;
        case GlCapability::Texture2D:
            return GL_TEXTURE_2D;
        case GlCapability::ScissorTest:
            return GL_SCISSOR_TEST;
    }
    return GL_BLEND;
}

GLenum Primitive(GlPrimitive primitive) {
    switch (primitive) {
        case GlPrimitive::Points:
            return GL_POINTS;
        case GlPrimitive::Lines:
            return GL_LINES;
        case GlPrimitive::Triangles:
            return GL_TRIANGLES;
        case GlPrimitive::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Every factor other than One maps to GL_ONE_MINUS_SRC_ALPHA.
GLenum BlendFactor(GlBlendFactor factor) { return factor == GlBlendFactor::One ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA; }

GLenum PixelFormat(GlPixelFormat format) {
    switch (format) {
        case GlPixelFormat::Luminance:
            return GL_LUMINANCE;
        case GlPixelFormat::LuminanceAlpha:
            return GL_LUMINANCE_ALPHA;
        case GlPixelFormat::Rgb:
            return GL_RGB;
        case GlPixelFormat::Rgba:
            return GL_RGBA;
    }
    return GL_RGBA;
}

// Sizes come from the host, which keeps them from GLFW's callbacks: a frame makes no round trip to the X
// server for them. Without a host (a test's own window) they are the sizes given at creation, and the context is
// the one GLFW made current, of the generation given.
class RealGlCalls : public GlCalls {
public:
    explicit RealGlCalls(GlfwHost& host) : host_(&host) {}
    RealGlCalls(int width, int height, int contextGeneration)
        : width_(width), height_(height), contextGeneration_(contextGeneration) {}

    // Zero stands for no current context: with a host when it has no current GL window, without
    // one when GLFW has no current context.
    int ContextGeneration() override {
        if (host_) return host_->CurrentGlWindow() ? host_->ContextGeneration() : 0;
        return glfwGetCurrentContext() ? contextGeneration_ : 0;
    }
    // The picture's size in window units: what the host reports to the application as its screen.
    void WindowSize(int& width, int& height) override {
        width = host_ ? host_->ScreenWidth() : width_;
        height = host_ ? host_->ScreenHeight() : height_;
    }
    void FramebufferSize(int& width, int& height) override {
        width = host_ ? host_->FramebufferWidth() : width_;
        height = host_ ? host_->FramebufferHeight() : height_;
    }
    bool LoadImageData(const String& path, PixelImage& image) override { return ::LoadImageData(path, image); }
    // The host's double-buffered window, where GLX offers GLX_MESA_copy_sub_buffer. Looked up once per window.
    bool CanShowBackBufferBox() override {
        if (!host_ || !host_->CurrentGlWindow()) return false;
        if (checkedGeneration_ != host_->ContextGeneration()) {
            checkedGeneration_ = host_->ContextGeneration();
            boxCopy_.emplace();
        }
        return boxCopy_->Available();
    }
    // Does nothing until CanShowBackBufferBox has created boxCopy_.
    void ShowBackBufferBox(int x, int y, int width, int height) override {
        if (boxCopy_) boxCopy_->Copy(x, y, width, height);
    }

    void Viewport(int x, int y, int width, int height) override { glViewport(x, y, width, height); }
    // Both matrices are reset, and the depth range of -1 to 1 is enough for flat drawing; the call
    // leaves the modelview matrix as the current mode.
    void OrthoProjection(double left, double right, double bottom, double top) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The three pointers share the stride sizeof(GlVertex) and point into one interleaved array;
    // GL reads them only when drawing, so the vertices must stay alive until the following
    // DrawArrays or DrawTriangleElements.
    void VertexArrays(const GlVertex* vertices) override {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices->x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices->u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), vertices->colour);
    }

    void Enable(GlCapability capability) override { glEnable(Capability(capability)); }
    void Disable(GlCapability capability) override { glDisable(Capability(capability)); }
    void BlendFunc(GlBlendFactor source, GlBlendFactor destination) override {
        glBlendFunc(BlendFactor(source), BlendFactor(destination));
    }
    void Scissor(int x, int y, int width, int height) override { glScissor(x, y, width, height); }
    void ClearColor(float r, float g, float b, float a) override { glClearColor(r, g, b, a); }
    void Clear() override { glClear(GL_COLOR_BUFFER_BIT); }

    void DrawArrays(GlPrimitive primitive, int first, int count) override {
        glDrawArrays(Primitive(primitive), first, count);
    }
    void DrawTriangleElements(int indexCount, const uint16_t* indices) override {
        // The indices are 16-bit, so one call can address at most 65536 vertices.
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
    }

    unsigned GenTexture() override {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        return texture;
    }
    void BindTexture(unsigned texture) override { glBindTexture(GL_TEXTURE_2D, texture); }
    void DeleteTexture(unsigned texture) override {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    void TextureParametersNearestClamp() override {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Storage is allocated without pixels, with the same internal format as the pixel format, and
    // filled later by TexSubImage2D.
    void TexImage2D(int width, int height, GlPixelFormat format) override {
        const GLenum glFormat = PixelFormat(format);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0, glFormat, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    unsigned GetError() override { return glGetError(); }
    // This sets how TexSubImage2D reads rows: an RGB image 3 pixels wide has 9-byte rows, which
    // the default alignment of 4 would read as 12.
    void PixelStoreUnpackAlignment(int alignment) override { glPixelStorei(GL_UNPACK_ALIGNMENT, alignment); }
    // Always writes from the texture's corner at 0, 0.
    void TexSubImage2D(int width, int height, GlPixelFormat format, const uint8_t* pixels) override {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, PixelFormat(format), GL_UNSIGNED_BYTE, pixels);
    }

private:
    GlfwHost* host_ = nullptr;
    int width_ = 0, height_ = 0;  // without a host: the window size given at creation
    int contextGeneration_ = 0;   // without a host: the generation of the context current at creation
    int checkedGeneration_ = 0;   // the context generation boxCopy_ was looked up for
    std::optional<WindowBoxCopy> boxCopy_;
};

}  // namespace

// For a window without a host, such as a test's own, the sizes and generation are fixed at
// creation.
std::shared_ptr<GlCalls> CreateGlCalls(int windowWidth, int windowHeight, int contextGeneration) {
    return std::make_shared<RealGlCalls>(windowWidth, windowHeight, contextGeneration);
}

std::unique_ptr<GraphicsDevice> CreateGlGraphics(int windowWidth, int windowHeight, int contextGeneration) {
    return std::make_unique<GlRenderer>(CreateGlCalls(windowWidth, windowHeight, contextGeneration));
}

namespace {

// Puts each frame on the host's window: painted whole once the window lost its picture, then presented through the
// window's surface (buffers swapped when the painter left the frame in the back buffer).
class WindowPainter : public FramePainter {
public:
    // The loss count is taken at creation, so the first frame forces no full repaint.
    WindowPainter(GlfwHost& host, std::unique_ptr<FramePainter> painter)
        : host_(host), painter_(std::move(painter)), pictureLosses_(host.PictureLosses()) {}

    void PictureSize(int& width, int& height) override { painter_->PictureSize(width, height); }
    std::shared_ptr<Surface> LoadSurface(const String& path) override { return painter_->LoadSurface(path); }
    // A change in the host's loss count since the last frame makes the painter repaint the whole
    // window before this frame is shown, and the painter then says whether the host must swap
    // buffers to present it.
    void Show(const DrawList& list) override {
        if (host_.PictureLosses() != pictureLosses_) {
            pictureLosses_ = host_.PictureLosses();
            painter_->RepaintWholeWindow();
        }
        painter_->Show(list);
        host_.PresentFrame(painter_->FrameNeedsSwap());
    }
    bool FrameReachedWindow() override { return painter_->FrameReachedWindow(); }
    void RepaintWholeWindow() override { painter_->RepaintWholeWindow(); }

private:
    GlfwHost& host_;
    std::unique_ptr<FramePainter> painter_;
    int pictureLosses_;  // the host's count when the painter last learnt of a loss
};

class HostGraphics : public WindowGraphics {
public:
    // Frames pass from the recorder, through the frame check when it is on, to the window painter
    // and then to the GL or pixel painter. The check is on only when the variable is set and not
    // empty. Members are destroyed in reverse order of declaration, so the recorder and check go
    // before the window painter they refer to, and imageWindow_ outlives the pixel painter that
    // uses it.
    explicit HostGraphics(GlfwHost& host) {
        const char* report = std::getenv(kFrameCheckVariable);
        const bool check = report && *report;
        FrameDifferences differences;
        std::unique_ptr<FramePainter> painter;
        if (host.UsesOpenGl()) {
            auto gl = std::make_shared<RealGlCalls>(host);
            painter = std::make_unique<GlPainter>(gl);
            // The lambda holds the host by reference, so the host must outlive these graphics.
            if (check) differences = GlFrameDifferences(gl, [&host] { return host.CurrentGlWindow(); });
        } else {
            imageWindow_ = std::make_unique<XImageWindow>(host.Window(), host.ScreenWidth(), host.ScreenHeight(),
                                                          host.PictureZoom());
            painter = std::make_unique<PixelPainter>(*imageWindow_);
            if (check) differences = PixelFrameDifferences(*imageWindow_);
        }
        painter_ = std::make_unique<WindowPainter>(host, std::move(painter));
        // The check is put in front of the window painter, so it compares only after the frame has
        // been presented to the window.
        if (check) check_ = CreateFrameCheck(*painter_, std::move(differences), report);
        recorder_ = std::make_unique<DrawListRecorder>(check_ ? *check_ : *painter_);
    }
    GraphicsDevice& Device() override { return *recorder_; }

private:
    std::unique_ptr<XImageWindow> imageWindow_;
    std::unique_ptr<FramePainter> painter_;
    std::unique_ptr<FramePainter> check_;
    std::unique_ptr<DrawListRecorder> recorder_;
};

}  // namespace

std::unique_ptr<WindowGraphics> CreateWindowGraphics(GlfwHost& host) { return std::make_unique<HostGraphics>(host); }
