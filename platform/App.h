// The application as the host sees it, and the host as the application sees it.
#pragma once

// The application: three callbacks the host calls on its one thread, never overlapping.
class App {
public:
    virtual ~App() = default;
    virtual int Create() = 0;  // once, when the window and the devices are ready
    virtual int Update() = 0;  // at the update rate; the host clears the input state after each
    virtual int Render() = 0;  // once per frame
    // The program is being ended without the close button's question (SIGTERM, SIGHUP, SIGINT): the last
    // call before the host stops, to keep what must outlive it.
    virtual void Ending() {}
};

// What the application asks of the host it runs in.
class Host {
public:
    virtual ~Host() = default;
    virtual void SetUpdateFrequency(int hz) = 0;  // Updates per second; 0 runs one Update per frame
    virtual int ScreenWidth() = 0;                // pixels of the window's drawing area
    virtual int ScreenHeight() = 0;
    // Ends the program as the window's close button does: no further Update or Render, the host's loop returns,
    // and the program leaves through main (every owner cleans up) with exit status 0 and no output.
    virtual void Quit() = 0;
};

// The host when there is no window: ignores the frequency, reports the program's window size and records a
// request to quit.
class NoHost : public Host {
public:
    void SetUpdateFrequency(int) override {}
    int ScreenWidth() override { return 640; }
    int ScreenHeight() override { return 475; }
    void Quit() override { quitRequested = true; }

    bool quitRequested = false;
};
