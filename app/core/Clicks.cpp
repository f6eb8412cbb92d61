// Key hits, buttons and spinners over the input state.
#include "app/core/Clicks.h"

bool KeyHit(const InputState& input, int code) { return input.KeyHitCount(code) != 0; }

bool Clicked(const InputState& input, const Rect& area) {
    return input.ButtonHitCount(0) != 0 && area.Contains(input.PointerX(), input.PointerY());
}

bool ButtonClicked(const InputState& input, Point at) { return Clicked(input, ButtonRect(at)); }

// The modifiers must match exactly, so a hit with Ctrl+Shift held fails a test for kControlHeld
// alone.
bool HitWith(const InputState& input, int code, int modifiers) {
    return KeyHit(input, code) && input.KeyHitModifiers(code) == modifiers;
}

// Both halves are tested against the unchanged `value`, and the final clamp applies even without a
// click, so 20 with max 15 returns 15.
int Spinner(const InputState& input, Point at, int value, int min, int max) {
    int result = value;
    // Both halves run from y+2 to y+14 and share the edge x+16, which lies in neither half.
    const Rect decrement{at.x, at.y + 2, at.x + kSpinnerHalfWidth, at.y + 14};
    const Rect increment{at.x + kSpinnerHalfWidth, at.y + 2, at.x + 2 * kSpinnerHalfWidth, at.y + 14};
    if (value > min && Clicked(input, decrement)) result = value - 1;
    if (value < max && Clicked(input, increment)) result = value + 1;
    if (result < min) result = min;
    if (result > max) result = max;
    return result;
}
