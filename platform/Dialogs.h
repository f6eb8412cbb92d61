// Modal requesters outside the program's window. The real ones are GTK dialogs; tests install scripted ones.
#pragma once

#include "platform/String.h"

// "filter" lists entries "Description:ext,ext" separated by ";", e.g. "SongData:dat"; "path" gives the
// initial folder and file name, e.g. "data/songs/" (relative to the working directory).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen file's path, or "" when cancelled or refused.
    virtual String AskForFile(const String& title, const String& filter, bool save, const String& path) = 0;
    virtual bool AskOkCancel(const String& title, const String& text, bool serious) = 0;  // true only for OK
    virtual void ShowNotice(const String& title, const String& text, bool serious) = 0;
    virtual int AskYesNoCancel(const String& title, const String& text, bool serious) = 0;  // 1, 0, -1
    virtual String AskForFolder(const String& title, const String& path) = 0;               // "" when cancelled
    virtual int PickColour() = 0;                                                           // 0x00BBGGRR or -1
    virtual void OpenInShell(const String& url) = 0;
};

// The requesters when there are none: every question answers "cancelled", nothing is shown.
class NoDialogs : public Dialogs {
public:
    String AskForFile(const String&, const String&, bool, const String&) override { return String(); }
    bool AskOkCancel(const String&, const String&, bool) override { return false; }
    void ShowNotice(const String&, const String&, bool) override {}
    int AskYesNoCancel(const String&, const String&, bool) override { return -1; }
    String AskForFolder(const String&, const String&) override { return String(); }
    int PickColour() override { return -1; }
    void OpenInShell(const String&) override {}
};
