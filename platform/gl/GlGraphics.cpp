// The OpenGL renderer.
#include <GL/gl.h>

#include "platform/Devices.h"

namespace {

// A renderer that only sets the viewport and clears the screen: every other drawing call does
// nothing and loadSurface returns no surface, so callers must cope with a null surface.
class GlGraphics : public NxGraphics {
public:
    GlGraphics(int width, int height) : width_(width), height_(height) {}
    int width() override { return width_; }
    int height() override { return height_; }
    // Each frame resets the viewport to the whole stored window size and reports 1.
    int beginFrame() override {
        glViewport(0, 0, width_, height_);
        return 1;
    }
    void endFrame() override {}
    std::shared_ptr<NxSurface> loadSurface(const String&) override { return nullptr; }
    void clearScreen(float r, float g, float b) override {
        // The colour arrives on a 0..255 scale and is divided into OpenGL's 0..1 range, e.g. 128
        // becomes about 0.502; alpha is always opaque.
        glClearColor(r / 255, g / 255, b / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void setAlpha(float) override {}
    void setColor(float, float, float) override {}
    void setBlend(int) override {}
    void setScissor(int, int, int, int) override {}
    void setTransform(float, float, float, float, float, float) override {}
    void fillRect(float, float, float, float) override {}
    void drawSurface(NxSurface&, float, float) override {}
    void drawSurfacePart(NxSurface&, float, float, float, float, float, float) override {}

private:
    int width_, height_;
};

}  // namespace

// The class lives in an anonymous namespace, so this factory is its only way in, handed out as
// NxGraphics.
std::unique_ptr<NxGraphics> CreateGlGraphics(int windowWidth, int windowHeight) {
    return std::make_unique<GlGraphics>(windowWidth, windowHeight);
}
