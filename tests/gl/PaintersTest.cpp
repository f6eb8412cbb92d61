// The two frame painters draw the same pixels: lists drawn by the OpenGL painter on Mesa and read back from
// the back buffer, against the same lists painted in memory.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "devices/Devices.h"
#include "platform/GlPainter.h"
#include "platform/PixelPainter.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640;
constexpr int kHeight = 475;

class Painters : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window_ = glfwCreateWindow(kWidth, kHeight, "painters", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        glfwMakeContextCurrent(window_);
        painter = std::make_unique<GlPainter>(CreateGlCalls(kWidth, kHeight, 1));
        folder_ = fs::temp_directory_path() / ("vonq-painters-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        surfaces.clear();
        painter.reset();
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
        fs::remove_all(folder_);
    }

    // A PNG of `depth` channels (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA) whose bytes run through every value.
    const Surface* Ramp(int width, int height, int depth) {
        std::vector<uint8_t> bytes(static_cast<size_t>(width * height * depth));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
        const std::string path = (folder_ / ("ramp" + std::to_string(depth) + ".png")).string();
        EXPECT_TRUE(stbi_write_png(path.c_str(), width, height, depth, bytes.data(), width * depth));
        return Load(WidenLatin1(path));
    }
    const Surface* Load(const String& path) {
        auto surface = painter->LoadSurface(path);
        EXPECT_TRUE(surface);
        surfaces.push_back(surface);
        return surface.get();
    }

    // Draws the list with OpenGL and in memory; the pixels that differ, with the first few of them.
    ::testing::AssertionResult SamePixels(const DrawList& list) {
        painter->Draw(list, {0, 0, kWidth, kHeight});
        glFinish();
        std::vector<uint8_t> back(static_cast<size_t>(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        std::vector<uint32_t> memory(static_cast<size_t>(kWidth * kHeight), 0x123456);
        PaintList(list, {0, 0, kWidth, kHeight}, memory.data());
        long differences = 0;
        std::ostringstream first;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &back[static_cast<size_t>(((kHeight - 1 - y) * kWidth + x) * 4)];
                const uint32_t gl = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
                const uint32_t mine = memory[static_cast<size_t>(y * kWidth + x)];
                if (gl == mine) continue;
                if (++differences <= 5)
                    first << " (" << x << "," << y << ") gl " << std::hex << gl << " memory " << mine << std::dec;
            }
        }
        if (differences == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differences << " pixels differ:" << first.str();
    }

    std::unique_ptr<GlPainter> painter;
    std::vector<std::shared_ptr<Surface>> surfaces;

private:
    GLFWwindow* window_ = nullptr;
    fs::path folder_;
};

DrawItem Clear(float r, float g, float b) {
    DrawItem item;
    item.kind = DrawItem::Kind::Clear;
    item.red = r;
    item.green = g;
    item.blue = b;
    item.clip = {0, 0, kWidth, kHeight};
    return item;
}

DrawItem Fill(float x, float y, float w, float h, float r, float g, float b, float alpha = 1, bool additive = false) {
    DrawItem item;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.red = r;
    item.green = g;
    item.blue = b;
    item.alpha = alpha;
    item.additive = additive;
    item.clip = {0, 0, kWidth, kHeight};
    return item;
}

DrawItem ImageItem(const Surface* surface, float x, float y, float srcX, float srcY, float w, float h, float r = 255,
                   float g = 255, float b = 255, float alpha = 1, bool additive = false) {
    DrawItem item = Fill(x, y, w, h, r, g, b, alpha, additive);
    item.kind = DrawItem::Kind::Image;
    item.surface = surface;
    item.srcX = srcX;
    item.srcY = srcY;
    return item;
}

}  // namespace

