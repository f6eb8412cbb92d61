// Input written as a list, in the order the window would deliver it: key presses and releases, typed
// characters and pointer moves. Tests of bursts (many events before one Update) deliver it at once.
#pragma once

#include <vector>

#include "platform/InputState.h"

enum class Ev { Press, Release, Char, Move };
struct Event {
    Ev kind;
    int value;  // the key code, the character, or the pointer's x
    int y = 0;  // the pointer's y, for a move
};

inline void Deliver(InputState& input, const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.kind) {
            case Ev::Press:
                input.KeyPress(e.value);
                break;
            case Ev::Release:
                input.KeyRelease(e.value);
                break;
            case Ev::Char:
                input.TypedChar(e.value);
                break;
            case Ev::Move:
                input.PointerMoved(static_cast<float>(e.value), static_cast<float>(e.y));
                break;
        }
    }
}
