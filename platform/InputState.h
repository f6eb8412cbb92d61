// The application's view of keyboard and mouse: key hits and held keys by key code, typed characters,
// and the pointer. Filled by the host's event callbacks, read during Update, cleared after every Update.
#pragma once

#include <array>

// Key codes of the program (they follow the Windows virtual-key numbers).
namespace KeyCode {
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 3;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kAlt = 18;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kC = 'C';  // letter keys have the codes of their capitals
constexpr int kN = 'N';
constexpr int kV = 'V';
constexpr int kX = 'X';
constexpr int kY = 'Y';
constexpr int kZ = 'Z';
constexpr int kF1 = 112;  // F1..F12 are 112..123
constexpr int kLeftButtonMirror = 384;
constexpr int kQuitCode = 416;
constexpr int kCloseKey = 432;  // the window's close request
constexpr int F(int n) { return kF1 + n - 1; }
}  // namespace KeyCode

// Cleared of the bit 16, a code equal to kQuitCode asks the program to end (the close request 432 is one).
constexpr bool IsQuitCode(int code) { return (code & ~16) == KeyCode::kQuitCode; }

constexpr int kKeyCodeCount = 512;
constexpr int kHitQueueLength = 33;
constexpr int kCharQueueLength = 32;
constexpr int kTypedCharBit = 65536;  // typed characters of the editing keys carry this bit

// Modifier keys held when a key was hit (KeyHitModifiers): bits that may be or-ed together.
constexpr int kControlHeld = 1;
constexpr int kShiftHeld = 2;
constexpr int kAltHeld = 4;

class InputState {
public:
    // Reads; any code outside 1..511 reads as 0 / false.
    int KeyHitCount(int code) const;
    bool KeyIsDown(int code) const;
    int ButtonHitCount(int button) const;  // button 0 is the left button (key code 1)
    // The modifier keys (Control, Shift, Alt) that were held at this Update's hits of the key, or-ed; 0 without
    // a hit. Read at the hit, so a chord released before the Update still counts.
    int KeyHitModifiers(int code) const;
    float PointerX() const { return pointerX_; }
    float PointerY() const { return pointerY_; }
    // Mouse wheel notches since the last Update: positive away from the user (up), negative towards.
    float ScrollY() const { return scrollY_; }
    int NextTypedChar();  // 0 when every character queued since the last Update has been handed out
    // A quit code (the window's close button) was pressed since the last Update. The application decides
    // in its Update whether the program ends.
    bool CloseRequested() const { return closeRequested_; }
    // Takes back this Update's hits of the key: a request the application refused (a load the user
    // cancelled) stays unseen by the rest of the Update.
    void ClearHits(int code);
    // Something for the next Update came in: a key or button hit, a typed character or the close request.
    bool HasNewInput() const { return hitQueueCount_ > 0 || charCount_ > 0 || closeRequested_; }

    // Events, delivered by the host.
    void KeyPress(int code);
    void KeyRelease(int code);
    void TypedChar(int code);  // not queued while Control is held: those keys are commands, not typing
    void PointerMoved(float x, float y);
    void Scrolled(float notchesY);
    void EndUpdate();  // clears hits, typed characters, the wheel and the close request
    void Reset();      // all keys up, nothing queued, pointer at (0, 0)

private:
    void QueueHit(int code);
    static bool InRange(int code) { return code >= 1 && code < kKeyCodeCount; }

    std::array<bool, kKeyCodeCount> keyDown_{};
    std::array<int, kKeyCodeCount> hitCount_{};
    std::array<int, kKeyCodeCount> hitModifiers_{};
    std::array<int, kHitQueueLength> hitQueue_{};
    int hitQueueCount_ = 0;
    std::array<int, kCharQueueLength> charQueue_{};
    int charCount_ = 0;
    int charReadIndex_ = 0;
    float pointerX_ = 0;
    float pointerY_ = 0;
    float scrollY_ = 0;
    bool closeRequested_ = false;
};

// Events as the window delivers them, and what they do to the input state: a mouse button is the key of
// its code (button + 1) and a press also moves the pointer there; a scroll counts the wheel's notches (y, up
// positive) and moves the pointer to (0, 0).
enum class KeyEventKind { KeyPress, KeyRelease, TypedChar };
enum class MouseEventKind { ButtonPress, ButtonRelease, Move, Scroll };
void ApplyKeyEvent(InputState& input, KeyEventKind kind, int code);
void ApplyMouseEvent(InputState& input, MouseEventKind kind, int button, float x, float y);

// Program key code of a GLFW key code, or 0 for keys the program ignores. GLFW's digits and letters keep
// their numbers; the rest come from a table (GLFW key numbers are fixed by its public header).
int ProgramKeyFromGlfw(int glfwKey);

// Typed character that a key press or auto-repeat of this program key also delivers, or 0 for none.
int TypedCharOfKey(int code);
