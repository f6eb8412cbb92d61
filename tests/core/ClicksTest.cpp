#include <gtest/gtest.h>

#include "app/core/Clicks.h"
#include "tests/fakes/AppFixture.h"

using Clicks = AppTest;

struct ButtonCase {
    float x, y;
    bool clicked;
    int expected;
};
constexpr ButtonCase kPlayButtonCases[] = {
    {517, 321, true, 1},   // just inside
    {516, 330, true, 0},   // on the left bound
    {570, 330, true, 0},   // on the right bound
    {530, 320, true, 0},   // on the top bound (y + 2)
    {530, 336, true, 0},   // on the bottom bound (y + 18)
    {517, 321, false, 0},  // no left-button hit
};

TEST_F(Clicks, ButtonClickedTestsTheStrictInteriorOfItsRectangle) {
    for (const auto& c : kPlayButtonCases) {
        input.Reset();
        input.PointerMoved(c.x, c.y);
        if (c.clicked) input.KeyPress(KeyCode::kLeftButton);
        EXPECT_EQ(ButtonClicked(input, Point{516, 318}), c.expected == 1) << c.x << "," << c.y;
    }
}

TEST_F(Clicks, ButtonClickedIgnoresOtherMouseButtons) {
    input.PointerMoved(517, 321);
    input.KeyPress(KeyCode::kRightButton);
    EXPECT_FALSE(ButtonClicked(input, Point{516, 318}));
}

struct SpinnerCase {
    float x;  // click x, or < 0 for no click
    int value, min, max;
    int expected;
};
constexpr SpinnerCase kSpinnerCases[] = {
    {480, 4, 1, 16, 3},                        // decrement half
    {495, 4, 1, 16, 5},                        // increment half
    {489, 4, 1, 16, 4},                        // x + 16 hits neither half
    {480, 1, 1, 16, 1},                        // at the minimum
    {495, 16, 1, 16, 16},                      // at the maximum
    {-1, 20, 1, 16, 16},                       // out of range, clamped without a click
    {-1, 0, 1, 7, 1},     {473, 4, 1, 16, 4},  // the left bound itself
    {505, 4, 1, 16, 4},                        // the right bound itself
};

TEST_F(Clicks, SpinnerStepsByOneAndAlwaysClamps) {
    for (const auto& c : kSpinnerCases) {
        input.Reset();
        if (c.x >= 0) {
            input.PointerMoved(c.x, 380);
            input.KeyPress(KeyCode::kLeftButton);
        }
        EXPECT_EQ(Spinner(input, Point{473, 372}, c.value, c.min, c.max), c.expected) << c.x << " value " << c.value;
    }
}

TEST_F(Clicks, SpinnerHalvesSpanTwoToFourteenPixelsBelowItsTop) {
    for (float y : {374.0f, 386.0f}) {  // y + 2 and y + 14 are outside
        input.Reset();
        input.PointerMoved(480, y);
        input.KeyPress(KeyCode::kLeftButton);
        EXPECT_EQ(Spinner(input, Point{473, 372}, 4, 1, 16), 4) << y;
    }
}
