// Frames as draw lists: what the recorder puts in them, what two of them differ in, and how the two painters
// draw only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "platform/DrawList.h"
#include "platform/GlPainter.h"
#include "platform/PixelPainter.h"
#include "tests/fakes/RecordingGl.h"
#include "tests/platform/ScreenLikeFrame.h"

namespace {

// Every byte is 255, so all four channels are full: a white, opaque image of the given size.
PixelImage OpaqueImage(int width, int height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.depth = 4;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    return image;
}

// A painter that remembers the lists it is shown.
class ListCapture : public FramePainter {
public:
    // Every expected box in these tests is kept inside this fixed 640 by 475 picture.
    void PictureSize(int& width, int& height) override {
        width = 640;
        height = 475;
    }
    std::shared_ptr<Surface> LoadSurface(const String&) override { return nullptr; }
    // Each list is copied in, so Recorded::Frame can read the latest one from the back.
    void Show(const DrawList& list) override { shown.push_back(list); }
    bool FrameReachedWindow() override { return true; }
    void RepaintWholeWindow() override {}
    std::vector<DrawList> shown;
};

// The colour is set before the fill. Raising red from 200 to 201 therefore changes an item's
// colour while its place stays the same.
FrameContent Fill(float x, float y, float w, float h, float red = 200) {
    return [=](GraphicsDevice& r, Surface&, Surface&) {
        r.SetColor(red, 10, 10);
        r.FillRect(x, y, w, h);
    };
}

// Draws an 8 by 8 part starting at sourceX on the top row, taken from the glyph surface, or from
// the other surface when other is set.
FrameContent Glyph(float x, float y, float sourceX, bool other = false) {
    return [=](GraphicsDevice& r, Surface& glyphs, Surface& otherSurface) {
        r.DrawSurfacePart(other ? otherSurface : glyphs, x, y, sourceX, 0, 8, 8);
    };
}

// The second content's items follow the first's, so nesting Both decides where an added item falls
// in the list.
FrameContent Both(FrameContent first, FrameContent second) {
    return [=](GraphicsDevice& r, Surface& g, Surface& o) {
        first(r, g, o);
        second(r, g, o);
    };
}

std::string Text(const PixelBox& box) {
    std::ostringstream out;
    out << box.x << " " << box.y << " " << box.width << " " << box.height;
    return out.str();
}

// Lists of the screen-like frame, recorded.
struct Recorded {
    // The surfaces get their sizes by hand and nothing is loaded. The recorder hands each finished
    // list to the capture.
    Recorded() : recorder(capture) {
        glyphs.width = 96;
        glyphs.height = 12;
        other.width = 8;
        other.height = 8;
    }
    // The content draws inside the screen-like frame, and the list comes back as the capture's
    // last shown one.
    DrawList Frame(const FrameContent& content) {
        DrawScreenLikeFrame(recorder, glyphs, other, content);
        return capture.shown.back();
    }
    ListCapture capture;
    DrawListRecorder recorder;
    Surface glyphs, other;
};

}  // namespace

TEST(DrawListRecorder, ItemsCarryTheStateTheyWereDrawnWithAndAWholeClearDropsWhatCameBefore) {
    Recorded r;
    const DrawList list = r.Frame([](GraphicsDevice& d, Surface& glyphs, Surface&) {
        d.SetAlpha(0.5f);
        d.SetBlend(1);
        d.SetScissor(10, 20, 30, 40);
        // A negative width is kept as given, not turned around, as the second frame checks.
        d.FillRect(1, 2, -3, 4);
        // The offset moves later items, so the fill drawn at x 7 is recorded at 12.
        d.SetTransform(1, 0, 0, 1, 5, 6);
        d.DrawSurface(glyphs, 0, 0);
        d.SetScissor(0, 0, 640, 475);
        // With the scissor back on the whole picture, this clear covers everything. Only it and
        // the fill after it remain.
        d.ClearScreen(1, 2, 3);
        d.FillRect(7, 8, 9, 10);
    });
    ASSERT_EQ(list.items.size(), 2u) << "the clear of the whole picture hides the rest";
    EXPECT_EQ(list.items[0].kind, DrawItem::Kind::Clear);
    EXPECT_EQ(list.items[0].red, 1);
    EXPECT_EQ(list.items[1].kind, DrawItem::Kind::Fill);
    EXPECT_EQ(list.items[1].x, 12) << "the transform's offset";

    const DrawList clipped = r.Frame([](GraphicsDevice& d, Surface& glyphs, Surface&) {
        d.SetAlpha(0.5f);
        d.SetBlend(1);
        d.SetScissor(10, 20, 30, 40);
        d.FillRect(1, 2, -3, 4);
        d.DrawSurfacePart(glyphs, 5, 6, 11, 0, 11, 12);
    });
    // The content draws last, so its fill and its glyph are the list's last two items.
    const DrawItem& fill = clipped.items[clipped.items.size() - 2];
    EXPECT_EQ(fill.width, -3);
    EXPECT_EQ(fill.alpha, 0.5f);
    // SetBlend(1) is recorded as additive.
    EXPECT_TRUE(fill.additive);
    EXPECT_EQ(fill.clip, (PixelBox{10, 20, 30, 40}));
    const DrawItem& glyph = clipped.items.back();
    EXPECT_EQ(glyph.kind, DrawItem::Kind::Image);
    EXPECT_EQ(glyph.surface, &r.glyphs);
    EXPECT_EQ(glyph.srcX, 11);
    EXPECT_EQ(glyph.width, 11);
}

