// Program entry: reads the command line, then either renders a song to a WAV file headless, or wires the
// tracker to the real devices (GLFW window, OpenGL, OpenAL, GTK) and runs the loop.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/TrackerApp.h"
#include "app/engine/LiveSound.h"
#include "app/files/Recovery.h"
#include "app/files/Settings.h"
#include "devices/Devices.h"
#include "devices/al/AlLoopback.h"
#include "devices/glfw/GlfwHost.h"
#include "main/CommandLine.h"
#include "main/RenderCommand.h"
#include "platform/Paths.h"
#include "platform/ReopeningOutput.h"
#include "platform/Runtime.h"
#include "platform/UserFolders.h"

static_assert(std::string_view(kWindowTitle) == kProgramTitle, "--version prints the window's title");

namespace {

// The sound device is given this long to close at the end; one that hangs (a sound server that stopped
// answering) is left behind, so the program still ends within two seconds of being told to.
constexpr std::chrono::milliseconds kSoundCloseDeadline{1000};

// The live sound's output, watched: a lost device is dropped and others are tried until one plays again.
std::unique_ptr<ReopeningOutput> OpenWatchedOutput() {
    std::unique_ptr<SoundOutput> first = OpenSoundOutput();
    if (!first) return nullptr;
    return std::make_unique<ReopeningOutput>(std::move(first), [](int rate) { return OpenSoundOutputAt(rate); });
}

// Runs the window until the tracker quits or the program is told to end. False when the sound device did not
// close in time and was left behind: the process must then end at once, without the libraries' own
// clean-up, which would wait for it.
bool RunTracker(const CommandOptions& options) {
    GlfwHost host;
    auto dialogs = CreateGtkDialogs([&host] { host.FocusWindow(); });
    InstallCrashHandlers();
    InstallEndingSignalHandlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    // The zoom of a --scale given now is remembered for the starts without one.
    const String settingsFile = DefaultSettingsFile();
    const Settings settings = SettingsAtStart(settingsFile, options.scale);
    host.SetPictureScale(settings.scale);
    host.UseOpenGl(options.renderer == Renderer::Gl);
    // The window appears at once. Drawn with OpenGL, the GL driver loads meanwhile, while the sound device opens
    // and the tracker is made, and the loop makes the context current before the tracker's Create draws
    // anything; drawn in memory (the default), no GL driver is loaded at all.
    host.ShowWindow(kWindowWidth, kWindowHeight, kWindowDecorated);
    // Installed, the songs live in the user's music folder: made at the first start, with the demo song in it.
    PrepareUserSongsFolder();
    auto graphics = CreateWindowGraphics(host);
    // The sound runs on its output's clock, mixed by a loopback mixer at the output's rate. Without an output
    // the tracker plays on silently; without the mixer it plays straight to OpenAL's device, tick by Update.
    std::unique_ptr<ReopeningOutput> output = OpenWatchedOutput();
    std::unique_ptr<MixdownDevice> mixer = output ? OpenLiveMixer(output->SampleRate()) : nullptr;
    std::unique_ptr<LiveSound> sound = mixer ? std::make_unique<LiveSound>(*mixer) : nullptr;
    std::unique_ptr<AudioDevice> audio;
    if (!output) {
        audio = std::make_unique<NullAudioDevice>();
    } else if (!sound) {
        output.reset();
        audio = CreateAlAudio();
    } else {
        audio = std::make_unique<NullAudioDevice>();
    }
    AlMixdownFactory mixdown;
    TrackerApp app({graphics->Device(), *audio, host.Input(), *dialogs, host, &mixdown, sound.get(), output.get()},
                   DefaultRecoveryFolder());
    app.StartWithSettings(settingsFile, settings);
    if (!options.songPath.empty()) app.LoadOnStart(DecodeFileName(AbsolutePath(options.songPath)));
    if (sound) output->Start([&sound](int frames, float* out) { sound->Render(frames, out); });
    // Returns once the tracker quits (the close button) or an ending signal came, after the tracker kept the
    // unsaved song. Everything made here is then released in order: the sound stops first, so nothing
    // renders from the tracker's waves any more, then the tracker stops and joins a running WAV export (its
    // temporary file goes with it).
    host.RunMainLoop(app);
    return output ? output->Stop(kSoundCloseDeadline) : true;
}

// Standard output may be a full device or a closed pipe: the text reaching it is the command's success.
int PrintOrFail(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", kProgramName);
        return kExitFailure;
    }
    return kExitSuccess;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgramName, parsed.error.c_str(), kProgramName);
        return kExitUsage;
    }
    const CommandOptions& options = *parsed.options;
    switch (options.action) {
        case CommandAction::Help:
            return PrintOrFail(UsageText());
        case CommandAction::Version:
            return PrintOrFail(VersionText());
        case CommandAction::Render: {
            // No window and no sound card: the mix is made in memory by a loopback device. Ctrl+C or a
            // SIGTERM stops the render with nothing written, then ends the process as the signal would.
            InstallEndingSignalHandlers();
            AlMixdownFactory mixdown;
            const int status = RunRenderCommand(options, mixdown, stdout, stderr, isatty(STDERR_FILENO) != 0);
            EndBySignal(EndSignalReceived());
            return status;
        }
        case CommandAction::RunTracker:
            break;
    }
    // A song that cannot be loaded is reported before any window opens.
    if (!options.songPath.empty()) {
        if (auto problem = SongFileProblem(options.songPath)) {
            std::fprintf(stderr, "%s: %s\n", kProgramName, problem->c_str());
            return kExitFailure;
        }
    }
    // Without a display the window system cannot start: say so, and how to get one, in one line.
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (DISPLAY is not set): start it in a desktop session, "
                     "or under a virtual X server with xvfb-run; --render needs no display\n",
                     kProgramName);
        return kExitFailure;
    }
    StartGlfw();
    const bool soundClosed = RunTracker(options);
    if (!soundClosed) {
        // A thread still waits in the sound library: exit's clean-up of the libraries could wait for it too.
        EndBySignal(EndSignalReceived());
        std::fflush(nullptr);
        _exit(kExitSuccess);
    }
    StopGlfw();
    EndBySignal(EndSignalReceived());
    return 0;
}
