// Modal requesters outside the program's window. The real ones are GTK dialogs; tests install scripted ones.
#pragma once

#include "platform/String.h"

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen file's path, or "" when cancelled or refused.
    virtual String AskForFile(const String& title, const String& filter, bool save, const String& path) = 0;
    virtual bool AskOkCancel(const String& title, const String& text, bool serious) = 0;  // true only for OK
    virtual void ShowNotice(const String& title, const String& text, bool serious) = 0;
    virtual int AskYesNoCancel(const String& title, const String& text, bool serious) = 0;  // 1, 0, -1
    virtual String AskForFolder(const String& title, const String& path) = 0;  // "" when cancelled
    virtual int PickColour() = 0;                                              // 0x00BBGGRR or -1
    virtual void OpenInShell(const String& url) = 0;
};

// The requesters the application uses; none installed makes every question answer "cancelled".
void SetDialogs(Dialogs* dialogs);
Dialogs* InstalledDialogs();

// "filter" lists entries "Description:ext,ext" separated by ";", e.g. "SongData:dat"; "path" gives the
// initial folder and file name, e.g. "data/songs/" (relative to the working directory).
String AskForFile(const String& title, const String& filter, bool save, const String& path);
bool AskOkCancel(const String& title, const String& text, bool serious);
void ShowNotice(const String& title, const String& text, bool serious);
int AskYesNoCancel(const String& title, const String& text, bool serious);
String AskForFolder(const String& title, const String& path);
int PickColour();
void OpenInShell(const String& url);
