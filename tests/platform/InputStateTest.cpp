/*
 * Exercises InputState, which gathers key, button, pointer and character events between updates
 * and hands them to the application in slices, along with the mapping from GLFW keys to program
 * codes. Events arrive through KeyPress, KeyRelease, TypedChar and PointerMoved. Readers query
 * hits, held keys, modifiers and queued characters, step through slices with NextSlice, and
 * EndUpdate drops the update's hits. The tests fix the rules: unknown codes read as nothing,
 * auto-repeat is no new hit, the left button also shows at 384, Ctrl suppresses typed characters,
 * and a burst of input splits into slices in arrival order.
 */
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/InputState.h"
#include "tests/fakes/ScriptedInput.h"

class InputDevice : public ::testing::Test {
protected:
    // Each test gets a fresh InputState from the fixture.
    InputState input;
};

TEST_F(InputDevice, HitsLastUntilTheEndOfTheUpdate) {
    // A press and a release in one update still leave one hit; the held state follows the release
    // at once, while the hit lasts until EndUpdate.
    input.KeyPress(65);
    input.KeyRelease(65);
    EXPECT_EQ(input.KeyHitCount(65), 1);
    EXPECT_FALSE(input.KeyIsDown(65));
    input.EndUpdate();
    EXPECT_EQ(input.KeyHitCount(65), 0);
}

TEST_F(InputDevice, AutoRepeatOfAHeldKeyIsNoNewHit) {
    input.KeyPress(KeyCode::kBackspace);
    // Presses without a release between them count as one hit, so repeats add nothing.
    input.KeyPress(KeyCode::kBackspace);
    input.KeyPress(KeyCode::kBackspace);
    EXPECT_EQ(input.KeyHitCount(KeyCode::kBackspace), 1);
    EXPECT_TRUE(input.KeyIsDown(KeyCode::kBackspace));
}

TEST_F(InputDevice, LeftButtonIsMirroredAt384) {
    input.PointerMoved(100.5f, 20);
    // One press of kLeftButton reads as button 0, key 1 and mirror 384; the pointer keeps its
    // fraction.
    input.KeyPress(KeyCode::kLeftButton);
    EXPECT_EQ(input.ButtonHitCount(0), 1);
    EXPECT_EQ(input.KeyHitCount(1), 1);
    EXPECT_EQ(input.KeyHitCount(384), 1);
    EXPECT_TRUE(input.KeyIsDown(384));
    EXPECT_FLOAT_EQ(input.PointerX(), 100.5f);
    EXPECT_FLOAT_EQ(input.PointerY(), 20);
    input.KeyRelease(KeyCode::kLeftButton);
    EXPECT_FALSE(input.KeyIsDown(384));
    input.EndUpdate();
    // The mirror works both ways: pressing 384 shows code 1 as down.
    input.KeyPress(384);
    EXPECT_TRUE(input.KeyIsDown(1));
}

TEST_F(InputDevice, CodesOutsideTheRangeReadAsNothing) {
    // Zero, 512, a negative and a large code are each ignored on press and release.
    for (int code : {0, 512, -1, 100000}) {
        input.KeyPress(code);
        input.KeyRelease(code);
        EXPECT_EQ(input.KeyHitCount(code), 0) << code;
        EXPECT_FALSE(input.KeyIsDown(code)) << code;
    }
    EXPECT_EQ(input.ButtonHitCount(-1), 0);
    EXPECT_EQ(input.ButtonHitCount(511), 0);
}

TEST_F(InputDevice, CharactersBeyondSixteenBitsAreQueuedAsTheyCome) {
    // A code above 0xFFFF comes back whole; 0 means the queue is empty.
    input.TypedChar(0x1F600);
    EXPECT_EQ(input.NextTypedChar(), 0x1F600);
    EXPECT_EQ(input.NextTypedChar(), 0);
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
    // A held close key pressed again still asks, unlike an ordinary repeat, which is no new hit.
    input.KeyPress(KeyCode::kCloseKey);  // held: a second press asks again
    input.EndUpdate();
    input.KeyPress(KeyCode::kCloseKey);
    EXPECT_TRUE(input.CloseRequested());
    input.EndUpdate();
    // After a typed key, the close request waits: HasNewInput reports the pending slice, and
    // NextSlice moves to it.
    input.KeyPress('A');  // a close after a typed key comes in the key's next slice
    input.KeyPress(KeyCode::kQuitCode);
    EXPECT_FALSE(input.CloseRequested());
    EXPECT_TRUE(input.HasNewInput());
    EXPECT_TRUE(input.NextSlice());
    EXPECT_TRUE(input.CloseRequested());
}

