// The application registry and the bridge's callbacks.
#include "platform/App.h"

#include "app/screen/Font.h"
#include "platform/Runtime.h"

namespace {
c_App* currentApp = nullptr;
ZRGame* currentHost = nullptr;
std::unique_ptr<c_GameDelegate> currentDelegate;
}  // namespace

c_App::c_App() {
    if (currentApp) raiseRuntimeError("App has already been created");
    currentApp = this;
    currentDelegate = std::make_unique<c_GameDelegate>();
}

c_App::~c_App() {
    if (currentApp == this) {
        currentApp = nullptr;
        currentDelegate.reset();
    }
}

ZRGame* CurrentHost() { return currentHost; }

void SetCurrentHost(ZRGame* host) { currentHost = host; }

c_GameDelegate* CurrentDelegate() { return currentDelegate.get(); }

void c_GameDelegate::cacheWindowSize() {
    if (!currentHost) return;
    windowWidth_ = currentHost->screenWidth();
    windowHeight_ = currentHost->screenHeight();
}

void c_GameDelegate::onStart() {
    graphics_ = currentHost->createGraphics();
    SetGraphicsDevice(graphics_.get());
    SetFont(nullptr);  // loads the fallback font
    audio_ = currentHost->createAudio();
    SetAudioDevice(audio_.get());
    Input().reset();
    cacheWindowSize();
    currentApp->Create();
}

void c_GameDelegate::onUpdate() {
    cacheWindowSize();
    currentApp->Update();
    Input().endUpdate();
}

void c_GameDelegate::onRender() {
    cacheWindowSize();
    if (graphics_) graphics_->beginFrame();
    resetDrawState(windowWidth_, windowHeight_);
    currentApp->Render();
    if (graphics_) graphics_->endFrame();
}

void c_GameDelegate::onKey(KeyEventKind kind, int code) {
    c_InputDevice& input = Input();
    switch (kind) {
        case KeyEventKind::KeyPress: input.keyPress(code); break;
        case KeyEventKind::KeyRelease: input.keyRelease(code); break;
        case KeyEventKind::TypedChar: input.typedChar(code); break;
    }
}

void c_GameDelegate::onMouse(MouseEventKind kind, int button, float x, float y) {
    c_InputDevice& input = Input();
    switch (kind) {
        case MouseEventKind::ButtonPress:
            input.keyPress(button + 1);
            input.pointerMoved(x, y);
            break;
        case MouseEventKind::ButtonRelease: input.keyRelease(button + 1); break;
        case MouseEventKind::Move: input.pointerMoved(x, y); break;
        case MouseEventKind::Scroll: input.pointerMoved(0, 0); break;
    }
}
