// The GTK dialogs' module, loaded on the first request: the requesters answer through it once it is loaded.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "devices/Devices.h"
#include "platform/Runtime.h"

namespace {

using CreateFunction = Dialogs* (*)(std::function<void()>, std::function<bool()>);

// Where the module is looked for: beside the executable (the run folder), then where the build put it (for
// tests whose programs live in the build folder, or a program copied elsewhere).
std::vector<std::string> ModuleCandidates() {
    std::vector<std::string> candidates;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back((executable.parent_path() / TRACKER_DIALOGS_MODULE_NAME).string());
    candidates.push_back(TRACKER_DIALOGS_MODULE_PATH);
    return candidates;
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

std::unique_ptr<Dialogs> CreateGtkDialogs(std::function<void()> restoreFocus) {
    return std::make_unique<GtkModuleDialogs>(std::move(restoreFocus));
}