// Ctrl and Shift are read at the hit: a chord released before the Update still counts as one, and a key hit
// before Ctrl went down carries no Ctrl.
TEST_F(InputDevice, HitsRememberTheModifiersHeldAtThem) {
    // Z is hit plain, Y with Ctrl down, and F4 with Ctrl and Shift; both modifiers are released
    // before anything is read.
    input.KeyPress(KeyCode::kZ);  // plain
    input.KeyRelease(KeyCode::kZ);
    input.KeyPress(KeyCode::kControl);
    input.KeyPress(KeyCode::kY);
    input.KeyRelease(KeyCode::kY);
    input.KeyPress(KeyCode::kShift);
    input.KeyPress(KeyCode::F(4));
    input.KeyRelease(KeyCode::kShift);
    input.KeyRelease(KeyCode::kControl);
    std::map<int, int> modifiers;  // of each key hit, over the Update's slices
    // The hits may be spread over several slices, so the first is read before NextSlice is called,
    // and each later one after it.
    do {
        for (int code : {KeyCode::kZ, KeyCode::kY, KeyCode::F(4)}) {
            if (input.KeyHitCount(code) != 0) modifiers[code] = input.KeyHitModifiers(code);
        }
        // Codes outside the range report no modifiers.
        EXPECT_EQ(input.KeyHitModifiers(0), 0);
        EXPECT_EQ(input.KeyHitModifiers(kKeyCodeCount), 0);
    } while (input.NextSlice());
    EXPECT_EQ(modifiers,
              (std::map<int, int>{
                  {KeyCode::kZ, 0}, {KeyCode::kY, kControlHeld}, {KeyCode::F(4), kControlHeld | kShiftHeld}}));
    EXPECT_FALSE(input.KeyIsDown(KeyCode::kControl));
    input.KeyPress(KeyCode::kY);
    // ClearHits drops the pending hit of that key alone.
    input.ClearHits(KeyCode::kY);
    EXPECT_EQ(input.KeyHitCount(KeyCode::kY), 0);
    input.EndUpdate();
    // Ctrl and Shift are up by now, so this new F4 hit carries no modifier.
    input.KeyRelease(KeyCode::F(4));
    input.KeyPress(KeyCode::F(4));
    EXPECT_EQ(input.KeyHitModifiers(KeyCode::F(4)), 0);
}

// With Ctrl held, keys are commands: the characters they would type are not queued.
TEST_F(InputDevice, CharactersTypedWithControlHeldAreNotQueued) {
    // 'a' is typed before Ctrl; 'z' and backspace with Ctrl held are dropped; 'b' after the
    // release and 'C' with Shift are kept, giving "abC".
    input.TypedChar('a');
    input.KeyPress(KeyCode::kControl);
    input.TypedChar('z');
    input.TypedChar(KeyCode::kBackspace);
    input.KeyRelease(KeyCode::kControl);
    input.TypedChar('b');
    input.KeyPress(KeyCode::kShift);
    input.TypedChar('C');  // Shift alone types
    std::u16string typed = {};
    do {
        while (int c = input.NextTypedChar()) typed.push_back(static_cast<char16_t>(c));
    } while (input.NextSlice());
    EXPECT_EQ(typed, u"abC");
}

