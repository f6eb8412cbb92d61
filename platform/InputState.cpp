// Input state: hit counting with its 33-entry queue, the 32-character queue and the GLFW key table.
#include "platform/InputState.h"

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
void InputState::KeyPress(int code) {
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
}

void InputState::ClearHits(int code) {
    if (!InRange(code)) return;
    hitCount_[code] = 0;
    hitModifiers_[code] = 0;
}

void InputState::KeyRelease(int code) {
    if (!InRange(code) || !keyDown_[code]) return;
    keyDown_[code] = false;
    if (code == KeyCode::kLeftButton) keyDown_[KeyCode::kLeftButtonMirror] = false;
    if (code == KeyCode::kLeftButtonMirror) keyDown_[KeyCode::kLeftButton] = false;
}

void InputState::TypedChar(int code) {
    if (keyDown_[KeyCode::kControl]) return;
    if (charCount_ < kCharQueueLength) charQueue_[charCount_++] = code;
}

void InputState::PointerMoved(float x, float y) {
    pointerX_ = x;
    pointerY_ = y;
}

void InputState::Scrolled(float notchesY) { scrollY_ += notchesY; }

void InputState::EndUpdate() {
    scrollY_ = 0;
    for (int i = 0; i < hitQueueCount_; ++i) {
        hitCount_[hitQueue_[i]] = 0;
        hitModifiers_[hitQueue_[i]] = 0;
    }
    hitQueueCount_ = 0;
    charReadIndex_ = 0;
    charCount_ = 0;
    closeRequested_ = false;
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
        case MouseEventKind::ButtonPress:
            input.KeyPress(button + 1);
            input.PointerMoved(x, y);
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
