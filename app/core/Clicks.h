// Immediate-mode input tests: a key hit, one 54 × 16 button, and a number field with decrement and
// increment halves.
#pragma once

struct Rect {
    int left, top, right, bottom;  // exclusive bounds: a click must lie strictly inside
    bool Contains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};

constexpr int kButtonWidth = 54;
constexpr int kSpinnerHalfWidth = 16;

// The area HitButton tests for a button drawn at (x, y).
constexpr Rect ButtonRect(int x, int y) { return {x, y + 2, x + kButtonWidth, y + 18}; }

// True when the key with this code (platform/InputDevice.h) was hit this Update.
bool KeyHit(int code);

// True when the left button was hit this Update with the pointer strictly inside `area`.
bool Clicked(const Rect& area);

// Returns `code` for a click on the button at (x, y), else 0.
int HitButton(int x, int y, int code);

// A click on the left half lowers `value` by one (not below min), on the right half raises it (not above
// max); the result is always clamped into min..max, clicked or not.
int Spinner(int x, int y, int value, int min, int max);
