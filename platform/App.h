// The application object and the bridge between the host and it.
#pragma once

#include <memory>

#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/InputDevice.h"

// The application: three callbacks the host calls on its one thread, never overlapping.
class c_App {
public:
    c_App();  // registers the one application; a second one is a runtime error
    virtual ~c_App();
    c_App(const c_App&) = delete;
    c_App& operator=(const c_App&) = delete;

    virtual int Create() = 0;  // once, when the host is ready
    virtual int Update() = 0;  // at the update rate
    virtual int Render() = 0;  // once per frame
};

// What the bridge needs from the host: the devices it makes and the window size.
class ZRGame {
public:
    virtual ~ZRGame() = default;
    virtual void setUpdateFrequency(int hz) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual std::unique_ptr<NxGraphics> createGraphics() = 0;
    virtual std::unique_ptr<NxAudio> createAudio() = 0;
};

// The host the program runs in; set once at start.
ZRGame* CurrentHost();
void SetCurrentHost(ZRGame* host);

// Events the host delivers to the bridge.
enum class KeyEventKind { KeyPress, KeyRelease, TypedChar };
enum class MouseEventKind { ButtonPress, ButtonRelease, Move, Scroll };

// Owns the devices and calls the application.
class c_GameDelegate {
public:
    void onStart();
    void onUpdate();
    void onRender();
    void onKey(KeyEventKind kind, int code);
    void onMouse(MouseEventKind kind, int button, float x, float y);

    NxGraphics* graphics() { return graphics_.get(); }
    NxAudio* audio() { return audio_.get(); }

private:
    void cacheWindowSize();

    std::unique_ptr<NxGraphics> graphics_;
    std::unique_ptr<NxAudio> audio_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

c_GameDelegate* CurrentDelegate();
