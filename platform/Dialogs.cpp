// The installed requesters, and the answers given when none is installed.
#include "platform/Dialogs.h"

namespace {
// Not owned: the caller keeps the object alive while installed, and SetDialogs(nullptr) uninstalls
// it.
Dialogs* installedDialogs = nullptr;
}

void SetDialogs(Dialogs* dialogs) { installedDialogs = dialogs; }

Dialogs* InstalledDialogs() { return installedDialogs; }

// With nothing installed, each call below answers as NoDialogs does: "" for paths, false, -1, and
// nothing shown or opened.
String AskForFile(const String& title, const String& filter, bool save, const String& path) {
    return installedDialogs ? installedDialogs->AskForFile(title, filter, save, path) : String();
}

bool AskOkCancel(const String& title, const String& text, bool serious) {
    return installedDialogs && installedDialogs->AskOkCancel(title, text, serious);
}

void ShowNotice(const String& title, const String& text, bool serious) {
    if (installedDialogs) installedDialogs->ShowNotice(title, text, serious);
}

int AskYesNoCancel(const String& title, const String& text, bool serious) {
    return installedDialogs ? installedDialogs->AskYesNoCancel(title, text, serious) : -1;
}

String AskForFolder(const String& title, const String& path) {
    return installedDialogs ? installedDialogs->AskForFolder(title, path) : String();
}

int PickColour() { return installedDialogs ? installedDialogs->PickColour() : -1; }

void OpenInShell(const String& url) {
    if (installedDialogs) installedDialogs->OpenInShell(url);
}
