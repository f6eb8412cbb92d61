#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/InputState.h"

class InputDevice : public ::testing::Test {
protected:
    InputState input;
};

TEST_F(InputDevice, CountsHitsUntilTheEndOfTheUpdate) {
    for (int i = 0; i < 3; ++i) {
        input.KeyPress(65);
        input.KeyRelease(65);
    }
    EXPECT_EQ(input.KeyHitCount(65), 3);
    EXPECT_FALSE(input.KeyIsDown(65));
    input.EndUpdate();
    EXPECT_EQ(input.KeyHitCount(65), 0);
}

TEST_F(InputDevice, AutoRepeatOfAHeldKeyIsNoNewHit) {
    input.KeyPress(KeyCode::kBackspace);
    input.KeyPress(KeyCode::kBackspace);
    input.KeyPress(KeyCode::kBackspace);
    EXPECT_EQ(input.KeyHitCount(KeyCode::kBackspace), 1);
    EXPECT_TRUE(input.KeyIsDown(KeyCode::kBackspace));
}

TEST_F(InputDevice, LeftButtonIsMirroredAt384) {
    input.PointerMoved(100.5f, 20);
    input.KeyPress(KeyCode::kLeftButton);
    EXPECT_EQ(input.ButtonHitCount(0), 1);
    EXPECT_EQ(input.KeyHitCount(1), 1);
    EXPECT_EQ(input.KeyHitCount(384), 1);
    EXPECT_TRUE(input.KeyIsDown(384));
    EXPECT_FLOAT_EQ(input.PointerX(), 100.5f);
    EXPECT_FLOAT_EQ(input.PointerY(), 20);
    input.KeyRelease(KeyCode::kLeftButton);
    EXPECT_FALSE(input.KeyIsDown(384));
    input.KeyPress(384);
    EXPECT_TRUE(input.KeyIsDown(1));
}

TEST_F(InputDevice, CodesOutsideTheRangeReadAsNothing) {
    for (int code : {0, 512, -1, 100000}) {
        input.KeyPress(code);
        input.KeyRelease(code);
        EXPECT_EQ(input.KeyHitCount(code), 0) << code;
        EXPECT_FALSE(input.KeyIsDown(code)) << code;
    }
    EXPECT_EQ(input.ButtonHitCount(-1), 0);
    EXPECT_EQ(input.ButtonHitCount(511), 0);
}

TEST_F(InputDevice, HitQueueHoldsThirtyThreeHits) {
    for (int code = 65; code < 65 + 40; ++code) input.KeyPress(code);
    int counted = 0;
    for (int code = 65; code < 65 + 40; ++code) counted += input.KeyHitCount(code);
    EXPECT_EQ(counted, 33);
    EXPECT_EQ(input.KeyHitCount(65 + 33), 0);
    EXPECT_TRUE(input.KeyIsDown(65 + 39));  // held, just not counted
    input.EndUpdate();
    for (int code = 65; code < 65 + 40; ++code) EXPECT_EQ(input.KeyHitCount(code), 0);
}

TEST_F(InputDevice, CharacterQueueHoldsThirtyTwoCharactersPerUpdate) {
    for (int c = 0; c < 40; ++c) input.TypedChar('a' + c % 26);
    int read = 0;
    while (input.NextTypedChar() != 0) ++read;
    EXPECT_EQ(read, 32);
    EXPECT_EQ(input.NextTypedChar(), 0);
    input.EndUpdate();
    EXPECT_EQ(input.NextTypedChar(), 0);
    input.TypedChar(0x1F600);  // characters beyond 16 bits are queued as they come
    EXPECT_EQ(input.NextTypedChar(), 0x1F600);
}

TEST_F(InputDevice, ResetEmptiesEverything) {
    input.KeyPress(65);
    input.TypedChar('a');
    input.PointerMoved(5, 6);
    input.Reset();
    EXPECT_FALSE(input.KeyIsDown(65));
    EXPECT_EQ(input.KeyHitCount(65), 0);
    EXPECT_EQ(input.NextTypedChar(), 0);
    EXPECT_EQ(input.PointerX(), 0);
}

// The close request only asks: the application's Update decides whether the program ends.
TEST_F(InputDevice, QuitCodesRequestTheCloseUntilTheUpdateEnds) {
    for (int code : {KeyCode::kCloseKey, KeyCode::kQuitCode}) {
        EXPECT_FALSE(input.CloseRequested());
        input.KeyPress(code);
        input.KeyRelease(code);
        EXPECT_TRUE(input.CloseRequested()) << code;
        input.EndUpdate();
        EXPECT_FALSE(input.CloseRequested()) << code;
    }
    input.KeyPress(KeyCode::kCloseKey);  // held: a second press asks again
    input.EndUpdate();
    input.KeyPress(KeyCode::kCloseKey);
    EXPECT_TRUE(input.CloseRequested());
    input.EndUpdate();
    for (int code = 65; code < 65 + kHitQueueLength; ++code) input.KeyPress(code);  // the hit queue is full
    input.KeyPress(KeyCode::kQuitCode);
    EXPECT_TRUE(input.CloseRequested());
}

