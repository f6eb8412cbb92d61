// Screen tests: the application after Create, drawing into a recording device with a font and a button
// image of the program's sizes.
#pragma once

#include <gtest/gtest.h>

#include "app/core/Song.h"
#include "app/screen/Font.h"
#include "tests/fakes/AllocationCounter.h"
#include "tests/fakes/AppFixture.h"
#include "tests/fakes/RecordingGraphics.h"

struct Rgb {
    float r, g, b;
};
// The colours by their rule, worked out by hand.
namespace Paint {
constexpr Rgb Background{86, 60, 106};
constexpr Rgb HeaderBar{38, 38, 38};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb OrderHighlight{71, 53, 85};
constexpr Rgb Text{148, 144, 164};
constexpr Rgb DimText{128, 128, 128};
constexpr Rgb Status{171.6f, 37.2f, 104.4f};
constexpr Rgb BeatRow{113.84615f, 110.76923f, 126.15385f};
constexpr Rgb CursorBar{82, 72, 74};
constexpr Rgb Marks{143, 31, 87};
constexpr Rgb White{255, 255, 255};
}  // namespace Paint

inline bool SameColour(float r, float g, float b, const Rgb& expected) {
    auto near = [](float a, float e) { return a > e - 0.001f && a < e + 0.001f; };
    return near(r, expected.r) && near(g, expected.g) && near(b, expected.b);
}

class ScreenTest : public AppTest {
protected:
    GraphicsDevice& TestGraphics() override { return device; }

    void SetUp() override {
        AppTest::SetUp();
        // The images exist before the tracker is made and loads them in Create.
        device.AddImage(u"tilufont.png", 1056, 12);
        device.AddImage(u"tilu_font.png", 1248, 14);
        device.AddImage(u"button1.png", 32, 12);
        RunCreate();
    }

    // One frame's screen as the host draws it, after the drawing state is reset for the window, following the
    // meters' step of the Update before it.
    void Render() {
        app().StepMeters();
        app().ScreenPainter().ResetDrawState(640, 475);
        device.ops.clear();
        app().DrawScreen();
    }

    // The allocations made while the screen is drawn again into the device's recording, which is emptied
    // first and given room so that the recording itself does not allocate.
    long AllocationsOfADraw() {
        device.ops.clear();
        device.ops.reserve(4096);
        AllocationCounter counter;
        app().DrawScreen();
        return counter.count();
    }

    // True when a run with exactly this text starts at (x, y) in this colour.
    ::testing::AssertionResult HasText(std::u16string_view text, float x, float y, const Rgb& colour) const {
        auto runs = device.RunsAt(x, y);
        for (const auto& run : runs) {
            if (run.text != text) continue;
            if (SameColour(run.r, run.g, run.b, colour)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "text at " << x << "," << y << " has colour " << run.r << "," << run.g << "," << run.b;
        }
        auto failure = ::testing::AssertionFailure() << "no such text at " << x << "," << y << "; there is:";
        for (const auto& run : runs) failure << " \"" << EncodeUtf8(run.text) << "\"";
        return failure;
    }

    RecordingGraphics device;
};
