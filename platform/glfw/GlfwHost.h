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

class GlfwHost : public Host, private LoopHost {
public:
    GlfwHost();

    void SetUpdateFrequency(int hz) override { scheduler_.SetUpdateFrequency(hz); }
    int ScreenWidth() override { return windowWidth_; }
    int ScreenHeight() override { return windowHeight_; }
    std::unique_ptr<GraphicsDevice> CreateGraphics() override;
    std::unique_ptr<AudioDevice> CreateAudio() override;

    // Opens the window, starts the application and runs the frame loop until the window should close.
    void RunMainLoop();

    void OpenWindow(int width, int height, int windowFlags);
    void StartApplication();
    void RunUpdates();
    void RunRender();
    void DeliverKeyEvent(KeyEventKind kind, int code);
    void DeliverMouseEvent(MouseEventKind kind, int button, float x, float y);
    // Gives the keyboard focus to the program's window (after a dialog closes).
    void FocusWindow();
    void Resized(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }

private:
    double Now() override;
    void SleepMilliseconds(int ms) override;
    void RenderAndSwap() override;
    void PollEvents() override;
    void RunUpdate() override { RunUpdates(); }

    FrameScheduler scheduler_;
    std::array<int, 6> desktopMode_{};  // width, height, red, green, blue bits, refresh rate
    GLFWwindow* window_ = nullptr;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int swapInterval_ = 1;
    bool started_ = false;
};
