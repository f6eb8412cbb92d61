// One whole screen per iteration: into a recording device (the application's cost: strings, glyph
// lookups, drawing calls), through the real batching renderer over a GL layer that only counts, and through
// the renderer that keeps repeated frames back.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/TrackerApp.h"
#include "app/core/Song.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/DrawList.h"
#include "platform/GlPainter.h"
#include "platform/GlRenderer.h"
#include "platform/InputState.h"
#include "platform/PixelPainter.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

// A GL layer that draws nothing and counts the draw calls and the vertices they would draw.
class CountingGl : public GlCalls {
public:
    int drawCalls = 0;
    int vertices = 0;

    int ContextGeneration() override { return 1; }
    void WindowSize(int& w, int& h) override {
        w = 640;
        h = 475;
    }
    void FramebufferSize(int& w, int& h) override { WindowSize(w, h); }
    bool LoadImageData(const String& path, PixelImage& image) override {
        const bool font = path.ends_with(u"tilufont.png");
        const bool button = path.ends_with(u"button1.png");
        if (!font && !button) return false;
        image.width = font ? 1056 : 32;
        image.height = 12;
        image.depth = 4;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
        return true;
    }
    void Viewport(int, int, int, int) override {}
    void OrthoProjection(double, double, double, double) override {}
    void VertexArrays(const GlVertex*) override {}
    void Enable(GlCapability) override {}
    void Disable(GlCapability) override {}
    void BlendFunc(GlBlendFactor, GlBlendFactor) override {}
    void Scissor(int, int, int, int) override {}
    void ClearColor(float, float, float, float) override {}
    void Clear() override {}
    void DrawArrays(GlPrimitive, int, int count) override {
        ++drawCalls;
        vertices += count;
    }
    void DrawTriangleElements(int indexCount, const uint16_t*) override {
        ++drawCalls;
        vertices += indexCount / 6 * 4;
    }
    unsigned GenTexture() override { return 1; }
    void BindTexture(unsigned) override {}
    void DeleteTexture(unsigned) override {}
    void TextureParametersNearestClamp() override {}
    void TexImage2D(int, int, GlPixelFormat) override {}
    unsigned GetError() override { return 0; }
    void PixelStoreUnpackAlignment(int) override {}
    void TexSubImage2D(int, int, GlPixelFormat, const uint8_t*) override {}
};

// The devices a benchmarked tracker has besides its graphics: no sound, no input, no dialogs, no window.
struct QuietDevices {
    NullAudioDevice audio;
    InputState input;
    NoDialogs dialogs;
    NoHost host;
};

// The application after Create with a few notes on screen, playing, so the meters move.
std::unique_ptr<TrackerApp> StartApplication(GraphicsDevice& graphics, QuietDevices& quiet) {
    auto app = std::make_unique<TrackerApp>(Devices{graphics, quiet.audio, quiet.input, quiet.dialogs, quiet.host});
    app->Create();
    Tracker& tracker = app->State();
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        for (int row = 0; row < kRowsPerPattern; row += 4) {
            Column(tracker.song, ColumnKind::Note, channel)[static_cast<size_t>(row)] = u'q';
            Column(tracker.song, ColumnKind::Volume, channel)[static_cast<size_t>(row)] = u'7';
            Column(tracker.song, ColumnKind::Octave, channel)[static_cast<size_t>(row)] = u'1';
        }
    }
    tracker.editor.songName = u"benchmark song";
    tracker.transport.mode = TransportMode::Playing;
    return app;
}

void RenderScreenIntoRecordingDevice(benchmark::State& state) {
    RecordingGraphics device;
    device.AddImage(u"tilufont.png", 1056, 12);
    device.AddImage(u"button1.png", 32, 12);
    QuietDevices quiet;
    auto app = StartApplication(device, quiet);
    device.ops.reserve(4096);
    for (auto _ : state) {
        device.ops.clear();
        app->DrawScreen();
        benchmark::DoNotOptimize(device.ops.data());
    }
    state.counters["operations"] = static_cast<double>(device.ops.size());
}
BENCHMARK(RenderScreenIntoRecordingDevice);

void RenderScreenThroughBatchingRenderer(benchmark::State& state) {
    auto gl = std::make_shared<CountingGl>();
    GlRenderer renderer(gl);
    QuietDevices quiet;
    auto app = StartApplication(renderer, quiet);
    int frames = 0;
    for (auto _ : state) {
        app->Render();  // begins the frame, resets the drawing state to the window, draws the screen, ends it
        ++frames;
    }
    state.counters["drawCallsPerFrame"] = static_cast<double>(gl->drawCalls) / frames;
    state.counters["verticesPerFrame"] = static_cast<double>(gl->vertices) / frames;
}
BENCHMARK(RenderScreenThroughBatchingRenderer);

// A window for the in-memory painter that loads the same images and counts the pixels it is shown.
class CountingPixelWindow : public PixelWindow {
public:
    long pixelsShown = 0;
    void PictureSize(int& w, int& h) override {
        w = 640;
        h = 475;
    }
    bool LoadImageData(const String& path, PixelImage& image) override { return gl.LoadImageData(path, image); }
    void ShowBox(const uint32_t*, int, const PixelBox& box) override { pixelsShown += box.width * box.height; }
    CountingGl gl;
};

// A frame through the draw list and a painter. Arguments: the painter (0 in memory, 1 OpenGL over a layer
// that draws nothing), then 0 the same state every frame (all kept back after the first: the cost of recording
// and comparing), 1 the grid scrolling by a row every frame (every frame differs: recording, comparing and
// drawing; in memory the box that changed is painted).
void RenderScreenThroughPainter(benchmark::State& state) {
    auto gl = std::make_shared<CountingGl>();
    CountingPixelWindow window;
    std::unique_ptr<FramePainter> painter;
    if (state.range(0) == 0) {
        painter = std::make_unique<PixelPainter>(window);
    } else {
        painter = std::make_unique<GlPainter>(gl);
    }
    DrawListRecorder recorder(*painter);
    QuietDevices quiet;
    auto app = StartApplication(recorder, quiet);
    const bool scrolling = state.range(1) == 1;
    int frames = 0, drawn = 0;
    for (auto _ : state) {
        if (scrolling) app->State().transport.playRow = frames % 2;
        app->Render();
        ++frames;
        drawn += painter->FrameReachedWindow() ? 1 : 0;
    }
    state.counters["drawnPerFrame"] = static_cast<double>(drawn) / frames;
    state.counters["drawCallsPerFrame"] = static_cast<double>(gl->drawCalls) / frames;
    state.counters["pixelsShownPerFrame"] = static_cast<double>(window.pixelsShown) / frames;
    state.counters["items"] = static_cast<double>(recorder.List().items.size());
}
BENCHMARK(RenderScreenThroughPainter)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace
