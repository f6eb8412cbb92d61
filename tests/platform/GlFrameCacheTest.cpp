// Frames drawn only where they changed: the box the frame cache computes from two frames, and how it draws
// and shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "platform/GlRenderer.h"
#include "tests/fakes/RecordingGl.h"
#include "tests/platform/ScreenLikeFrame.h"

namespace {

PixelImage OpaqueImage(int width, int height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.depth = 4;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    return image;
}

using Content = std::function<void(GlRenderer&, Surface& glyphs, Surface& other)>;

// A renderer that keeps back repeated frames over a recording GL layer whose window can be shown a box of
// the back buffer.
struct BoxRenderer {
    explicit BoxRenderer(bool showsBoxes = true) : gl(MakeGl(showsBoxes)), renderer(gl, Options()) {
        glyphs = renderer.LoadSurface(u"glyphs.png");
        other = renderer.LoadSurface(u"other.png");
    }
    static std::shared_ptr<RecordingGl> MakeGl(bool showsBoxes) {
        auto gl = std::make_shared<RecordingGl>();
        gl->showsBoxes = showsBoxes;
        gl->files[u"glyphs.png"] = OpaqueImage(96, 12);
        gl->files[u"other.png"] = OpaqueImage(8, 8);
        return gl;
    }
    static GlRendererOptions Options() {
        GlRendererOptions options;
        options.skipRepeatedFrames = true;
        return options;
    }
    // A frame like the screen's: the draw state reset, a clear, fills and glyphs, then `content`.
    void Frame(const Content& content) {
        gl->forget();
        DrawScreenLikeFrame(renderer, *glyphs, *other, content);
    }
    // The box the frame was shown in, as "x y width height"; empty when none was shown.
    std::string ShownBox() const {
        for (const auto& call : gl->calls) {
            if (call.rfind("showBox ", 0) == 0) return call.substr(8);
        }
        return "";
    }

    std::shared_ptr<RecordingGl> gl;
    GlRenderer renderer;
    std::shared_ptr<Surface> glyphs, other;
};

Content Fill(float x, float y, float w, float h, float red = 200) {
    return [=](GlRenderer& r, Surface&, Surface&) {
        r.SetColor(red, 10, 10);
        r.FillRect(x, y, w, h);
    };
}

Content Glyph(float x, float y, float sourceX, bool other = false) {
    return [=](GlRenderer& r, Surface& glyphs, Surface& otherSurface) {
        r.DrawSurfacePart(other ? otherSurface : glyphs, x, y, sourceX, 0, 8, 8);
    };
}

Content Both(Content first, Content second) {
    return [=](GlRenderer& r, Surface& g, Surface& o) {
        first(r, g, o);
        second(r, g, o);
    };
}

// The triangles the last frame submitted, draw by draw (" | " between draws): each as the bounds of its
// corners, "x y width height" in window units, a run of equal ones as "... xN".
std::string SubmittedTriangles(const RecordingGl& gl) {
    std::ostringstream out;
    for (const auto& draw : gl.draws) {
        if (out.tellp() > 0) out << " | ";
        std::vector<std::string> triangles;
        const size_t count = draw.call == "elements" ? draw.indices.size() : draw.vertices.size();
        for (size_t first = 0; first + 3 <= count; first += 3) {
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (size_t i = first; i < first + 3; ++i) {
                const GlVertex& vertex = draw.vertices[draw.call == "elements" ? draw.indices[i] : i];
                left = std::min(left, vertex.x);
                right = std::max(right, vertex.x);
                top = std::min(top, vertex.y);
                bottom = std::max(bottom, vertex.y);
            }
            std::ostringstream bounds;
            bounds << left << " " << top << " " << right - left << " " << bottom - top;
            triangles.push_back(bounds.str());
        }
        for (size_t i = 0; i < triangles.size();) {
            size_t run = 1;
            while (i + run < triangles.size() && triangles[i + run] == triangles[i]) ++run;
            out << (i > 0 ? ", " : "") << triangles[i] << (run > 1 ? " x" + std::to_string(run) : "");
            i += run;
        }
    }
    return out.str();
}

}  // namespace

