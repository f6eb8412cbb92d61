// The frame check: lets the program's painter show a frame, then compares the window with the frame drawn in
// full.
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

#include "platform/GlPainter.h"
#include "platform/PixelPainter.h"

namespace {

class FrameCheck : public FramePainter {
public:
    FrameCheck(FramePainter& shown, FrameDifferences differences, const std::string& report)
        : shown_(shown), differences_(std::move(differences)), report_(std::fopen(report.c_str(), "w")) {}
    ~FrameCheck() override {
        if (report_) std::fclose(report_);
    }
    FrameCheck(const FrameCheck&) = delete;
    FrameCheck& operator=(const FrameCheck&) = delete;

    void PictureSize(int& width, int& height) override { shown_.PictureSize(width, height); }
    std::shared_ptr<Surface> LoadSurface(const String& path) override { return shown_.LoadSurface(path); }
    // The painter shown puts the frame on the window before it returns.
    void Show(const DrawList& list) override {
        shown_.Show(list);
        const bool drawn = shown_.FrameReachedWindow();
        const long differences = differences_(list);
        if (report_) {
            std::fprintf(report_, "%ld %s %ld\n", ++frame_, drawn ? "drawn" : "kept", differences);
            std::fflush(report_);
        }
    }
    bool FrameReachedWindow() override { return shown_.FrameReachedWindow(); }
    void RepaintWholeWindow() override { shown_.RepaintWholeWindow(); }

private:
    FramePainter& shown_;
    FrameDifferences differences_;
    std::FILE* report_;
    long frame_ = 0;
};

}  // namespace

FrameDifferences PixelFrameDifferences(const XImageWindow& window) {
    return [&window](const DrawList& list) -> long {
        int width = 0, height = 0;
        const std::vector<uint32_t> shown = window.ReadWindow(width, height);
        if (shown.empty() || list.width <= 0) return -1;
        std::vector<uint32_t> full(static_cast<size_t>(list.width) * static_cast<size_t>(list.height), 0);
        PaintList(list, {0, 0, list.width, list.height}, full.data());
        const int zoom = width / list.width;
        long differences = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t drawn = full[static_cast<size_t>(y / zoom) * static_cast<size_t>(list.width) +
                                            static_cast<size_t>(x / zoom)];
                if (shown[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != drawn) {
                    ++differences;
                }
            }
        }
        return differences;
    };
}

// The window's pixels as the X server holds them against the plain frame in the back buffer. The back buffer
// is drawn over afterwards: with the same picture when the check finds no difference, so a frame drawn only
// where it changed builds on what the window shows either way.
FrameDifferences GlFrameDifferences(std::shared_ptr<GlCalls> gl, std::function<GLFWwindow*()> currentWindow) {
    GlRendererOptions plainOptions;
    plainOptions.skipInvisible = false;
    auto plain = std::make_shared<GlPainter>(gl, plainOptions);
    return [plain, currentWindow = std::move(currentWindow)](const DrawList& list) -> long {
        GLFWwindow* window = currentWindow();
        if (!window) return -1;
        // The frame went to the X server over the context's connection, which may not be GLFW's.
        XSync(glXGetCurrentDisplay(), False);
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        Display* display = glfwGetX11Display();
        XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return -1;
        plain->Draw(list, {0, 0, list.width, list.height});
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
    };
}

std::unique_ptr<FramePainter> CreateFrameCheck(FramePainter& shown, FrameDifferences differences,
                                               const std::string& report) {
    return std::make_unique<FrameCheck>(shown, std::move(differences), report);
}
