// The GTK dialogs' module, loaded on the first request: the requesters answer through it once it is loaded.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "devices/Devices.h"
#include "platform/Runtime.h"

namespace {

using CreateFunction = Dialogs* (*)(std::function<void()>, std::function<bool()>);

// The candidates for this process: /proc/self/exe names the executable's real path, links resolved, so a
// program started through a link in another bin folder still finds the module installed beside it.
std::vector<std::string> ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {TRACKER_DIALOGS_MODULE_PATH};
    return DialogsModuleCandidates(executable);
}

// The dialogs of the module, made at the first request. When it cannot be loaded, says so once on standard
// error and answers every request as cancelled, as the program does when GTK cannot start.
class GtkModuleDialogs final : public Dialogs {
public:
    explicit GtkModuleDialogs(std::function<void()> restoreFocus) : restoreFocus_(std::move(restoreFocus)) {}

    String AskForFile(const String& title, const String& filter, bool save, const String& path) override {
        return Loaded().AskForFile(title, filter, save, path);
    }
    bool AskOkCancel(const String& title, const String& text, bool serious) override {
        return Loaded().AskOkCancel(title, text, serious);
    }
    void ShowNotice(const String& title, const String& text, bool serious) override {
        Loaded().ShowNotice(title, text, serious);
    }
    int AskYesNoCancel(const String& title, const String& text, bool serious) override {
        return Loaded().AskYesNoCancel(title, text, serious);
    }
    String AskForFolder(const String& title, const String& path) override { return Loaded().AskForFolder(title, path); }
    int PickColour() override { return Loaded().PickColour(); }
    void OpenInShell(const String& url) override { Loaded().OpenInShell(url); }

private:
    Dialogs& Loaded();

    std::function<void()> restoreFocus_;
    std::unique_ptr<Dialogs> dialogs_;
    NoDialogs none_;
    bool tried_ = false;
};

// The module stays loaded to the end of the process: GTK cannot be unloaded once started.
Dialogs& GtkModuleDialogs::Loaded() {
    if (dialogs_) return *dialogs_;
    if (tried_) return none_;
    tried_ = true;
    std::string problem;
    for (const std::string& candidate : ModuleCandidates()) {
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (problem.empty()) problem = ::dlerror();
            continue;
        }
        if (auto create = reinterpret_cast<CreateFunction>(::dlsym(module, "VonqCreateGtkDialogs"))) {
            // A requester open when the program is told to end (SIGTERM, SIGHUP, Ctrl+C) closes as cancelled,
            // so the main loop comes round to keep the work and end.
            dialogs_.reset(create(restoreFocus_, [] { return EndSignalReceived() != 0; }));
            return *dialogs_;
        }
        problem = candidate + ": no VonqCreateGtkDialogs";
    }
    std::fprintf(stderr, "Dialogs unavailable: %s\n", problem.c_str());
    return none_;
}

}  // namespace

// TRACKER_DIALOGS_MODULE_INSTALLED is the module's path relative to the folder of the installed executable
// ("../lib/vonq-tracker/vonq-tracker-dialogs.so"), set by the build from the install layout.
std::vector<std::string> DialogsModuleCandidates(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    return {(folder / TRACKER_DIALOGS_MODULE_NAME).string(),
            (folder / TRACKER_DIALOGS_MODULE_INSTALLED).lexically_normal().string(), TRACKER_DIALOGS_MODULE_PATH};
}

std::unique_ptr<Dialogs> CreateGtkDialogs(std::function<void()> restoreFocus) {
    // GDK looks for OpenGL visuals when it opens the display, which loads the GL driver (Mesa's with LLVM:
    // about 55 MB) that the requesters never use. Turned off here, before any other thread exists; a value
    // the user set stays.
    setenv("GDK_GL", "disable", 0);
    return std::make_unique<GtkModuleDialogs>(std::move(restoreFocus));
}