// Boxes in framebuffer pixels, y from the bottom (the picture is 475 high): every changed primitive at its
// old and new place, widened by a pixel each way and kept inside the window. Anything that does not line up
// call for call is drawn and shown whole.
TEST(GlFrameCacheBox, AChangedFrameIsDrawnAndShownInTheBoxAroundWhatChanged) {
    const std::string kWhole = "0 0 640 475";
    const struct {
        const char* name;
        Content before, after;
        std::string box;
        int framebufferScale = 1;
    } cases[] = {
        {"a fill changes colour", Fill(100, 50, 20, 10), Fill(100, 50, 20, 10, 201), "99 414 22 12"},
        {"a fill moves right", Fill(100, 50, 20, 10), Fill(110, 50, 20, 10), "99 414 32 12"},
        {"a fill moves down", Fill(100, 50, 20, 10), Fill(100, 70, 20, 10), "99 394 22 32"},
        {"a fill at a fractional place", Fill(100.5f, 50.25f, 20, 10), Fill(100.5f, 50.25f, 20, 10, 201),
         "99 413 23 13"},
        {"a glyph changes", Glyph(200, 100, 0), Glyph(200, 100, 8), "199 366 10 10"},
        {"two far apart changes", Both(Fill(10, 10, 5, 5), Fill(600, 400, 5, 5)),
         Both(Fill(10, 10, 5, 5, 201), Fill(600, 400, 5, 5, 201)), "9 69 597 397"},
        {"a change at the window's corner", Fill(630, 0, 10, 5), Fill(630, 0, 10, 5, 201), "629 469 11 6"},
        {"a change in a window zoomed twice", Fill(100, 50, 20, 10), Fill(100, 50, 20, 10, 201), "199 829 42 22", 2},
        {"one more quad", Fill(100, 50, 20, 10), Both(Fill(100, 50, 20, 10), Fill(0, 0, 1, 1)), kWhole},
        {"another texture at the same place", Glyph(200, 100, 0), Glyph(200, 100, 0, true), kWhole},
        {"another clear colour", Fill(0, 0, 640, 475, 10), Fill(0, 0, 640, 475, 11), kWhole},
        {"another blend mode", Fill(100, 50, 20, 10),
         [](GlRenderer& r, Surface& g, Surface& o) {
             r.SetBlend(1);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         kWhole},
        {"another scissor",
         [](GlRenderer& r, Surface& g, Surface& o) {
             r.SetScissor(0, 0, 10, 10);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         [](GlRenderer& r, Surface& g, Surface& o) {
             r.SetScissor(0, 0, 10, 11);
             Fill(100, 50, 20, 10)(r, g, o);
         },
         kWhole},
    };
    for (const auto& c : cases) {
        BoxRenderer s;
        s.gl->framebufferWidth = 640 * c.framebufferScale;
        s.gl->framebufferHeight = 475 * c.framebufferScale;
        const std::string whole =
            "0 0 " + std::to_string(640 * c.framebufferScale) + " " + std::to_string(475 * c.framebufferScale);
        s.Frame(c.before);
        EXPECT_EQ(s.ShownBox(), whole) << c.name << ": the first frame";
        const auto clears = std::count(s.gl->calls.begin(), s.gl->calls.end(), "clear");
        EXPECT_FALSE(s.renderer.FrameNeedsSwap()) << c.name << ": shown without a swap";
        s.Frame(c.after);
        EXPECT_TRUE(s.renderer.FrameReachedWindow()) << c.name;
        EXPECT_FALSE(s.renderer.FrameNeedsSwap()) << c.name;
        const std::string expected = c.box == kWhole ? whole : c.box;
        EXPECT_EQ(s.ShownBox(), expected) << c.name;
        // Drawn in the box: the scissor test on and set to it before anything else.
        const bool inBox = expected != whole;
        ASSERT_GE(s.gl->calls.size(), 2u) << c.name;
        EXPECT_EQ(s.gl->calls[0] == "enable ScissorTest" && s.gl->calls[1] == "scissor " + expected, inBox) << c.name;
        EXPECT_EQ(std::count(s.gl->calls.begin(), s.gl->calls.end(), "clear"), clears)
            << c.name << ": the whole frame is drawn again";
        s.Frame(c.after);
        EXPECT_FALSE(s.renderer.FrameReachedWindow()) << c.name << ": the same frame again is kept back";
        EXPECT_EQ(s.ShownBox(), "") << c.name;
    }
}

TEST(GlFrameCacheBox, OnlyAFrameBuiltOnThePictureInTheBackBufferIsDrawnInABox) {
    const Content before = Fill(100, 50, 20, 10), after = Fill(100, 50, 20, 10, 201);
    {
        BoxRenderer s;
        s.Frame(before);
        s.renderer.RepaintWholeWindow();
        s.Frame(after);
        EXPECT_EQ(s.ShownBox(), "0 0 640 475") << "after a repaint";
        s.gl->generation = 2;  // a new context: the textures are made again during the frame
        s.Frame(before);
        EXPECT_EQ(s.ShownBox(), "0 0 640 475") << "a frame that made textures";
        s.Frame(after);
        EXPECT_EQ(s.ShownBox(), "99 414 22 12") << "then boxes again";
        s.gl->framebufferWidth = 700;
        s.Frame(before);
        EXPECT_EQ(s.ShownBox(), "0 0 700 475") << "resized";
    }
    {
        // Without a way to show a box the frame is drawn whole, every time, and the host swaps.
        BoxRenderer s(false);
        s.Frame(before);
        s.Frame(after);
        EXPECT_EQ(s.ShownBox(), "");
        EXPECT_EQ(s.gl->count("enable ScissorTest"), 0);
        EXPECT_TRUE(s.renderer.FrameNeedsSwap());
        s.gl->showsBoxes = true;  // the back buffer was swapped: its pixels are not the last frame's
        s.Frame(before);
        EXPECT_EQ(s.ShownBox(), "0 0 640 475");
        EXPECT_FALSE(s.renderer.FrameNeedsSwap());
    }
}

// The frame's own scissor boxes are narrowed to the changed box, where it turns the test off the box alone
// remains, and at the end the scissor state is what drawing the whole frame leaves.
TEST(GlFrameCacheBox, TheFramesOwnScissorsAreNarrowedToTheBox) {
    auto content = [](float red) {
        return [red](GlRenderer& r, Surface& g, Surface& o) {
            r.SetScissor(100, 100, 50, 50);  // GL box 100 325 50 50
            Fill(90, 90, 100, 100, red)(r, g, o);
            r.SetScissor(0, 0, 640, 475);
            Fill(300, 300, 5, 5)(r, g, o);
            r.SetScissor(200, 0, 10, 10);  // GL box 200 465 10 10, outside the changed box
        };
    };
    BoxRenderer s;
    s.Frame(content(200));
    s.Frame(content(201));
    ASSERT_EQ(s.ShownBox(), "89 284 102 102");
    std::vector<std::string> scissorCalls;
    for (const auto& call : s.gl->calls) {
        if (call.find("Scissor") != std::string::npos || call.rfind("scissor", 0) == 0) scissorCalls.push_back(call);
    }
    EXPECT_EQ(scissorCalls, (std::vector<std::string>{
                                "enable ScissorTest", "scissor 89 284 102 102",  // the box
                                "scissor 89 284 102 102",                        // the frame's reset: the box
                                "scissor 100 325 50 50",                         // narrowed
                                "scissor 89 284 102 102",                        // whole window: the box
                                "scissor 200 465 0 0",                           // nothing of it in the box
                                "scissor 200 465 10 10",                         // the frame's last box
                            }));
}

// In a frame drawn in a box only the triangles that can touch the box are submitted: those whose bounds reach
// the box widened by a framebuffer pixel, in their order; draws left with none are not made. The frame has a
// background fill (0 0 640 400), a row of 30 glyphs (11 × 12 each at x = 11 i, y = 20), then the content; the
// box of a fill at 100 50 20 10 changing colour is x 99 to 121, y 49 to 61 (98 to 122, 48 to 62 widened).
TEST(GlFrameCacheBox, ADrawInABoxSubmitsOnlyTheTrianglesThatCanTouchIt) {
    const std::string kBackground = "0 0 640 400 x2";
    // Small fills just inside and just outside the widened box, on three sides.
    auto neighbours = [](float red) {
        return [red](GlRenderer& r, Surface& g, Surface& o) {
            Fill(100, 50, 20, 10, red)(r, g, o);
            for (float x : {122.0f, 123.0f, 94.0f, 93.0f}) Fill(x, 50, 4, 4)(r, g, o);
            for (float y : {62.0f, 63.0f}) Fill(100, y, 4, 4)(r, g, o);
        };
    };
    // A square turned by 45 degrees and doubled (its corners 85 35, 105 55, 85 75, 65 55): its first triangle
    // lies right of x = 85, its second left of it.
    auto turned = [](float red) {
        return [red](GlRenderer& r, Surface& g, Surface& o) {
            r.SetTransform(1, 1, -1, 1, 85, 35);
            Fill(0, 0, 20, 20)(r, g, o);
            r.SetTransform(1, 0, 0, 1, 0, 0);
            Fill(100, 50, 20, 10, red)(r, g, o);
        };
    };
    const struct {
        const char* name;
        Content before, after;
        std::string submitted;
        int framebufferScale = 1;
    } cases[] = {
        {"a fill away from the glyphs", Fill(100, 50, 20, 10), Fill(100, 50, 20, 10, 201),
         kBackground + " | 100 50 20 10 x2"},
        {"a glyph in the row: its neighbours that reach the widened box", Glyph(176, 22, 0), Glyph(176, 22, 8),
         kBackground + " | 165 20 11 12 x2, 176 20 11 12 x2, 176 22 8 8 x2"},
        {"fills touching the widened box are kept, a pixel further are left out", neighbours(200), neighbours(201),
         kBackground + " | 100 50 20 10 x2, 122 50 4 4 x2, 94 50 4 4 x2, 100 62 4 4 x2"},
        {"zoomed twice the margin is half a unit", neighbours(200), neighbours(201), kBackground + " | 100 50 20 10 x2",
         2},
        {"of a turned quad only the half that reaches the box", turned(200), turned(201),
         kBackground + " | 85 35 20 40, 100 50 20 10 x2"},
    };
    for (const auto& c : cases) {
        BoxRenderer s;
        s.gl->framebufferWidth = 640 * c.framebufferScale;
        s.gl->framebufferHeight = 475 * c.framebufferScale;
        s.Frame(c.before);
        const std::string whole = SubmittedTriangles(*s.gl);
        s.Frame(c.after);
        ASSERT_NE(s.ShownBox(),
                  "0 0 " + std::to_string(640 * c.framebufferScale) + " " + std::to_string(475 * c.framebufferScale))
            << c.name;
        EXPECT_EQ(SubmittedTriangles(*s.gl), c.submitted) << c.name;
        // Drawn whole again, every triangle is submitted.
        s.renderer.RepaintWholeWindow();
        s.Frame(c.after);
        EXPECT_EQ(SubmittedTriangles(*s.gl), whole) << c.name;
    }
}
