// Input state: the slices of the input in the order it came, hit counting, the character queue and the GLFW key
// table.
#include "platform/InputState.h"

#include <cstddef>

int InputState::KeyHitCount(int code) const { return InRange(code) ? hitCount_[code] : 0; }

bool InputState::KeyIsDown(int code) const { return InRange(code) && keyDown_[code]; }

int InputState::ButtonHitCount(int button) const {
    return (button >= 0 && button <= 510) ? KeyHitCount(button + 1) : 0;
}

int InputState::NextTypedChar() {
    if (charReadIndex_ == charCount_) return 0;
    return charQueue_[charReadIndex_++];
}

int InputState::KeyHitModifiers(int code) const { return InRange(code) ? hitModifiers_[code] : 0; }

void InputState::QueueHit(int code) {
    if (hitQueueCount_ >= kHitQueueLength) return;  // held down but not counted
    hitCount_[code] += 1;
    if (keyDown_[KeyCode::kControl]) hitModifiers_[code] |= kControlHeld;
    if (keyDown_[KeyCode::kShift]) hitModifiers_[code] |= kShiftHeld;
    if (keyDown_[KeyCode::kAlt]) hitModifiers_[code] |= kAltHeld;
    hitQueue_[hitQueueCount_++] = code;
}

// A quit code counts as a close request on every press, also while held and when the hit queue is full.
void InputState::KeyPress(int code) { Deliver({EventKind::KeyPress, code}); }

void InputState::ClearHits(int code) {
    if (!InRange(code)) return;
    hitCount_[code] = 0;
    hitModifiers_[code] = 0;
}

void InputState::KeyRelease(int code) { Deliver({EventKind::KeyRelease, code}); }

void InputState::TypedChar(int code) { Deliver({EventKind::TypedChar, code}); }

void InputState::PointerMoved(float x, float y) { Deliver({EventKind::Pointer, 0, x, y}); }

void InputState::Scrolled(float notchesY) { Deliver({EventKind::Scroll, 0, 0, notchesY}); }

// Once anything waits, everything after it waits too, so the slices keep the order it came in. Pointer moves
// and wheel notches that follow each other while waiting are kept as one.
void InputState::Deliver(const Event& event) {
    if (waiting_.empty() && Fits(event)) {
        Apply(event);
        return;
    }
    if (!waiting_.empty() && waiting_.back().kind == event.kind) {
        if (event.kind == EventKind::Pointer) {
            waiting_.back() = event;
            return;
        }
        if (event.kind == EventKind::Scroll) {
            waiting_.back().y += event.y;
            return;
        }
    }
    if (event.kind != EventKind::KeyRelease && waiting_.size() >= static_cast<size_t>(kWaitingEventLimit)) return;
    waiting_.push_back(event);
}

// A key press that counts a hit needs a slice with no hit and no character yet; a typed character needs one
// with no character (it joins the hit of the key that typed it); a pointer move needs one without a mouse
// button's hit. Releases and the wheel fit any slice. The key
// states read here are those of this point in the order, since nothing waits before the event.
bool InputState::Fits(const Event& event) const {
    switch (event.kind) {
        case EventKind::KeyPress:
            return !InRange(event.code) || keyDown_[event.code] || (hitQueueCount_ == 0 && charCount_ == 0);
        case EventKind::TypedChar:
            return keyDown_[KeyCode::kControl] || charCount_ == 0;
        case EventKind::Pointer:  // a click is read where it was pressed, not where the pointer went next
            return !ButtonHit();
        case EventKind::KeyRelease:
        case EventKind::Scroll:
            return true;
    }
    return true;
}

bool InputState::ButtonHit() const {
    return hitCount_[KeyCode::kLeftButton] != 0 || hitCount_[KeyCode::kRightButton] != 0 ||
           hitCount_[KeyCode::kMiddleButton] != 0;
}

void InputState::Apply(const Event& event) {
    const int code = event.code;
    switch (event.kind) {
        case EventKind::KeyPress:
            if (!InRange(code)) return;
            if (IsQuitCode(code)) closeRequested_ = true;
            if (keyDown_[code]) return;
            keyDown_[code] = true;
            QueueHit(code);
            if (code == KeyCode::kLeftButton || code == KeyCode::kLeftButtonMirror) {
                int mirror = code == KeyCode::kLeftButton ? KeyCode::kLeftButtonMirror : KeyCode::kLeftButton;
                keyDown_[mirror] = true;
                QueueHit(mirror);
            }
            return;
        case EventKind::KeyRelease:
            if (!InRange(code) || !keyDown_[code]) return;
            keyDown_[code] = false;
            if (code == KeyCode::kLeftButton) keyDown_[KeyCode::kLeftButtonMirror] = false;
            if (code == KeyCode::kLeftButtonMirror) keyDown_[KeyCode::kLeftButton] = false;
            return;
        case EventKind::TypedChar:
            if (keyDown_[KeyCode::kControl]) return;
            if (charCount_ < kCharQueueLength) charQueue_[charCount_++] = code;
            return;
        case EventKind::Pointer:
            pointerX_ = event.x;
            pointerY_ = event.y;
            return;
        case EventKind::Scroll:
            scrollY_ += event.y;
            return;
    }
}