// Ctrl and Shift are read at the hit: a chord released before the Update still counts as one, and a key hit
// before Ctrl went down carries no Ctrl.
TEST_F(InputDevice, HitsRememberTheModifiersHeldAtThem) {
    input.KeyPress(KeyCode::kZ);  // plain
    input.KeyRelease(KeyCode::kZ);
    input.KeyPress(KeyCode::kControl);
    input.KeyPress(KeyCode::kY);
    input.KeyRelease(KeyCode::kY);
    input.KeyPress(KeyCode::kShift);
    input.KeyPress(KeyCode::F(4));
    input.KeyRelease(KeyCode::kShift);
    input.KeyRelease(KeyCode::kControl);
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::kZ), 0);
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::kY), kControlHeld);
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::F(4)), kControlHeld | kShiftHeld);
    EXPECT_EQ(input.KeyHitModifiers(0), 0);
    EXPECT_EQ(input.KeyHitModifiers(kKeyCodeCount), 0);
    input.ClearHits(KeyCode::kY);
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::kY), 0);
    input.EndUpdate();
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::F(4)), 0);
    input.KeyRelease(KeyCode::F(4));
    input.KeyPress(KeyCode::F(4));
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::F(4)), 0);
}

// With Ctrl held, keys are commands: the characters they would type are not queued.
TEST_F(InputDevice, CharactersTypedWithControlHeldAreNotQueued) {
    input.TypedChar('a');
    input.KeyPress(KeyCode::kControl);
    input.TypedChar('z');
    input.TypedChar(KeyCode::kBackspace);
    input.KeyRelease(KeyCode::kControl);
    input.TypedChar('b');
    EXPECT_EQ(input.NextTypedChar(), 'a');
    EXPECT_EQ(input.NextTypedChar(), 'b');
    EXPECT_EQ(input.NextTypedChar(), 0);
    input.KeyPress(KeyCode::kShift);
    input.TypedChar('C');
    EXPECT_EQ(input.NextTypedChar(), 'C');  // Shift alone types
}

struct KeyCase {
    int glfwKey;
    int code;
    int typed;
};
constexpr KeyCase kKeyCases[] = {
    {GLFW_KEY_A, 65, 0},
    {GLFW_KEY_Z, 90, 0},
    {GLFW_KEY_0, 48, 0},
    {GLFW_KEY_SPACE, 32, 0},
    {GLFW_KEY_APOSTROPHE, 222, 0},
    {GLFW_KEY_COMMA, 188, 0},
    {GLFW_KEY_MINUS, 189, 0},
    {GLFW_KEY_PERIOD, 190, 0},
    {GLFW_KEY_SLASH, 191, 0},
    {GLFW_KEY_SEMICOLON, 186, 0},
    {GLFW_KEY_EQUAL, 187, 0},
    {GLFW_KEY_LEFT_BRACKET, 219, 0},
    {GLFW_KEY_BACKSLASH, 220, 0},
    {GLFW_KEY_RIGHT_BRACKET, 221, 0},
    {GLFW_KEY_GRAVE_ACCENT, 192, 0},
    {GLFW_KEY_ESCAPE, 27, 27},
    {GLFW_KEY_ENTER, 13, 13},
    {GLFW_KEY_TAB, 9, 9},
    {GLFW_KEY_BACKSPACE, 8, 8},
    {GLFW_KEY_INSERT, 45, 45 + 65536},
    {GLFW_KEY_DELETE, 46, 127},
    {GLFW_KEY_RIGHT, 39, 39 + 65536},
    {GLFW_KEY_LEFT, 37, 37 + 65536},
    {GLFW_KEY_DOWN, 40, 40 + 65536},
    {GLFW_KEY_UP, 38, 38 + 65536},
    {GLFW_KEY_PAGE_UP, 33, 33 + 65536},
    {GLFW_KEY_PAGE_DOWN, 34, 34 + 65536},
    {GLFW_KEY_HOME, 36, 36 + 65536},
    {GLFW_KEY_END, 35, 35 + 65536},
    {GLFW_KEY_F1, 112, 0},
    {GLFW_KEY_F12, 123, 0},
    {GLFW_KEY_KP_0, 96, 0},
    {GLFW_KEY_KP_9, 105, 0},
    {GLFW_KEY_KP_DECIMAL, 110, 0},
    {GLFW_KEY_KP_DIVIDE, 111, 0},
    {GLFW_KEY_KP_MULTIPLY, 106, 0},
    {GLFW_KEY_KP_SUBTRACT, 109, 0},
    {GLFW_KEY_KP_ADD, 107, 0},
    {GLFW_KEY_LEFT_SHIFT, 16, 0},
    {GLFW_KEY_RIGHT_SHIFT, 16, 0},
    {GLFW_KEY_LEFT_CONTROL, 17, 0},
    {GLFW_KEY_RIGHT_CONTROL, 17, 0},
    // Ignored keys.
    {GLFW_KEY_KP_ENTER, 0, 0},
    {GLFW_KEY_KP_EQUAL, 0, 0},
    {GLFW_KEY_LEFT_ALT, 18, 0},
    {GLFW_KEY_RIGHT_ALT, 18, 0},
    {GLFW_KEY_RIGHT_SUPER, 0, 0},
    {GLFW_KEY_MENU, 0, 0},
    {GLFW_KEY_CAPS_LOCK, 0, 0},
    {GLFW_KEY_PRINT_SCREEN, 0, 0},
    {GLFW_KEY_PAUSE, 0, 0},
    {GLFW_KEY_F13, 0, 0},
    {GLFW_KEY_F25, 0, 0},
    {GLFW_KEY_WORLD_1, 0, 0},
    {GLFW_KEY_UNKNOWN, 0, 0},
    {400, 0, 0},
};

TEST(GlfwKeyTable, MapsGlfwKeysToProgramCodesAndTypedCharacters) {
    for (const auto& c : kKeyCases) {
        EXPECT_EQ(ProgramKeyFromGlfw(c.glfwKey), c.code) << "GLFW key " << c.glfwKey;
        if (c.code != 0) {
            EXPECT_EQ(TypedCharOfKey(c.code), c.typed) << "GLFW key " << c.glfwKey;
        }
    }
}