// Boxes in window units, y from the top: every changed item at its old and new place, widened by a pixel each
// way and kept inside the picture; where the lists have different lengths, everything between their common
// beginning and end.
TEST(CompareFrames, TheBoxHoldsEveryItemThatDiffersAtBothPlaces) {
    // Take a 20 by 10 fill at (100, 50). Recoloured, it covers x 100 to 120, widened to 99 to 121,
    // giving "99 49 22 12". Moved right by 10, the union runs from 100 to 130, giving width 32. At
    // (100.5, 50.25) it touches pixels 100 to 120 and 50 to 60, so widened it is 23 by 13.
    const std::string kWhole = "0 0 640 475";
    // At the corner, 630 to 640 widened to 629 to 641 is cut at the picture's edge to width 11,
    // and y -1 is cut to 0, giving height 6.
    const struct {
        const char* name;
        FrameContent before, after;
        std::string box;  // empty: no change
    } cases[] = {
        {"the same frame", Fill(100, 50, 20, 10), Fill(100, 50, 20, 10), ""},
        {"a fill changes colour", Fill(100, 50, 20, 10), Fill(100, 50, 20, 10, 201), "99 49 22 12"},
        {"a fill moves right", Fill(100, 50, 20, 10), Fill(110, 50, 20, 10), "99 49 32 12"},
        {"a fill moves down", Fill(100, 50, 20, 10), Fill(100, 70, 20, 10), "99 49 22 32"},
        {"a fill at a fractional place", Fill(100.5f, 50.25f, 20, 10), Fill(100.5f, 50.25f, 20, 10, 201),
         "99 49 23 13"},
        {"a fill extending up and left", Fill(100, 50, -20, -10), Fill(100, 50, -20, -10, 201), "79 39 22 12"},
        {"a glyph changes", Glyph(200, 100, 0), Glyph(200, 100, 8), "199 99 10 10"},
        {"another texture at the same place", Glyph(200, 100, 0), Glyph(200, 100, 0, true), "199 99 10 10"},
        {"two far apart changes", Both(Fill(10, 10, 5, 5), Fill(600, 400, 5, 5)),
         Both(Fill(10, 10, 5, 5, 201), Fill(600, 400, 5, 5, 201)), "9 9 597 397"},
        {"a change at the picture's corner", Fill(630, 0, 10, 5), Fill(630, 0, 10, 5, 201), "629 0 11 6"},
        {"one more quad at the end", Fill(100, 50, 20, 10), Both(Fill(100, 50, 20, 10), Fill(0, 0, 1, 1)), "0 0 2 2"},
        {"one more quad in the middle", Both(Fill(100, 50, 20, 10), Fill(300, 300, 5, 5)),
         Both(Both(Fill(100, 50, 20, 10), Fill(0, 0, 1, 1)), Fill(300, 300, 5, 5)), "0 0 2 2"},
        {"another blend mode", Fill(100, 50, 20, 10),
         [](GraphicsDevice& r, Surface& g, Surface& o) {
             r.SetBlend(1);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         "99 49 22 12"},
        {"another clip",
         [](GraphicsDevice& r, Surface& g, Surface& o) {
             r.SetScissor(0, 0, 110, 60);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         [](GraphicsDevice& r, Surface& g, Surface& o) {
             r.SetScissor(0, 0, 110, 61);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         "99 49 11 12"},
        {"another clear colour", Fill(0, 0, 640, 475, 10),
         [](GraphicsDevice& r, Surface&, Surface&) { r.ClearScreen(1, 1, 1); }, kWhole},
    };
    // An added 1 by 1 fill at the origin is the only item outside the lists' common beginning and
    // end. Its box 0 0 1 1, widened and cut at the picture's edge, becomes 0 0 2 2.
    for (const auto& c : cases) {
        // Each case gets a fresh recorder, so nothing carries over from earlier cases.
        Recorded r;
        const DrawList before = r.Frame(c.before);
        const DrawList after = r.Frame(c.after);
        const FrameChange change = CompareFrames(before, after);
        EXPECT_EQ(change.changed, !c.box.empty()) << c.name;
        if (change.changed) {
            EXPECT_EQ(Text(change.box), c.box) << c.name;
        }
    }
    // Lists of different picture sizes differ throughout, and here the box is the whole 640 by 475
    // picture.
    DrawList small{320, 200, {}};
    EXPECT_EQ(Text(CompareFrames(small, DrawList{640, 475, {}}).box), kWhole) << "another size";
}

namespace {

// The OpenGL painter over a recording GL layer, fed by a recorder.
struct GlPainted {
    // Members are built in their declared order: the GL layer, then the painter over it, then the
    // recorder feeding the painter. Each needs the one before it already built.
    explicit GlPainted(bool showsBoxes = true) : gl(MakeGl(showsBoxes)), painter(gl), recorder(painter) {
        // Both names are served from the images that MakeGl placed in the recording layer's files.
        glyphs = painter.LoadSurface(u"glyphs.png");
        other = painter.LoadSurface(u"other.png");
    }
    static std::shared_ptr<RecordingGl> MakeGl(bool showsBoxes) {
        auto gl = std::make_shared<RecordingGl>();
        // This sets whether the recording layer can show a box of the back buffer. The box tests
        // leave it on, and the first GlPainter test turns it off.
        gl->showsBoxes = showsBoxes;
        gl->files[u"glyphs.png"] = OpaqueImage(96, 12);
        gl->files[u"other.png"] = OpaqueImage(8, 8);
        return gl;
    }
    void Frame(const FrameContent& content) {
        // Forgetting the earlier calls leaves gl->calls holding only this frame's, so an unchanged
        // frame leaves it empty.
        gl->forget();
        DrawScreenLikeFrame(recorder, *glyphs, *other, content);
    }
    // The box the frame was shown in, as "x y width height" in framebuffer pixels from the bottom; empty
    // when none was shown.
    std::string ShownBox() const {
        // "showBox " is eight characters long, so substr(8) leaves just the box.
        for (const auto& call : gl->calls) {
            if (call.rfind("showBox ", 0) == 0) return call.substr(8);
        }
        return "";
    }
    std::shared_ptr<RecordingGl> gl;
    GlPainter painter;
    DrawListRecorder recorder;
    std::shared_ptr<Surface> glyphs, other;
};

}  // namespace

TEST(GlPainter, AFrameReachesOpenGlOnlyWhenItDiffersFromTheOneShown) {
    GlPainted s(false);
    const FrameContent baseline = Fill(0, 0, 1, 1);
    // The first frame has no earlier frame to compare with, so it reaches the window.
    s.Frame(baseline);
    EXPECT_TRUE(s.painter.FrameReachedWindow()) << "the first frame";
    EXPECT_TRUE(s.painter.FrameNeedsSwap());
    s.Frame(baseline);
    EXPECT_FALSE(s.painter.FrameReachedWindow()) << "the same frame again";
    EXPECT_FALSE(s.painter.FrameNeedsSwap());
    EXPECT_TRUE(s.gl->calls.empty()) << "nothing reaches OpenGL";
    s.Frame(Fill(0, 1, 1, 1));
    EXPECT_TRUE(s.painter.FrameReachedWindow());
    EXPECT_EQ(std::count(s.gl->calls.begin(), s.gl->calls.end(), "clear"), 1)
        << "without boxes a changed frame is drawn whole";

    // The window's own reasons: a repaint, a new framebuffer size, a new context.
    const struct {
        const char* name;
        std::function<void(GlPainted&)> reason;
    } reasons[] = {
        {"repaint", [](GlPainted& p) { p.painter.RepaintWholeWindow(); }},
        {"resized", [](GlPainted& p) { p.gl->framebufferWidth = 1280; }},
        {"new context", [](GlPainted& p) { p.gl->generation = 2; }},
    };
    // Two baseline frames in a row leave the painter nothing to draw. The reason alone must then
    // make the same frame reach the window again, drawn whole with one clear.
    for (const auto& c : reasons) {
        s.Frame(baseline);
        s.Frame(baseline);
        ASSERT_FALSE(s.painter.FrameReachedWindow()) << c.name;
        c.reason(s);
        s.Frame(baseline);
        EXPECT_TRUE(s.painter.FrameReachedWindow()) << c.name;
        EXPECT_EQ(std::count(s.gl->calls.begin(), s.gl->calls.end(), "clear"), 1) << c.name;
    }
}

// Every frame is shown as a box of the back buffer and none is swapped; a changed frame is drawn with the
// scissor on the box (in framebuffer pixels from the bottom, zoomed with the window), from the items that
// touch it.
TEST(GlPainter, AChangedFrameIsDrawnAndShownInTheBoxAroundWhatChanged) {
    // Boxes count from the bottom. The fill's box 99 49 22 12, measured from the top, has y 475 -
    // 49 - 12 = 414. Zooming twice doubles every number, giving 198 828 44 24.
    const struct {
        const char* name;
        int zoom;
        std::string box;
    } cases[] = {{"at the picture's size", 1, "99 414 22 12"}, {"zoomed twice", 2, "198 828 44 24"}};
    for (const auto& c : cases) {
        GlPainted s;
        // The framebuffer is the picture times the zoom, which scales the box in framebuffer
        // pixels.
        s.gl->framebufferWidth = 640 * c.zoom;
        s.gl->framebufferHeight = 475 * c.zoom;
        s.Frame(Both(Fill(100, 50, 20, 10), Fill(300, 300, 5, 5)));
        EXPECT_EQ(s.ShownBox(), "0 0 " + std::to_string(640 * c.zoom) + " " + std::to_string(475 * c.zoom))
            << c.name << ": the first frame whole";
        // Because the frame is shown as a box, no swap is needed, even for the first whole frame.
        EXPECT_FALSE(s.painter.FrameNeedsSwap());
        s.Frame(Both(Fill(100, 50, 20, 10, 201), Fill(300, 300, 5, 5)));
        EXPECT_TRUE(s.painter.FrameReachedWindow()) << c.name;
        EXPECT_FALSE(s.painter.FrameNeedsSwap()) << c.name;
        EXPECT_EQ(s.ShownBox(), c.box) << c.name;
        EXPECT_EQ(s.gl->count("scissor " + c.box), 1) << c.name;
        // Submitted: the background (it reaches the box), the changed fill; not the far one nor the glyphs.
        ASSERT_EQ(s.gl->draws.size(), 1u) << c.name;
        // Each quad is six vertices, two triangles.
        EXPECT_EQ(s.gl->draws[0].count, 12) << c.name << ": two quads";
        // Repeating the changed frame shows no box, since it now equals the frame shown.
        s.Frame(Both(Fill(100, 50, 20, 10, 201), Fill(300, 300, 5, 5)));
        EXPECT_FALSE(s.painter.FrameReachedWindow()) << c.name;
        EXPECT_EQ(s.ShownBox(), "") << c.name;
    }
    GlPainted s;
    s.Frame(Fill(100, 50, 20, 10));
    // The repaint makes the next changed frame show the whole picture instead of the 22 by 12 box
    // around the fill.
    s.painter.RepaintWholeWindow();
    s.Frame(Fill(100, 50, 20, 10, 201));
    EXPECT_EQ(s.ShownBox(), "0 0 640 475") << "after a repaint";
}

namespace {

// A window that keeps the boxes it was shown, copying the picture's pixels inside them.
class FakePixelWindow : public PixelWindow {
public:
    void PictureSize(int& width, int& height) override {
        width = 640;
        height = 475;
    }
    bool LoadImageData(const String& path, PixelImage& image) override {
        // Any other path fails, which is how LoadSurface(u"absent.png") gives null below.
        if (path != u"glyphs.png") return false;
        image = OpaqueImage(96, 12);
        // The bytes vary, alpha included, so a misplaced or wrongly blended glyph pixel shows up
        // in the comparison.
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7);
        return true;
    }
    // Each row of the box is copied from the picture, whose rows are width pixels long, into a
    // screen whose rows are 640 long.
    void ShowBox(const uint32_t* pixels, int width, const PixelBox& box) override {
        boxes.push_back(box);
        for (int y = box.y; y < box.y + box.height; ++y) {
            std::memcpy(&screen[static_cast<size_t>(y * 640 + box.x)], &pixels[static_cast<size_t>(y * width + box.x)],
                        static_cast<size_t>(box.width) * 4);
        }
    }
    std::vector<PixelBox> boxes;
    // Pixels outside every shown box keep this colour, so the comparison below checks that the
    // boxes covered what was painted.
    std::vector<uint32_t> screen = std::vector<uint32_t>(640 * 475, 0xABCDEF);
};

}  // namespace

// After any run of frames, what the window was shown equals the last frame painted in full, though each
// frame painted and showed only the box that changed.
TEST(PixelPainter, FramesShownInBoxesAddUpToTheWholePicture) {
    FakePixelWindow window;
    PixelPainter painter(window);
    DrawListRecorder recorder(painter);
    auto glyphs = painter.LoadSurface(u"glyphs.png");
    ASSERT_TRUE(glyphs);
    EXPECT_EQ(painter.LoadSurface(u"absent.png"), nullptr);
    Surface other;
    // A fixed seed gives the same forty frames on every run.
    std::mt19937 random(7);
    float lastX = 0, lastY = 0, lastRed = 0;  // every fifth frame repeats the one before
    // Returns whole numbers from 0 to limit - 1. Limits of 600 and 440 keep the 30 by 20 fill
    // inside the 640 by 475 picture.
    auto place = [&random](int limit) { return static_cast<float>(random() % static_cast<unsigned>(limit)); };
    for (int frame = 0; frame < 40; ++frame) {
        const size_t boxesBefore = window.boxes.size();
        const float x = place(600), y = place(440), red = place(256);
        // Frames 4, 9, 14 and so on reuse the last values, so they record the same list as the
        // frame before.
        const bool same = frame % 5 == 4;
        if (!same) {
            lastX = x;
            lastY = y;
            lastRed = red;
        }
        DrawScreenLikeFrame(recorder, *glyphs, other, [&](GraphicsDevice& d, Surface& g, Surface&) {
            d.SetColor(lastRed, 90, 30);
            d.FillRect(lastX, lastY, 30, 20);
            // The glyph is drawn at half alpha, and alpha is then set back for the next frame.
            d.SetAlpha(0.5f);
            d.DrawSurfacePart(g, lastX + 5, lastY + 3, 11, 0, 11, 12);
            d.SetAlpha(1);
        });
        if (same) {
            EXPECT_FALSE(painter.FrameReachedWindow()) << frame;
            EXPECT_EQ(window.boxes.size(), boxesBefore) << frame;
            continue;
        }
        ASSERT_TRUE(painter.FrameReachedWindow()) << frame;
        // Frame 0 has no earlier frame, so only later frames must show less than the whole
        // picture.
        if (frame > 0) {
            const PixelBox& box = window.boxes.back();
            EXPECT_LT(box.width * box.height, 640 * 475) << frame << ": only the box that changed";
        }
        // Paints the recorder's list from scratch into a zeroed picture. The window must hold
        // exactly this after receiving only the boxes.
        std::vector<uint32_t> full(640 * 475, 0);
        PaintList(recorder.List(), {0, 0, 640, 475}, full.data());
        ASSERT_EQ(window.screen, full) << frame;
    }
    painter.RepaintWholeWindow();
    // After the repaint, the next frame is shown in a box covering the whole picture.
    DrawScreenLikeFrame(recorder, *glyphs, other, [](GraphicsDevice&, Surface&, Surface&) {});
    EXPECT_EQ(window.boxes.back(), (PixelBox{0, 0, 640, 475})) << "a repaint shows the whole picture";
}
