// The real OpenGL renderer under the test's X server: what it draws, read back from the framebuffer.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "devices/Devices.h"

namespace {

namespace fs = std::filesystem;

class GlPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // Any GLFW error during a test is reported as a test failure rather than ignored.
        glfwSetErrorCallback(
            [](int code, const char* description) { ADD_FAILURE() << "GLFW error " << code << ": " << description; });
        ASSERT_TRUE(glfwInit());
        OpenWindow();
        // The process id keeps the folders of concurrent test runs apart; TearDown removes the
        // folder with everything written into it.
        folder_ = fs::temp_directory_path() / ("vonq-gl-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The renderer is released before the window is destroyed, so it goes while its context
        // still exists.
        renderer.reset();
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
        fs::remove_all(folder_);
    }

    void OpenWindow() {
        if (window_) glfwDestroyWindow(window_);
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        // The 640×475 size matches the fixed height that pixel() uses to flip rows, and the bounds
        // the tests read.
        window_ = glfwCreateWindow(640, 475, "gl pixels", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        glfwMakeContextCurrent(window_);
        // Each window gets a new generation number; TexturesAreUploadedAgainInANewContext draws a
        // surface loaded under an older number after this call.
        renderer = CreateGlGraphics(640, 475, ++contextGeneration_);
    }

    // Writes an RGBA PNG into the test folder and returns its path.
    String writePng(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
        return WidenLatin1(path);
    }
    String writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return WidenLatin1(path);
    }

    // The pixel at window position (x, y) of the frame drawn so far, as 0xRRGGBB.
    uint32_t pixel(int x, int y) {
        glFinish();
        uint8_t rgba[4] = {};
        glReadBuffer(GL_BACK);
        // OpenGL counts rows from the bottom, so window row y is read from row 474 - y. For
        // example, y = 0 reads the top row, 474.
        glReadPixels(x, 475 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Alpha is dropped, so only the visible colour is compared.
        return static_cast<uint32_t>(rgba[0]) << 16 | static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
    }

    std::unique_ptr<GraphicsDevice> renderer;

private:
    GLFWwindow* window_ = nullptr;
    int contextGeneration_ = 0;
    fs::path folder_;
};

std::string Hex(uint32_t colour) {
    char text[8];
    // Six upper-case hex digits make failure messages show both colours in the same readable form.
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

}  // namespace

TEST_F(GlPixels, RectanglesLandOnExactPixelsInTruncatedPremultipliedColours) {
    renderer->BeginFrame();
    renderer->ClearScreen(0, 0, 0);
    renderer->SetColor(86, 60, 106);
    renderer->FillRect(0, 0, 640, 475);
    // Fractional components are truncated, not rounded: 171.6, 37.2 and 104.4 become 0xAB, 0x25
    // and 0x68, which are the colours expected at (10,20) and (39,59).
    renderer->SetColor(171.6f, 37.2f, 104.4f);
    renderer->FillRect(10, 20, 30, 40);
    renderer->SetColor(149, 25, 81);
    // A negative height extends upward from y = 348, covering rows 278..347 and columns 407..422,
    // as the cases at the edges check.
    renderer->FillRect(407, 348, 16, -70);
    renderer->SetColor(0, 0, 0);
    renderer->FillRect(100, 100, 20, 20);
    renderer->SetAlpha(0.5f);
    renderer->SetColor(255, 255, 255);
    // White at half alpha over black gives 127.5 per channel, truncated to 0x7F.
    renderer->FillRect(100, 100, 20, 20);
    renderer->SetAlpha(1);
    renderer->EndFrame();

    const struct {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {0, 0, 0x563C6A},     {639, 474, 0x563C6A}, {10, 20, 0xAB2568},   {39, 59, 0xAB2568},
        {40, 59, 0x563C6A},   {39, 60, 0x563C6A},   {9, 20, 0x563C6A},    {407, 278, 0x951951},
        {422, 347, 0x951951}, {407, 348, 0x563C6A}, {407, 277, 0x563C6A}, {110, 110, 0x7F7F7F},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(pixel(c.x, c.y)), Hex(c.colour)) << c.x << "," << c.y;
}

TEST_F(GlPixels, ImagesAreDrawnTexelForTexelTintedByTheColourAndBlendedByAlpha) {
    const std::vector<uint8_t> rgba = {
        255, 0,   0,   255, 0,  255, 0,  255, 0,  0,  255, 0,    // red, green, transparent blue
        255, 255, 255, 255, 10, 20,  30, 255, 90, 90, 90,  255,  // white, dark, grey
    };
    // The texel with alpha 0 leaves the clear colour 0x563C6A showing at (102,100).
    auto surface = renderer->LoadSurface(writePng("image.png", 3, 2, rgba));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->width, 3);
    EXPECT_EQ(surface->height, 2);

    renderer->BeginFrame();
    renderer->ClearScreen(86, 60, 106);
    renderer->SetColor(255, 255, 255);
    renderer->DrawSurface(*surface, 100, 100);
    // The colour multiplies each texel per channel: the red texel becomes 0x940000, and the white
    // texel becomes the tint itself, 0x9490A4.
    renderer->SetColor(148, 144, 164);
    renderer->DrawSurface(*surface, 200, 100);
    renderer->SetColor(255, 255, 255);
    // Source rectangle x = 1, y = 1, 2 wide and 1 high, so only the second row's last two texels
    // land at (300,100) and (301,100).
    renderer->DrawSurfacePart(*surface, 300, 100, 1, 1, 2, 1);  // the dark and grey texels
    renderer->EndFrame();

