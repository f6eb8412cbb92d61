// The application registry and the bridge's callbacks.
#include "platform/App.h"

#include "app/screen/Font.h"
#include "platform/Runtime.h"

namespace {
// The one App alive, or null; only its own constructor sets it and only its own destructor clears
// it.
App* currentApp = nullptr;
Host* currentHost = nullptr;
// Made with the App and dropped with it, so CurrentDelegate is null whenever no App exists.
std::unique_ptr<AppBridge> currentDelegate;
}  // namespace

// A second App while one is registered raises a runtime error instead of replacing the first.
App::App() {
    if (currentApp) RaiseRuntimeError("App has already been created");
    currentApp = this;
    currentDelegate = std::make_unique<AppBridge>();
}

// Only the registered instance clears the registry, so destroying an App that failed to register
// leaves the live one and its bridge in place.
App::~App() {
    if (currentApp == this) {
        currentApp = nullptr;
        currentDelegate.reset();
    }
}

Host* CurrentHost() { return currentHost; }

void SetCurrentHost(Host* host) { currentHost = host; }

AppBridge* CurrentDelegate() { return currentDelegate.get(); }

// With no host set, the last cached size stays.
void AppBridge::CacheWindowSize() {
    if (!currentHost) return;
    windowWidth_ = currentHost->ScreenWidth();
    windowHeight_ = currentHost->ScreenHeight();
}

// Reads the current host without a check, so SetCurrentHost must come first; input is reset and
// the size cached before Create, which then sees a clean state and the real window size.
void AppBridge::OnStart() {
    graphics_ = currentHost->CreateGraphics();
    SetGraphicsDevice(graphics_.get());
    SetFont(nullptr);  // loads the fallback font
    audio_ = currentHost->CreateAudio();
    SetAudioDevice(audio_.get());
    Input().reset();
    CacheWindowSize();
    currentApp->Create();
}

void AppBridge::OnUpdate() {
    CacheWindowSize();
    currentApp->Update();
    // Ended only after Update has read this update's input.
    Input().EndUpdate();
}

void AppBridge::OnRender() {
    CacheWindowSize();
    if (graphics_) graphics_->BeginFrame();
    ResetDrawState(windowWidth_, windowHeight_);
    currentApp->Render();
    if (graphics_) graphics_->EndFrame();
}

void AppBridge::OnKey(KeyEventKind kind, int code) {
    InputState& input = Input();
    switch (kind) {
        case KeyEventKind::KeyPress: input.KeyPress(code); break;
        case KeyEventKind::KeyRelease: input.KeyRelease(code); break;
        case KeyEventKind::TypedChar: input.TypedChar(code); break;
    }
}

// Mouse buttons share the key codes shifted by one (button 0 is code 1), and a press also moves
// the pointer to where it happened.
void AppBridge::OnMouse(MouseEventKind kind, int button, float x, float y) {
    InputState& input = Input();
    switch (kind) {
        case MouseEventKind::ButtonPress:
            input.KeyPress(button + 1);
            input.PointerMoved(x, y);
            break;
        case MouseEventKind::ButtonRelease: input.KeyRelease(button + 1); break;
        case MouseEventKind::Move: input.PointerMoved(x, y); break;
        case MouseEventKind::Scroll: input.PointerMoved(0, 0); break;
    }
}
