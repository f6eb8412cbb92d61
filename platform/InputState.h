// The application's view of keyboard and mouse: key hits and held keys by key code, typed characters,
// and the pointer. Filled by the host's event callbacks, read during Update in slices, cleared after every
// Update.
#pragma once

#include <array>
#include <deque>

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
// Events kept for later slices; past this many (minutes of typing in one stall) presses, characters and
// pointer moves are dropped, releases never, so no key stays down.
constexpr int kWaitingEventLimit = 4096;
constexpr int kTypedCharBit = 65536;  // typed characters of the editing keys carry this bit

// Modifier keys held when a key was hit (KeyHitModifiers): bits that may be or-ed together.
constexpr int kControlHeld = 1;
constexpr int kShiftHeld = 2;
constexpr int kAltHeld = 4;

// The input since the last Update comes in slices, in the order it was typed: a slice holds at most one key
// or button hit and one typed character (a key's hit and the character it types share one), with the key
// releases, pointer moves and wheel notches that came between them. What the current slice cannot hold
// waits, in order, for the next: so two notes typed during a stall are two entries, and Ctrl+Z pressed three
// times is three undos. The reads below see the current slice; NextSlice moves on.
//   events:   press Q, char q, release Q, press W, char w, press Down
//   slices:   [hit Q, char q, Q up]   [hit W, char w]   [hit Down]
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
    bool HasNewInput() const { return hitQueueCount_ > 0 || charCount_ > 0 || closeRequested_ || !waiting_.empty(); }
    // Events wait for a slice after this one: this slice is not the Update's last.
    bool SlicesWaiting() const { return !waiting_.empty(); }
    // Clears this slice's hits, typed characters, wheel and close request, and takes the events that waited,
    // in order, up to the first the new slice cannot hold. False when none waited (the new slice is empty).
    bool NextSlice();

    // Events, delivered by the host.
    void KeyPress(int code);
    void KeyRelease(int code);
    void TypedChar(int code);  // not queued while Control is held: those keys are commands, not typing
    void PointerMoved(float x, float y);
    void Scrolled(float notchesY);
    void EndUpdate() { NextSlice(); }  // an Update leaves no slice behind: what waits is the next Update's
    void Reset();                      // all keys up, nothing queued, pointer at (0, 0)

private:
    enum class EventKind { KeyPress, KeyRelease, TypedChar, Pointer, Scroll };
    struct Event {
        EventKind kind;
        int code = 0;  // the key or the character
        float x = 0;   // the pointer's place, or the wheel's notches in x
        float y = 0;
    };
    void Deliver(const Event& event);
    bool Fits(const Event& event) const;  // the current slice can take it without reordering what was typed
    bool ButtonHit() const;               // a mouse button was hit in the current slice
    void Apply(const Event& event);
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
    std::deque<Event> waiting_;  // events for later slices, oldest first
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