    const struct {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {100, 100, 0xFF0000}, {101, 100, 0x00FF00}, {102, 100, 0x563C6A}, {100, 101, 0xFFFFFF}, {101, 101, 0x0A141E},
        {102, 101, 0x5A5A5A}, {103, 100, 0x563C6A}, {100, 102, 0x563C6A}, {200, 100, 0x940000}, {200, 101, 0x9490A4},
        {300, 100, 0x0A141E}, {301, 100, 0x5A5A5A}, {302, 100, 0x563C6A}, {300, 101, 0x563C6A},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(pixel(c.x, c.y)), Hex(c.colour)) << c.x << "," << c.y;
}

TEST_F(GlPixels, ScissorLimitsDrawingUntilItCoversTheWindowAgain) {
    renderer->BeginFrame();
    renderer->ClearScreen(0, 0, 0);
    // Only columns 10..39 and rows 20..59 take the full-window fill; (9,20) and (10,60) stay
    // black.
    renderer->SetScissor(10, 20, 30, 40);
    renderer->SetColor(255, 255, 255);
    renderer->FillRect(0, 0, 640, 475);
    // A scissor the size of the window lifts the limit, so the blue square at x = 600 is drawn.
    renderer->SetScissor(0, 0, 640, 475);
    renderer->SetColor(0, 0, 255);
    renderer->FillRect(600, 0, 40, 40);
    renderer->EndFrame();
    EXPECT_EQ(Hex(pixel(10, 20)), "FFFFFF");
    EXPECT_EQ(Hex(pixel(39, 59)), "FFFFFF");
    EXPECT_EQ(Hex(pixel(9, 20)), "000000");
    EXPECT_EQ(Hex(pixel(10, 60)), "000000");
    EXPECT_EQ(Hex(pixel(620, 20)), "0000FF");
}

TEST_F(GlPixels, TexturesAreUploadedAgainInANewContext) {
    const std::vector<uint8_t> rgba = {10, 200, 30, 255};
    auto surface = renderer->LoadSurface(writePng("dot.png", 1, 1, rgba));
    ASSERT_TRUE(surface);
    // Opening a new window creates a new context, and the surface must still draw with its own
    // colour 0x0AC81E.
    OpenWindow();  // the old context and its textures are gone
    renderer->BeginFrame();
    renderer->ClearScreen(0, 0, 0);
    renderer->DrawSurface(*surface, 5, 5);
    renderer->EndFrame();
    EXPECT_EQ(Hex(pixel(5, 5)), "0AC81E");
}

TEST_F(GlPixels, UndecodableOrMissingFilesGiveNoSurface) {
    // Bytes that start like a PNG but do not decode, an empty file and a path that does not exist
    // each yield a null surface.
    EXPECT_EQ(renderer->LoadSurface(writeFile("junk.png", "\x89PNG but not really")), nullptr);
    EXPECT_EQ(renderer->LoadSurface(writeFile("empty.png", "")), nullptr);
    EXPECT_EQ(renderer->LoadSurface(u"/nonexistent/folder/image.png"), nullptr);
}

TEST_F(GlPixels, GeneratedImagesHaveTheirGeometryAndASolidBlockGlyph) {
    const String data = WidenLatin1(TRACKER_DATA_DIR);
    auto font = renderer->LoadSurface(data + u"/tilufont.png");
    auto fallback = renderer->LoadSurface(data + u"/tilu_font.png");
    auto button = renderer->LoadSurface(data + u"/button1.png");
    ASSERT_TRUE(font && fallback && button);
    // 1056 is 96 cells 11 pixels wide, and 1248 is 96 cells 13 pixels wide.
    EXPECT_EQ(font->width, 1056);
    EXPECT_EQ(font->height, 12);
    EXPECT_EQ(fallback->width, 1248);
    EXPECT_EQ(fallback->height, 14);
    EXPECT_EQ(button->width, 32);
    EXPECT_EQ(button->height, 12);

    renderer->BeginFrame();
    renderer->ClearScreen(0, 0, 0);
    renderer->SetColor(148, 144, 164);
    // Cells are 11 pixels wide and start at code 32, so "[" (91) begins at x = 11 × 59.
    renderer->DrawSurfacePart(*font, 50, 50, 11 * (91 - 32), 0, 11, 12);          // "["
    renderer->DrawSurfacePart(*fallback, 80, 50, 1 + 13 * (91 - 32), 1, 11, 12);  // "[" inside its border
    renderer->DrawSurfacePart(*font, 110, 50, 0, 0, 11, 12);                      // " "
    renderer->EndFrame();
    for (int y = 50; y < 62; ++y) {
        // The glyph is expected to fill all 11 columns (50..60) and all 12 rows, with column 61
        // black; the space cell drawn at 110 adds nothing to the frame.
        for (int x : {50, 55, 60, 80, 85, 90}) EXPECT_EQ(Hex(pixel(x, y)), "9490A4") << x << "," << y;
        EXPECT_EQ(Hex(pixel(61, y)), "000000");
        EXPECT_EQ(Hex(pixel(115, y)), "000000");
    }
}
