// The tracker application: loads its resources in Create, runs transport, controls and editor in Update,
// draws the screen in Render. The window's close button and a load ask first about unsaved changes; an
// unsaved song is copied for recovery after a crash.
#pragma once

#include <memory>

#include "app/Tracker.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/InputState.h"

constexpr int kUpdatesPerSecond = 51;

// The devices a tracker works through. The caller owns them; they outlive the application.
struct Devices {
    GraphicsDevice& graphics;
    AudioDevice& audio;
    InputState& input;  // filled by the host, cleared by it after every Update
    Dialogs& dialogs;
    Host& host;
};

class TrackerApp : public App {
public:
    // `recoveryFolder` holds the copy of an unsaved song (see Recovery.h; the program passes
    // DefaultRecoveryFolder()); "" keeps no copy and offers none.
    explicit TrackerApp(const Devices& devices, const String& recoveryFolder = String());

    int Create() override;
    int Update() override;
    int Render() override;  // one frame: begins it, resets the drawing state, draws the screen, ends it

    // Draws the screen into the current frame, as Render does between its beginning and end.
    void DrawScreen();

    Tracker& State() { return *tracker_; }
    const Tracker& State() const { return *tracker_; }
    Painter& ScreenPainter() { return painter_; }

private:
    void PlayAndEdit();
    bool QuitIfAllowed();  // true when the host was asked to end the program
    void AskBeforeLoad();

    Devices devices_;
    Painter painter_;
    std::unique_ptr<Tracker> tracker_;
    const InputState noInput_{};  // no key, no click: spinners run over it only clamp their values
};
