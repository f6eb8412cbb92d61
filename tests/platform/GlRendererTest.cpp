/*
 * Tests GlRenderer against RecordingGl, a fake GL layer that records calls as strings, submitted
 * draws with their vertices, texture uploads and deleted textures. Tests give it image files, a
 * framebuffer size, error codes and a context generation. Most tests wrap their drawing in
 * BeginFrame and EndFrame and call gl->forget() in between, so the checks see only what the
 * drawing itself caused. They cover batching and flushing, colour packing, vertex corners and
 * transforms, projection, blending and scissors, texture upload and its power-of-two retry,
 * textures remade per context, skipped transparent parts, blending turned off for opaque batches,
 * and a whole-window fill turned into a clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/GlRenderer.h"
#include "tests/fakes/RecordingGl.h"
#include "tests/platform/ScreenLikeFrame.h"

namespace {

// Every byte of the width × height × depth pixels gets `value`; width is cast to size_t first so
// the product is not computed in int.
PixelImage SolidImage(int width, int height, int depth, uint8_t value = 255) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.depth = depth;
    image.pixels.assign(static_cast<size_t>(width) * height * depth, value);
    return image;
}

// Each TEST_F gets its own fake and renderer. The renderer uses default options, which the last
// tests show skip transparent parts. The two files are opaque RGBA images, 96 × 12 and 8 × 8, and
// are only loaded by tests that need them.
class GlRendererTest : public ::testing::Test {
protected:
    // gl is declared before renderer, so it is built first and renderer(gl) receives a live fake.
    GlRendererTest() : gl(std::make_shared<RecordingGl>()), renderer(gl) {
        gl->files[u"glyphs.png"] = SolidImage(96, 12, 4);
        gl->files[u"other.png"] = SolidImage(8, 8, 4);
    }

    std::shared_ptr<RecordingGl> gl;
    GlRenderer renderer;
};

// The draws one frame produces, as "call count" plus "+tex" when textured.
std::vector<std::string> DrawSummary(const RecordingGl& gl) {
    std::vector<std::string> summary;
    for (const auto& draw : gl.draws) {
        // For example "elements 1536 +tex" is one indexed, textured draw of 1536 indices.
        summary.push_back(draw.call + " " + std::to_string(draw.count) + (draw.textured ? " +tex" : ""));
    }
    return summary;
}

}  // namespace

// A named drawing step and the draw summaries its frame must give, in order.
struct FlushCase {
    const char* name;
    std::function<void(GlRenderer&, Surface& glyphs, Surface& other)> draw;
    std::vector<std::string> draws;
};

// A batch holds 256 quads of 6 indices, 1536 in all. 300 rectangles therefore flush once when
// full, and the other 44 (44 × 6 = 264) flush at frame end.
TEST_F(GlRendererTest, BatchesQuadsAndFlushesOnTextureChangeFullBatchClearAndFrameEnd) {
    // n 1 × 1 fills side by side at x = 0 to n − 1, all untextured, so only the batch size can
    // split them.
    auto rects = [](GlRenderer& r, int n) {
        for (int i = 0; i < n; ++i) r.FillRect(static_cast<float>(i), 0, 1, 1);
    };
    const std::vector<FlushCase> cases = {
        {"300 rectangles: 256 quads, then 44",
         [&](auto& r, auto&, auto&) { rects(r, 300); },
         {"elements 1536", "elements 264"}},
        {"256 rectangles fill the batch exactly", [&](auto& r, auto&, auto&) { rects(r, 256); }, {"elements 1536"}},
        {"257 rectangles", [&](auto& r, auto&, auto&) { rects(r, 257); }, {"elements 1536", "elements 6"}},
        {"rectangle, glyph, rectangle",
         [&](auto& r, auto& glyphs, auto&) {
             r.FillRect(0, 0, 5, 5);
             r.DrawSurfacePart(glyphs, 10, 0, 11, 0, 1, 12);
             r.FillRect(0, 0, 5, 5);
         },
         {"elements 6", "elements 6 +tex", "elements 6"}},
        {"consecutive glyphs of one image share a draw",
         [&](auto& r, auto& glyphs, auto&) {
             // One image and no other state change: 40 × 6 = 240 indices in a single textured
             // draw.
             for (int i = 0; i < 40; ++i) r.DrawSurfacePart(glyphs, static_cast<float>(i), 0, 1, 0, 1, 12);
         },
         {"elements 240 +tex"}},
        {"another image starts another draw",
         [&](auto& r, auto& glyphs, auto& other) {
             // Switching to `other` flushes the glyphs' quad. The two `other` quads then share one
             // draw of 12.
             r.DrawSurface(glyphs, 0, 0);
             r.DrawSurface(other, 0, 0);
             r.DrawSurface(other, 9, 0);
         },
         {"elements 6 +tex", "elements 12 +tex"}},
        {"colour changes travel in the vertices and do not flush",
         [&](auto& r, auto&, auto&) {
             // Two quads of different colour and alpha still give one draw of 12 indices, because
             // the colour is written into each vertex.
             r.SetColor(255, 0, 0);
             r.FillRect(0, 0, 1, 1);
             r.SetAlpha(0.5f);
             r.SetColor(0, 255, 0);
             r.FillRect(0, 0, 1, 1);
         },
         {"elements 12"}},
        {"clear discards what was queued",
         [&](auto& r, auto&, auto&) {
             // The 3 queued rectangles are never drawn; only the 1 queued after the clear is.
             rects(r, 3);
             r.ClearScreen(0, 0, 0);
             rects(r, 1);
         },
         {"elements 6"}},
        {"blend and scissor changes flush first",
         [&](auto& r, auto&, auto&) {
             // SetBlend and SetScissor each flush first: 2 quads (12), then 1, then 1.
             rects(r, 2);
             r.SetBlend(1);
             rects(r, 1);
             r.SetScissor(0, 0, 10, 10);
             rects(r, 1);
         },
         {"elements 12", "elements 6", "elements 6"}},
        {"an empty frame draws nothing", [](auto&, auto&, auto&) {}, {}},
    };
    // Both surfaces are loaded once and reused by every case.
    auto glyphs = renderer.LoadSurface(u"glyphs.png");
    auto other = renderer.LoadSurface(u"other.png");
    ASSERT_TRUE(glyphs && other);
    for (const auto& c : cases) {
        renderer.BeginFrame();
        // forget after BeginFrame drops the previous case's draws, so each summary holds only this
        // case.
        gl->forget();
        c.draw(renderer, *glyphs, *other);
        renderer.EndFrame();
        EXPECT_EQ(DrawSummary(*gl), c.draws) << c.name;
        // After EndFrame nothing is left queued, even in the case that filled the batch exactly.
        EXPECT_EQ(renderer.QueuedVertices(), 0) << c.name;
    }
}

// Quad k uses vertices 4k to 4k+3 as triangles (4k, 4k+1, 4k+2) and (4k, 4k+2, 4k+3). The last
// index, 1023 = 4 × 256 − 1, matches the 256-quad batch.
TEST_F(GlRendererTest, QuadIndicesMakeTwoTrianglesPerQuadInCornerOrder) {
    const auto& indices = QuadIndices();
    const std::vector<uint16_t> firstTwo(indices.begin(), indices.begin() + 12);
    EXPECT_EQ(firstTwo, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(indices[kQuadIndexCount - 1], 1023);
}

struct ColourCase {
    float r, g, b, alpha;
    PackedColour bytes;
};
// Worked values: 171.6 → 171; 255 × 0.5 = 127.5 → 127; 79 + 70 = 149, 95 − 70 = 25, 151 − 70 = 81;
// alpha 1 → 255; 300 → 255 and −5 → 0.
constexpr ColourCase kColourCases[] = {
    {171.6f, 255, 0, 1, {171, 255, 0, 255}},      // truncated, not rounded
    {255, 255, 255, 0.5f, {127, 127, 127, 127}},  // premultiplied by alpha
    {148, 144, 164, 1, {148, 144, 164, 255}},
    {79 + 70.0f, 95 - 70.0f, 151 - 70.0f, 1, {149, 25, 81, 255}},
    {0, 0, 0, 0, {0, 0, 0, 0}},
    {300, -5, 255, 1, {255, 0, 255, 255}},  // outside 0..255: clamped into a byte
};

// Each case checks PackColour directly and then the colour bytes of every vertex one fill submits
// with the same alpha and colour.
TEST_F(GlRendererTest, PacksPremultipliedTruncatedColourBytesIntoEveryVertex) {
    for (const auto& c : kColourCases) {
        EXPECT_EQ(PackColour(c.r, c.g, c.b, c.alpha), c.bytes) << c.r << "," << c.g << "," << c.b << " a " << c.alpha;

        renderer.BeginFrame();
        gl->forget();
        renderer.SetAlpha(c.alpha);
        renderer.SetColor(c.r, c.g, c.b);
        renderer.FillRect(0, 0, 4, 4);
        renderer.EndFrame();
        ASSERT_EQ(gl->draws.size(), 1u);
        for (const auto& vertex : gl->draws[0].vertices) {
            EXPECT_EQ(PackedColour({vertex.colour[0], vertex.colour[1], vertex.colour[2], vertex.colour[3]}), c.bytes);
        }
    }
}

// Vertex 3 is the last corner of the first quad and vertex 4 the first of the second. They share
// one draw yet keep red and blue, the colours set when each was queued.
TEST_F(GlRendererTest, QueuedVerticesKeepTheColourTheyWereDrawnWith) {
    renderer.BeginFrame();
    renderer.SetColor(255, 0, 0);
    renderer.FillRect(0, 0, 1, 1);
    renderer.SetColor(0, 0, 255);
    renderer.FillRect(0, 0, 1, 1);
    renderer.EndFrame();
    ASSERT_EQ(gl->draws.size(), 1u);
    EXPECT_EQ(gl->draws[0].vertices[3].colour[0], 255);
    EXPECT_EQ(gl->draws[0].vertices[4].colour[0], 0);
    EXPECT_EQ(gl->draws[0].vertices[4].colour[2], 255);
}

// x + w = 407 + 16 = 423 and y + h = 348 − 70 = 278. The corners go top-left, top-right,
// bottom-right, bottom-left exactly at these values, with no half-pixel shift.
TEST_F(GlRendererTest, RectangleCornersRunClockwiseFromTheTopLeftWithoutOffset) {
    renderer.BeginFrame();
    renderer.FillRect(407, 348, 16, -70);  // a negative height extends upwards
    renderer.EndFrame();
    ASSERT_EQ(gl->draws.size(), 1u);
    const auto& v = gl->draws[0].vertices;
    const float expected[4][2] = {{407, 348}, {423, 348}, {423, 278}, {407, 278}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
    }
}

// Under the scale-2, offset (5, 6) transform, corner (1, 1) lands at (7, 8) and corner (2, 2) at
// (9, 10). After the identity, the second quad's vertices 4 and 6 keep their plain coordinates, x
// 1 and y 1 + 1 = 2.
TEST_F(GlRendererTest, TransformAppliesOnlyWhenNotIdentity) {
    renderer.BeginFrame();
    renderer.SetTransform(2, 0, 0, 2, 5, 6);
    renderer.FillRect(1, 1, 1, 1);
    renderer.SetTransform(1, 0, 0, 1, 0, 0);
    renderer.FillRect(1, 1, 1, 1);
    renderer.EndFrame();
    const auto& v = gl->draws.at(0).vertices;
    EXPECT_EQ(v[0].x, 7);
    EXPECT_EQ(v[0].y, 8);
    EXPECT_EQ(v[2].x, 9);
    EXPECT_EQ(v[2].y, 10);
    EXPECT_EQ(v[4].x, 1);
    EXPECT_EQ(v[6].y, 2);
}

// The viewport covers the 1280 × 950 framebuffer but the projection spans 640 × 475 units with y
// downward, so each unit is two pixels here. Each frame also starts with blending on and texturing
// off.
TEST_F(GlRendererTest, BeginFrameSetsAPixelProjectionAndAlphaBlending) {
    gl->framebufferWidth = 1280;
    gl->framebufferHeight = 950;
    renderer.BeginFrame();
    const std::vector<std::string> expected = {"viewport 0 0 1280 950",
                                               "ortho 0 640 475 0",
                                               "vertexArrays",
                                               "enable Blend",
                                               "blendFunc One OneMinusSourceAlpha",
                                               "disable Texture2D"};
    EXPECT_EQ(gl->calls, expected);
}

// Bytes are divided by 255: 51 → 0.2.
TEST_F(GlRendererTest, ClearSetsTheColourOnAZeroToOneScale) {
    renderer.ClearScreen(255, 0, 51);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"clearColor 1.000000 0.000000 0.200000 1.000000", "clear"}));
}

// Only mode 1 gives One One; 0, 7 and any other value give One, OneMinusSourceAlpha, which suits
// the premultiplied colours.
TEST_F(GlRendererTest, BlendModeOneIsAdditiveAndAnyOtherIsAlphaBlending) {
    renderer.SetBlend(1);
    renderer.SetBlend(0);
    renderer.SetBlend(7);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"blendFunc One One", "blendFunc One OneMinusSourceAlpha",
                                                   "blendFunc One OneMinusSourceAlpha"}));
}

// The GL box's y counts from the bottom: 475 − 20 − 50 = 405.
TEST_F(GlRendererTest, WholeWindowScissorTurnsTheTestOffAndOthersCountFromTheBottom) {
    renderer.SetScissor(0, 0, 640, 475);
    renderer.SetScissor(10, 20, 100, 50);
    EXPECT_EQ(gl->calls,
              (std::vector<std::string>{"disable ScissorTest", "enable ScissorTest", "scissor 10 405 100 50"}));
}

// GL format numbers equal the image depth. Each load makes a new texture, so `texture` counts the
// name the fake hands out, starting at 1. The texture is defined at its size first; its pixels
// then go in through texSubImage2D with row alignment 1.
TEST_F(GlRendererTest, UploadsInTheFilesOwnFormatWithNearestFilteringAndPremultipliedAlpha) {
    // The format number is the bytes per pixel: 1 luminance, 2 luminance + alpha, 3 RGB, 4 RGBA.
    unsigned texture = 0;
    for (int depth = 1; depth <= 4; ++depth) {
        gl->files[u"image.png"] = SolidImage(3, 2, depth, 200);
        gl->forget();
        auto surface = renderer.LoadSurface(u"image.png");
        ASSERT_TRUE(surface) << depth;
        EXPECT_EQ(surface->width, 3);
        EXPECT_EQ(surface->height, 2);
        const std::string format = std::to_string(depth);
        const std::vector<std::string> expected = {"genTexture",
                                                   "bindTexture " + std::to_string(++texture),
                                                   "textureParametersNearestClamp",
                                                   "texImage2D 3 2 " + format,
                                                   "unpackAlignment 1",
                                                   "texSubImage2D 3 2 " + format};
        EXPECT_EQ(gl->calls, expected) << depth;
    }

    // Colour bytes are multiplied by alpha / 255 and rounded down; opaque and alpha-less pixels stay.
    PixelImage rgba = SolidImage(2, 1, 4);
    // Worked: 200 × 128 / 255 = 100.4 → 100, 100 → 50, 50 → 25. The alpha-255 texel stays as it
    // is.
    rgba.pixels = {200, 100, 50, 128, 10, 20, 30, 255};
    PixelImage greyAlpha = SolidImage(2, 1, 2);
    // Grey 200 under alpha 128 becomes 100; grey 77 under alpha 0 becomes 0.
    greyAlpha.pixels = {200, 128, 77, 0};
    PixelImage rgb = SolidImage(1, 1, 3);
    rgb.pixels = {200, 100, 50};
    gl->files[u"rgba.png"] = rgba;
    gl->files[u"ga.png"] = greyAlpha;
    gl->files[u"rgb.png"] = rgb;
    gl->forget();
    ASSERT_TRUE(renderer.LoadSurface(u"rgba.png"));
    ASSERT_TRUE(renderer.LoadSurface(u"ga.png"));
    ASSERT_TRUE(renderer.LoadSurface(u"rgb.png"));
    ASSERT_EQ(gl->uploads.size(), 3u);
    EXPECT_EQ(gl->uploads[0].pixels, (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
    EXPECT_EQ(gl->uploads[1].pixels, (std::vector<uint8_t>{100, 128, 0, 0}));
    EXPECT_EQ(gl->uploads[2].pixels, (std::vector<uint8_t>{200, 100, 50}));
}

// A 100 × 50 definition refused once is made again at 128 × 64, and the image goes into its corner
// at 100 × 50.
TEST_F(GlRendererTest, RefusedTextureSizeIsRetriedAtPowersOfTwoAndSampledInItsCorner) {
    gl->files[u"odd.png"] = SolidImage(100, 50, 4);
    gl->errors = {0x0501};  // the first definition fails
    gl->forget();
    auto surface = renderer.LoadSurface(u"odd.png");
    ASSERT_TRUE(surface);
    EXPECT_EQ(gl->count("texImage2D"), 2);
    EXPECT_NE(std::find(gl->calls.begin(), gl->calls.end(), "texImage2D 128 64 4"), gl->calls.end());
    EXPECT_NE(std::find(gl->calls.begin(), gl->calls.end(), "texSubImage2D 100 50 4"), gl->calls.end());

    // The texture is larger than the image, so texture coordinates are scaled by 128 and 64: the
    // whole image reaches u 100/128, v 50/64. The part at (50, 25) sized 25 runs from 50/128,
    // 25/64 to 75/128, 50/64. The quad's position still uses the image's 100 × 50.
    renderer.BeginFrame();
    gl->forget();
    renderer.DrawSurface(*surface, 0, 0);
    renderer.DrawSurfacePart(*surface, 0, 0, 50, 25, 25, 25);
    renderer.EndFrame();
    ASSERT_EQ(gl->draws.size(), 1u);
    const auto& v = gl->draws[0].vertices;
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[2].u, 100.0f / 128);
    EXPECT_FLOAT_EQ(v[2].v, 50.0f / 64);
    EXPECT_FLOAT_EQ(v[4].u, 50.0f / 128);
    EXPECT_FLOAT_EQ(v[4].v, 25.0f / 64);
    EXPECT_FLOAT_EQ(v[6].u, 75.0f / 128);
    EXPECT_FLOAT_EQ(v[6].v, 50.0f / 64);
    EXPECT_EQ(v[2].x, 100);
    EXPECT_EQ(v[2].y, 50);
}

TEST(NextPowerOfTwo, RoundsUpToThePowerAtOrAbove) {
    // Sizes at a power stay put, the rest round up (1056 → 2048), and 0 gives 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {50, 64}, {64, 64}, {100, 128}, {1056, 2048}, {0, 1}};
    for (auto [size, power] : cases) EXPECT_EQ(NextPowerOfTwo(size), power) << size;
}

TEST_F(GlRendererTest, TexturesAreMadeAgainForALaterContextAndOnlyOncePerContext) {
    // With generation 0, LoadSurface still returns a surface but makes no texture.
    gl->generation = 0;  // no context yet: nothing is uploaded
    auto surface = renderer.LoadSurface(u"other.png");
    ASSERT_TRUE(surface);
    EXPECT_EQ(gl->count("genTexture"), 0);

    auto drawFrame = [&] {
        renderer.BeginFrame();
        renderer.DrawSurface(*surface, 0, 0);
        renderer.EndFrame();
        renderer.BeginFrame();
        renderer.DrawSurface(*surface, 0, 0);
        renderer.EndFrame();
    };
    gl->generation = 1;
    // The texture is made on first use in generation 1 and reused after, so there is one upload
    // and one bind per frame.
    drawFrame();
    EXPECT_EQ(gl->count("genTexture"), 1);
    EXPECT_EQ(gl->count("texSubImage2D"), 1);
    EXPECT_EQ(gl->count("bindTexture"), 2);

    // A new generation makes the texture again, once, and the old context's texture is left alone.
    gl->generation = 2;  // a new window and context
    gl->forget();
    drawFrame();
    EXPECT_EQ(gl->count("genTexture"), 1);
    EXPECT_EQ(gl->count("texSubImage2D"), 1);
    EXPECT_TRUE(gl->deleted.empty()) << "a texture of a lost context is not deleted";

    gl->forget();
    // Dropping the surface deletes only the texture of the current context, the second name the
    // fake gave.
    surface.reset();  // the texture of the current context goes with its surface
    EXPECT_EQ(gl->deleted, (std::vector<unsigned>{2}));
}

TEST_F(GlRendererTest, MissingOrMalformedImagesGiveNoSurface) {
    // A pixel vector shorter than width × height × depth (10 < 64) and a depth outside 1 to 4 are
    // refused, as is a file the fake lacks.
    PixelImage truncated = SolidImage(4, 4, 4);
    truncated.pixels.resize(10);
    PixelImage fiveChannels = SolidImage(1, 1, 4);
    fiveChannels.depth = 5;
    gl->files[u"truncated.png"] = truncated;
    gl->files[u"five.png"] = fiveChannels;
    EXPECT_EQ(renderer.LoadSurface(u"missing.png"), nullptr);
    EXPECT_EQ(renderer.LoadSurface(u"truncated.png"), nullptr);
    EXPECT_EQ(renderer.LoadSurface(u"five.png"), nullptr);
}

namespace {

// A 4 × 2 RGBA image whose columns 1 and 2 are fully transparent; column 3 has one texel of alpha 1.
PixelImage ColumnsImage() {
    // Column 0 stays opaque. Columns 1 to 3 are set to alpha 0, and the byte at (1 × 4 + 3) × 4 +
    // 3 is then the alpha of texel (3, 1), set to 1.
    PixelImage image = SolidImage(4, 2, 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 1; x < 4; ++x) {
            uint8_t* texel = &image.pixels[static_cast<size_t>((y * 4 + x) * 4)];
            texel[0] = texel[1] = texel[2] = 200;  // colour under alpha 0 is premultiplied away
            texel[3] = 0;
        }
    }
    image.pixels[static_cast<size_t>((1 * 4 + 3) * 4 + 3)] = 1;
    return image;
}

int QuadsDrawn(const RecordingGl& gl) {
    int quads = 0;
    // Only indexed draws count, 6 indices per quad.
    for (const auto& draw : gl.draws) quads += draw.call == "elements" ? draw.count / 6 : 0;
    return quads;
}

}  // namespace

TEST_F(GlRendererTest, PartsWhoseTexelsAreAllTransparentMakeNoQuad) {
    gl->files[u"columns.png"] = ColumnsImage();
    PixelImage rgb = SolidImage(2, 1, 3, 0);  // no alpha: black texels are drawn
    gl->files[u"rgb.png"] = rgb;
    auto columns = renderer.LoadSurface(u"columns.png");
    auto opaque = renderer.LoadSurface(u"rgb.png");
    ASSERT_TRUE(columns && opaque);
    const struct {
        const char* name;
        Surface* surface;
        float srcX, srcW;
        int quads;
    } cases[] = {
        {"transparent columns 1 and 2", columns.get(), 1, 2, 0},
        {"one transparent column", columns.get(), 2, 1, 0},
        {"a column with an opaque texel", columns.get(), 0, 2, 1},
        {"a column with one texel of alpha 1", columns.get(), 2, 2, 1},
        {"a part between texels is drawn as asked", columns.get(), 1.5f, 1, 1},
        {"a part reaching outside the image", columns.get(), 2, 3, 1},
        {"an image without alpha", opaque.get(), 0, 1, 1},
    };
    for (const auto& c : cases) {
        renderer.BeginFrame();
        gl->forget();
        renderer.DrawSurfacePart(*c.surface, 10, 10, c.srcX, 0, c.srcW, 2);
        renderer.EndFrame();
        EXPECT_EQ(QuadsDrawn(*gl), c.quads) << c.name;
    }

    // A whole image of transparent texels draws nothing; the plain renderer draws every quad.
    PixelImage clear = SolidImage(3, 3, 2, 0);
    // A two-byte image of zeros has alpha 0 in every texel. The plain renderer, with skipInvisible
    // off, still draws both calls' quads; the default one draws neither.
    gl->files[u"clear.png"] = clear;
    auto invisible = renderer.LoadSurface(u"clear.png");
    GlRendererOptions plainOptions;
    plainOptions.skipInvisible = false;
    GlRenderer plain(gl, plainOptions);
    for (GlRenderer* r : {&renderer, &plain}) {
        r->BeginFrame();
        gl->forget();
        r->DrawSurface(*invisible, 0, 0);
        r->DrawSurfacePart(*columns, 0, 0, 1, 0, 2, 2);
        r->EndFrame();
        EXPECT_EQ(QuadsDrawn(*gl), r == &plain ? 2 : 0);
    }
}

// Blending is switched only around batches that need it: untextured, every vertex of alpha 1, alpha
// blending. Textured, translucent and additive batches blend.
TEST_F(GlRendererTest, OpaqueUntexturedBatchesAreDrawnWithoutBlending) {
    auto glyphs = renderer.LoadSurface(u"glyphs.png");
    ASSERT_TRUE(glyphs);
    renderer.BeginFrame();
    gl->forget();
    // Blending is turned off before this fill's draw because the batch is untextured and every
    // vertex has alpha 1. The glyph then turns it back on.
    renderer.FillRect(0, 0, 10, 10);  // opaque
    renderer.DrawSurfacePart(*glyphs, 0, 0, 0, 0, 1, 12);
    renderer.FillRect(0, 0, 10, 10);  // opaque again
    renderer.SetAlpha(0.5f);
    // The half-alpha fill joins the opaque one after the glyph, so that 12-index batch must blend
    // as a whole.
    renderer.FillRect(0, 0, 10, 10);  // same batch, now translucent
    renderer.SetBlend(1);
    renderer.SetAlpha(1);
    // SetBlend(1) flushes the 12-index batch. An additive batch keeps blending even with every
    // vertex opaque.
    renderer.FillRect(0, 0, 10, 10);  // opaque but additive
    renderer.SetBlend(0);
    renderer.FillRect(0, 0, 10, 10);
    renderer.EndFrame();
    std::vector<std::string> sequence;
    for (const auto& call : gl->calls) {
        const bool blending = call.find("Blend") != std::string::npos || call.rfind("blendFunc", 0) == 0;
        if (blending || call.rfind("elements", 0) == 0) sequence.push_back(call);
    }
    const std::vector<std::string> expected = {
        "disable Blend", "elements 6",        "enable Blend", "elements 6",
        "elements 12",   "blendFunc One One", "elements 6",   "blendFunc One OneMinusSourceAlpha",
        "disable Blend", "elements 6"};
    EXPECT_EQ(sequence, expected);

    // BeginFrame turns blending on again, so an opaque fill in a new frame turns it off once more.
    renderer.BeginFrame();  // every frame starts with blending on
    gl->forget();
    renderer.FillRect(0, 0, 10, 10);
    renderer.EndFrame();
    EXPECT_EQ(gl->count("disable Blend"), 1);
}

// An opaque whole-window fill under alpha blending sets every pixel to its colour: it becomes a clear, and
// what was queued before it is dropped. Anything else stays a quad.
TEST_F(GlRendererTest, AnOpaqueFillOfTheWholeWindowIsMadeAClear) {
    const struct {
        const char* name;
        std::function<void(GlRenderer&)> set;
        float x, y, w, h;
        bool clear;
    } cases[] = {
        {"opaque, whole window", [](GlRenderer&) {}, 0, 0, 640, 475, true},
        {"under a scissor, which the clear keeps too", [](GlRenderer& r) { r.SetScissor(10, 10, 20, 20); }, 0, 0, 640,
         475, true},
        {"translucent", [](GlRenderer& r) { r.SetAlpha(0.5f); }, 0, 0, 640, 475, false},
        {"additive", [](GlRenderer& r) { r.SetBlend(1); }, 0, 0, 640, 475, false},
        {"transformed", [](GlRenderer& r) { r.SetTransform(1, 0, 0, 1, 1, 0); }, 0, 0, 640, 475, false},
        {"one pixel short", [](GlRenderer&) {}, 0, 0, 640, 474, false},
        {"drawn from the other corner", [](GlRenderer&) {}, 640, 475, -640, -475, false},
    };
    for (const auto& c : cases) {
        // A fresh renderer per case keeps alpha, blend, transform and scissor from carrying into
        // the next case; all of them share the fake.
        GlRenderer r(gl);
        r.BeginFrame();
        // The colour is truncated before scaling: 86.7 → 86, and 86 / 255 = 0.337255, 60 / 255 =
        // 0.235294, 106 / 255 = 0.415686.
        r.SetColor(86.7f, 60, 106);
        c.set(r);
        r.FillRect(1, 1, 5, 5);  // queued before: dropped when the fill becomes a clear
        // The small fill is still queued, so forget does not drop it. In the clear cases it never
        // reaches GL; otherwise it is one of the two quads.
        gl->forget();
        r.FillRect(c.x, c.y, c.w, c.h);
        r.EndFrame();
        if (c.clear) {
            EXPECT_EQ(gl->calls, (std::vector<std::string>{"clearColor 0.337255 0.235294 0.415686 1.000000", "clear"}))
                << c.name;
        } else {
            EXPECT_EQ(QuadsDrawn(*gl), 2) << c.name;
            EXPECT_EQ(gl->count("clear"), 0) << c.name;
        }
    }
}
