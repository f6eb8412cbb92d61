// The window's zoom: the picture drawn at a whole factor, so every picture pixel becomes a square of
// screen pixels.
#pragma once

constexpr int kMinPictureZoom = 1;
constexpr int kMaxPictureZoom = 4;

// What the monitor offers the window: the work area (the screen without panels) and the content scale the
// desktop asks of programs (1 on a standard screen, 2 on a typical high-density one).
struct MonitorSpace {
    int workWidth = 0;
    int workHeight = 0;
    float contentScale = 1;
};

// The zoom a window of the picture's size opens at. A requested zoom of 1 to 4 is taken as it is (any other
// request is clamped into 1..4), or lowered to the largest that fits the work area when it would not fit; 0 asks for
// the automatic one: the largest factor that keeps the window within three quarters of the work area, and no larger
// than the content scale rounded to a whole number; never below 1.
int ChoosePictureZoom(int requested, const MonitorSpace& monitor, int pictureWidth, int pictureHeight);

// The window's top-left that centres a window of this size in the work area starting at (workX, workY).
int CentredPosition(int workStart, int workSize, int windowSize);