bool InputState::NextSlice() {
    scrollY_ = 0;
    for (int i = 0; i < hitQueueCount_; ++i) {
        hitCount_[hitQueue_[i]] = 0;
        hitModifiers_[hitQueue_[i]] = 0;
    }
    hitQueueCount_ = 0;
    charReadIndex_ = 0;
    charCount_ = 0;
    closeRequested_ = false;
    if (waiting_.empty()) return false;
    while (!waiting_.empty() && Fits(waiting_.front())) {
        Apply(waiting_.front());
        waiting_.pop_front();
    }
    return true;
}

void InputState::Reset() { *this = InputState(); }

void ApplyKeyEvent(InputState& input, KeyEventKind kind, int code) {
    switch (kind) {
        case KeyEventKind::KeyPress:
            input.KeyPress(code);
            break;
        case KeyEventKind::KeyRelease:
            input.KeyRelease(code);
            break;
        case KeyEventKind::TypedChar:
            input.TypedChar(code);
            break;
    }
}

void ApplyMouseEvent(InputState& input, MouseEventKind kind, int button, float x, float y) {
    switch (kind) {
        case MouseEventKind::ButtonPress:  // the pointer first: the press is read where it happened
            input.PointerMoved(x, y);
            input.KeyPress(button + 1);
            break;
        case MouseEventKind::ButtonRelease:
            input.KeyRelease(button + 1);
            break;
        case MouseEventKind::Move:
            input.PointerMoved(x, y);
            break;
        case MouseEventKind::Scroll:
            input.Scrolled(y);
            input.PointerMoved(0, 0);
            break;
    }
}

int ProgramKeyFromGlfw(int glfwKey) {
    if ((glfwKey >= 48 && glfwKey <= 57) || (glfwKey >= 65 && glfwKey <= 90)) return glfwKey;
    switch (glfwKey) {
        case 32:
            return 32;  // space
        case 39:
            return 222;  // apostrophe
        case 44:
            return 188;  // comma
        case 45:
            return 189;  // minus
        case 46:
            return 190;  // period
        case 47:
            return 191;  // slash
        case 59:
            return 186;  // semicolon
        case 61:
            return 187;  // equal
        case 91:
            return 219;  // left bracket
        case 92:
            return 220;  // backslash
        case 93:
            return 221;  // right bracket
        case 96:
            return 192;  // grave accent
        case 256:
            return 27;  // escape
        case 257:
            return 13;  // enter
        case 258:
            return 9;  // tab
        case 259:
            return 8;  // backspace
        case 260:
            return 45;  // insert
        case 261:
            return 46;  // delete
        case 262:
            return 39;  // right
        case 263:
            return 37;  // left
        case 264:
            return 40;  // down
        case 265:
            return 38;  // up
        case 266:
            return 33;  // page up
        case 267:
            return 34;  // page down
        case 268:
            return 36;  // home
        case 269:
            return 35;  // end
        case 330:
            return 110;  // keypad decimal
        case 331:
            return 111;  // keypad divide
        case 332:
            return 106;  // keypad multiply
        case 333:
            return 109;  // keypad subtract
        case 334:
            return 107;  // keypad add
        case 340:
        case 344:
            return 16;  // left and right shift
        case 341:
        case 345:
            return 17;  // left and right control
        case 342:
        case 346:
            return 18;  // left and right alt
        default:
            break;
    }
    if (glfwKey >= 290 && glfwKey <= 301) return 112 + (glfwKey - 290);  // F1..F12
    if (glfwKey >= 320 && glfwKey <= 329) return 96 + (glfwKey - 320);   // keypad 0..9
    return 0;
}

int TypedCharOfKey(int code) {
    switch (code) {
        case KeyCode::kBackspace:
        case KeyCode::kTab:
        case KeyCode::kEnter:
        case KeyCode::kEscape:
            return code;
        case KeyCode::kDelete:
            return 127;
        default:
            break;
    }
    if ((code >= KeyCode::kPageUp && code <= KeyCode::kDown) || code == KeyCode::kInsert) return code + kTypedCharBit;
    return 0;
}