// The screen's own kinds of items: opaque fills, meters drawn upwards, the fonts' glyphs and the button in
// the screen's colours (fractional ones included), over a clear.
TEST_F(Painters, TheScreensItemsGiveTheSamePixels) {
    const String data = WidenLatin1(TRACKER_DATA_DIR) + u"/";
    const Surface* font = Load(data + u"tilufont.png");
    const Surface* padded = Load(data + u"tilu_font.png");
    const Surface* button = Load(data + u"button1.png");
    ASSERT_TRUE(font && padded && button);
    DrawList list{kWidth, kHeight, {Clear(0, 0, 0), Fill(0, 0, kWidth, kHeight, 86, 60, 106)}};
    list.items.push_back(Fill(10, 10, 300, 200, 0, 0, 0));
    list.items.push_back(Fill(20, 300, 12, -40, 79 + 40, 95 - 40, 151 - 40));  // a meter
    const float colours[][3] = {{148, 144, 164}, {171.6f, 37.2f, 104.4f}, {113.84615f, 110.76923f, 126.15385f}};
    for (int i = 0; i < 96; ++i) {
        const float* c = colours[i % 3];
        list.items.push_back(ImageItem(font, static_cast<float>(8 * (i % 60)), static_cast<float>(20 + 12 * (i / 60)),
                                       static_cast<float>(11 * i), 0, 11, 12, c[0], c[1], c[2]));
        list.items.push_back(ImageItem(padded, static_cast<float>(8 * (i % 60)),
                                       static_cast<float>(100 + 14 * (i / 60)), static_cast<float>(13 * i + 1), 1, 11,
                                       12, c[0], c[1], c[2]));
    }
    list.items.push_back(ImageItem(button, 400, 400, 0, 0, 32, 12));
    list.items.push_back(ImageItem(button, 440, 400, 1, 1, 30, 10));
    EXPECT_TRUE(SamePixels(list));
}

// What the screen does not draw but a list may hold: translucent and additive colours over every kind of
// surface, places between pixels, sizes that extend up and left, clips, and clears inside a clip.
TEST_F(Painters, TranslucentAdditiveClippedAndFractionalItemsGiveTheSamePixels) {
    std::vector<const Surface*> ramps;
    for (int depth = 1; depth <= 4; ++depth) ramps.push_back(Ramp(29, 17, depth));
    const struct {
        const char* name;
        float alpha;
        bool additive;
        PixelBox clip;
    } cases[] = {
        {"opaque", 1, false, {0, 0, kWidth, kHeight}},
        {"translucent", 0.37f, false, {0, 0, kWidth, kHeight}},
        {"additive", 0.8f, true, {0, 0, kWidth, kHeight}},
        {"clipped", 0.6f, false, {13, 21, 301, 207}},
    };
    for (const auto& c : cases) {
        DrawList list{kWidth, kHeight, {Clear(30, 60, 90)}};
        for (int i = 0; i < 24; ++i) {
            // Quarter places: no pixel centre falls on an edge and no sample on a texel's edge, where each
            // rasteriser breaks the tie its own way (the screen draws at whole pixels).
            constexpr float kQuarters[] = {0, 0.25f, 0.75f};
            const float x = static_cast<float>(25 * i) + kQuarters[i % 3];
            const float y = static_cast<float>(10 + 9 * (i % 5)) + (i % 2 ? 0.75f : 0.0f);
            DrawItem fill =
                Fill(x, y + 200, (i % 2 ? -1.0f : 1.0f) * 20.5f, (i % 3 ? 1.0f : -1.0f) * 13,
                     static_cast<float>(11 * i), 255 - static_cast<float>(9 * i), 127.5f, c.alpha, c.additive);
            fill.clip = c.clip;
            list.items.push_back(fill);
            DrawItem image = ImageItem(ramps[static_cast<size_t>(i % 4)], x, y, static_cast<float>(i % 9),
                                       static_cast<float>(i % 4), 20, 13, 255 - static_cast<float>(7 * i),
                                       static_cast<float>(10 * i), 200, c.alpha, c.additive);
            image.clip = c.clip;
            list.items.push_back(image);
        }
        DrawItem clipped = Clear(250, 5, 5);
        clipped.clip = {500, 300, 40, 30};
        list.items.push_back(clipped);
        EXPECT_TRUE(SamePixels(list)) << c.name;
    }
}
