// The installed requesters, and the answers given when none is installed.
#include "platform/Dialogs.h"

namespace {
NxDialogs* installedDialogs = nullptr;
}

void SetDialogs(NxDialogs* dialogs) { installedDialogs = dialogs; }

NxDialogs* Dialogs() { return installedDialogs; }

String askForFile(const String& title, const String& filter, bool save, const String& path) {
    return installedDialogs ? installedDialogs->askForFile(title, filter, save, path) : String();
}

bool askOkCancel(const String& title, const String& text, bool serious) {
    return installedDialogs && installedDialogs->askOkCancel(title, text, serious);
}

void showNotice(const String& title, const String& text, bool serious) {
    if (installedDialogs) installedDialogs->showNotice(title, text, serious);
}

int askYesNoCancel(const String& title, const String& text, bool serious) {
    return installedDialogs ? installedDialogs->askYesNoCancel(title, text, serious) : -1;
}

String askForFolder(const String& title, const String& path) {
    return installedDialogs ? installedDialogs->askForFolder(title, path) : String();
}

int pickColour() { return installedDialogs ? installedDialogs->pickColour() : -1; }

void openInShell(const String& url) {
    if (installedDialogs) installedDialogs->openInShell(url);
}