// What one slice of the input holds, as the application reads it.
struct Slice {
    // A key hit twice in a slice appears twice.
    std::vector<int> hits = {};  // each hit key once per hit, by code
    std::u16string typed = {};
    float pointerX = 0;
    // Defaulted comparison for EXPECT_EQ; the stream operator below prints a Slice when a
    // comparison fails.
    bool operator==(const Slice&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Slice& slice) {
    out << "{hits";
    for (int code : slice.hits) out << ' ' << code;
    out << ", typed \"";
    for (char16_t c : slice.typed) out << static_cast<char>(c);
    return out << "\", x " << slice.pointerX << '}';
}

// Reads the Update's slices one after the other, as TrackerApp::Update does.
std::vector<Slice> ReadSlices(InputState& input) {
    std::vector<Slice> slices;
    do {
        Slice slice;
        // Code 0 and the mirror are skipped, so a left click is listed once, under kLeftButton.
        for (int code = 1; code < kKeyCodeCount; ++code) {
            if (code == KeyCode::kLeftButtonMirror) continue;
            for (int n = input.KeyHitCount(code); n > 0; --n) slice.hits.push_back(code);
        }
        while (int c = input.NextTypedChar()) slice.typed.push_back(static_cast<char16_t>(c));
        slice.pointerX = input.PointerX();
        slices.push_back(slice);
    } while (input.NextSlice());
    return slices;
}

// However much comes in before an Update (a stall, a burst of typing), every hit and every character is read
// once, in the order it came, and each with the pointer and the keys held as they were at that moment.
TEST_F(InputDevice, ABurstOfInputComesInSlicesInTheOrderItWasTyped) {
    using enum Ev;
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<Slice> slices;
    };
    // In "a key after a character waits for it", Q comes with q, then Down gets a slice of its
    // own, then W with w. In the click case, each slice takes the pointer as it was at its press,
    // 10 and then 30, and a last slice with no hits keeps 40. A held key's repeat presses make no
    // hit, but each of their characters gets its own slice.
    const Case cases[] = {
        {"one key and its character", {{Press, 'Q'}, {Char, 'q'}, {Release, 'Q'}}, {{{'Q'}, u"q"}}},
        {"four notes typed in a stall",
         {{Press, 'Q'},
          {Char, 'q'},
          {Release, 'Q'},
          {Press, 'W'},
          {Char, 'w'},
          {Release, 'W'},
          {Press, 'E'},
          {Char, 'e'},
          {Press, 'R'},
          {Char, 'r'},
          {Release, 'E'},
          {Release, 'R'}},
         {{{'Q'}, u"q"}, {{'W'}, u"w"}, {{'E'}, u"e"}, {{'R'}, u"r"}}},
        {"a key after a character waits for it",
         {{Press, 'Q'}, {Char, 'q'}, {Press, KeyCode::kDown}, {Release, KeyCode::kDown}, {Press, 'W'}, {Char, 'w'}},
         {{{'Q'}, u"q"}, {{KeyCode::kDown}}, {{'W'}, u"w"}}},
        {"the same key three times",
         {{Press, 'Z'}, {Release, 'Z'}, {Press, 'Z'}, {Release, 'Z'}, {Press, 'Z'}},
         {{{'Z'}}, {{'Z'}}, {{'Z'}}}},
        {"characters without keys", {{Char, 'h'}, {Char, 'e'}, {Char, 'y'}}, {{{}, u"h"}, {{}, u"e"}, {{}, u"y"}}},
        {"clicks where the pointer was at each",
         {{Move, 10},
          {Press, KeyCode::kLeftButton},
          {Release, KeyCode::kLeftButton},
          {Move, 20},
          {Move, 30},
          {Press, KeyCode::kLeftButton},
          {Move, 40}},
         {{{KeyCode::kLeftButton}, u"", 10}, {{KeyCode::kLeftButton}, u"", 30}, {{}, u"", 40}}},
        {"a held key's repeats are characters",
         {{Press, 'A'}, {Char, 'a'}, {Press, 'A'}, {Char, 'a'}, {Char, 'a'}},
         {{{'A'}, u"a"}, {{}, u"a"}, {{}, u"a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState fresh;
        Deliver(fresh, c.events);
        EXPECT_EQ(ReadSlices(fresh), c.slices);
        // Reading every slice leaves nothing pending.
        EXPECT_FALSE(fresh.HasNewInput());
    }
}

// A long stall: hundreds of keys are all kept, and no key stays down after its release however many wait.
TEST_F(InputDevice, AStallKeepsEveryKeyAndReleasesEveryKey) {
    std::u16string typedInStall;
    // 500 press, character and release triples cycle through A to Z; all 500 characters must come
    // back in order, and every key must end up released.
    for (int i = 0; i < 500; ++i) {
        const int key = 'A' + i % 26;
        input.KeyPress(key);
        input.TypedChar(key - 'A' + 'a');
        input.KeyRelease(key);
        typedInStall.push_back(static_cast<char16_t>(key - 'A' + 'a'));
    }
    std::u16string read;
    for (const Slice& slice : ReadSlices(input)) read += slice.typed;
    EXPECT_EQ(read, typedInStall);
    for (int key = 'A'; key <= 'Z'; ++key) EXPECT_FALSE(input.KeyIsDown(key)) << key;
}

struct KeyCase {
    int glfwKey;
    int code;
    int typed;
};
// Letters, digits and space keep their ASCII codes, and punctuation maps to 186 to 222. Escape,
// Enter, Tab and Backspace type their own code, Delete types 127, and navigation keys type code +
// 65536. Function and keypad keys type nothing. Both Shifts give 16, both Controls 17 and both
// Alts 18, while other listed keys give 0.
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
        // Only mapped keys are checked for their typed character.
        if (c.code != 0) {
            EXPECT_EQ(TypedCharOfKey(c.code), c.typed) << "GLFW key " << c.glfwKey;
        }
    }
}
