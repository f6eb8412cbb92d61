// HitButton and Spinner over the input state.
#include "app/core/Clicks.h"

#include "platform/InputDevice.h"

bool KeyHit(int code) { return Input().KeyHitCount(code) != 0; }

bool Clicked(const Rect& area) {
    const InputState& input = Input();
    return input.ButtonHitCount(0) != 0 && area.Contains(input.PointerX(), input.PointerY());
}

int HitButton(int x, int y, int code) { return Clicked(ButtonRect(x, y)) ? code : 0; }

int Spinner(int x, int y, int value, int min, int max) {
    int result = value;
    const Rect decrement{x, y + 2, x + kSpinnerHalfWidth, y + 14};
    const Rect increment{x + kSpinnerHalfWidth, y + 2, x + 2 * kSpinnerHalfWidth, y + 14};
    if (value > min && Clicked(decrement)) result = value - 1;
    if (value < max && Clicked(increment)) result = value + 1;
    if (result < min) result = min;
    if (result > max) result = max;
    return result;
}
