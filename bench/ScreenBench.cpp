// One whole screen per iteration: into a recording device (the application's cost: strings, glyph
// lookups, drawing calls), and through the real batching renderer over a GL layer that only counts.
#include <benchmark/benchmark.h>

#include "app/core/SharedState.h"
#include "app/core/SongModel.h"
#include "app/core/SoundEngine.h"
#include "app/screen/Font.h"
#include "app/screen/Screen.h"
#include "platform/GlRenderer.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

// A GL layer that draws nothing and counts the draw calls and the vertices they would draw.
class CountingGl : public NxGlCalls {
public:
    int drawCalls = 0;
    int vertices = 0;

    int contextGeneration() override { return 1; }
    void windowSize(int& w, int& h) override {
        w = 640;
        h = 475;
    }
    void framebufferSize(int& w, int& h) override { windowSize(w, h); }
    bool loadImageData(const String& path, PixelImage& image) override {
        const bool font = path.ends_with(u"tilufont.png");
        const bool button = path.ends_with(u"button1.png");
        if (!font && !button) return false;
        image.width = font ? 1056 : 32;
        image.height = 12;
        image.depth = 4;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
        return true;
    }
    void viewport(int, int, int, int) override {}
    void orthoProjection(double, double, double, double) override {}
    void vertexArrays(const GlVertex*) override {}
    void enable(GlCapability) override {}
    void disable(GlCapability) override {}
    void blendFunc(GlBlendFactor, GlBlendFactor) override {}
    void scissor(int, int, int, int) override {}
    void clearColor(float, float, float, float) override {}
    void clear() override {}
    void drawArrays(GlPrimitive, int, int count) override {
        ++drawCalls;
        vertices += count;
    }
    void drawTriangleElements(int indexCount, const uint16_t*) override {
        ++drawCalls;
        vertices += indexCount / 6 * 4;
    }
    unsigned genTexture() override { return 1; }
    void bindTexture(unsigned) override {}
    void deleteTexture(unsigned) override {}
    void textureParametersNearestClamp() override {}
    void texImage2D(int, int, GlPixelFormat) override {}
    unsigned getError() override { return 0; }
    void pixelStoreUnpackAlignment(int) override {}
    void texSubImage2D(int, int, GlPixelFormat, const uint8_t*) override {}
};

// The application after Create with a few notes on screen, playing, so the meters move.
void StartApplication(c_SoundEngine& engine) {
    ResetApplicationState();
    ResetGraphicsContext();
    SetFont(nullptr);
    engine.Create();
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        for (int row = 0; row < kRowsPerPattern; row += 4) {
            Column(ColumnKind::Note, channel)[static_cast<size_t>(row)] = u'q';
            Column(ColumnKind::Volume, channel)[static_cast<size_t>(row)] = u'7';
            Column(ColumnKind::Octave, channel)[static_cast<size_t>(row)] = u'1';
        }
    }
    songName = u"benchmark song";
    transportMode = TransportMode::Playing;
}

void RenderScreenIntoRecordingDevice(benchmark::State& state) {
    RecordingGraphics device;
    device.addImage(u"tilufont.png", 1056, 12);
    device.addImage(u"button1.png", 32, 12);
    SetGraphicsDevice(&device);
    c_SoundEngine engine;
    StartApplication(engine);
    device.ops.reserve(4096);
    for (auto _ : state) {
        device.ops.clear();
        RenderScreen();
        benchmark::DoNotOptimize(device.ops.data());
    }
    state.counters["operations"] = static_cast<double>(device.ops.size());
    SetGraphicsDevice(nullptr);
}
BENCHMARK(RenderScreenIntoRecordingDevice);

void RenderScreenThroughBatchingRenderer(benchmark::State& state) {
    auto gl = std::make_shared<CountingGl>();
    c_GlRenderer renderer(gl);
    SetGraphicsDevice(&renderer);
    c_SoundEngine engine;
    StartApplication(engine);
    int frames = 0;
    for (auto _ : state) {
        renderer.beginFrame();
        resetDrawState(640, 475);
        RenderScreen();
        renderer.endFrame();
        ++frames;
    }
    state.counters["drawCallsPerFrame"] = static_cast<double>(gl->drawCalls) / frames;
    state.counters["verticesPerFrame"] = static_cast<double>(gl->vertices) / frames;
    SetGraphicsDevice(nullptr);
}
BENCHMARK(RenderScreenThroughBatchingRenderer);

}  // namespace
