// The application object and the bridge between the host and it.
#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/InputDevice.h"

// The application: three callbacks the host calls on its one thread, never overlapping.
class App {
public:
    App();  // registers the one application; a second one is a runtime error
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    virtual int Create() = 0;  // once, when the host is ready
    virtual int Update() = 0;  // at the update rate
    virtual int Render() = 0;  // once per frame
};

// What the bridge needs from the host: the devices it makes and the window size.
class Host {
public:
    virtual ~Host() = default;
    virtual void SetUpdateFrequency(int hz) = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    virtual std::unique_ptr<GraphicsDevice> CreateGraphics() = 0;
    virtual std::unique_ptr<AudioDevice> CreateAudio() = 0;
};

// The host the program runs in; set once at start.
Host* CurrentHost();
void SetCurrentHost(Host* host);

// Events the host delivers to the bridge.
enum class KeyEventKind { KeyPress, KeyRelease, TypedChar };
enum class MouseEventKind { ButtonPress, ButtonRelease, Move, Scroll };

// Owns the devices and calls the application.
class AppBridge {
public:
    void OnStart();
    void OnUpdate();
    void OnRender();
    void OnKey(KeyEventKind kind, int code);
    void OnMouse(MouseEventKind kind, int button, float x, float y);

    GraphicsDevice* graphics() { return graphics_.get(); }
    AudioDevice* audio() { return audio_.get(); }

private:
    void CacheWindowSize();

    std::unique_ptr<GraphicsDevice> graphics_;
    std::unique_ptr<AudioDevice> audio_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

AppBridge* CurrentDelegate();
