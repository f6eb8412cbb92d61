// The native host over GLFW: the one window, its input callbacks and the frame loop.
#pragma once

#include <array>

#include "platform/App.h"
#include "platform/FrameLoop.h"

struct GLFWwindow;

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 475;
constexpr char kWindowTitle[] = "VONQ Tracker v1.230d";

// Window flags.
constexpr int kWindowFullscreen = 1;
constexpr int kWindowResizable = 2;
constexpr int kWindowDecorated = 4;
constexpr int kWindowFloating = 8;
constexpr int kWindowDepthBuffer = 16;
constexpr int kWindowSingleBuffer = 32;
constexpr int kWindowSecondMonitor = 64;
constexpr int kWindowStencilBuffer = 128;

// Counts successful window creations; textures remember the generation they were uploaded in.
extern int contextGeneration;

class ZRGlfwGame : public ZRGame, private LoopHost {
public:
    ZRGlfwGame();

    void setUpdateFrequency(int hz) override { scheduler_.setUpdateFrequency(hz); }
    int screenWidth() override { return windowWidth_; }
    int screenHeight() override { return windowHeight_; }
    std::unique_ptr<NxGraphics> createGraphics() override;
    std::unique_ptr<NxAudio> createAudio() override;

    // Opens the window, starts the application and runs the frame loop until the window should close.
    void runMainLoop();

    void openWindow(int width, int height, int windowFlags);
    void startApplication();
    void runUpdates();
    void runRender();
    void deliverKeyEvent(KeyEventKind kind, int code);
    void deliverMouseEvent(MouseEventKind kind, int button, float x, float y);
    // Gives the keyboard focus to the program's window (after a dialog closes).
    void focusWindow();
    void resized(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }

private:
    double now() override;
    void sleepMilliseconds(int ms) override;
    void renderAndSwap() override;
    void pollEvents() override;
    void runUpdate() override { runUpdates(); }

    FrameScheduler scheduler_;
    std::array<int, 6> desktopMode_{};  // width, height, red, green, blue bits, refresh rate
    GLFWwindow* window_ = nullptr;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int swapInterval_ = 1;
    bool started_ = false;
};
