// Immediate-mode input tests over this Update's input: a key hit, one 54 × 16 button, and a number field
// with decrement and increment halves.
#pragma once

#include "platform/InputState.h"

struct Rect {
    int left, top, right, bottom;  // exclusive bounds: a click must lie strictly inside
    bool Contains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};

struct Point {
    int x, y;
};

constexpr int kButtonWidth = 54;
constexpr int kSpinnerHalfWidth = 16;

// The area ButtonClicked tests for a button drawn at (x, y).
constexpr Rect ButtonRect(Point at) { return {at.x, at.y + 2, at.x + kButtonWidth, at.y + 18}; }

// True when the key with this code (platform/InputState.h) was hit this Update.
bool KeyHit(const InputState& input, int code);

// True when the key was hit this Update with exactly these modifiers held (kControlHeld, kShiftHeld,
// kAltHeld or-ed; 0 for none).
bool HitWith(const InputState& input, int code, int modifiers);

// True when the left button was hit this Update with the pointer strictly inside `area`.
bool Clicked(const InputState& input, const Rect& area);

// True for a click on the button drawn at `at`.
bool ButtonClicked(const InputState& input, Point at);

// A click on the left half lowers `value` by one (not below min), on the right half raises it (not above
// max); the result is always clamped into min..max, clicked or not.
int Spinner(const InputState& input, Point at, int value, int min, int max);
