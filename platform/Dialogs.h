// Modal requesters outside the program's window. The real ones are GTK dialogs; tests install scripted ones.
#pragma once

#include "platform/String.h"

class NxDialogs {
public:
    virtual ~NxDialogs() = default;
    // The chosen file's path, or "" when cancelled or refused.
    virtual String askForFile(const String& title, const String& filter, bool save, const String& path) = 0;
    virtual bool askOkCancel(const String& title, const String& text, bool serious) = 0;  // true only for OK
    virtual void showNotice(const String& title, const String& text, bool serious) = 0;
    virtual int askYesNoCancel(const String& title, const String& text, bool serious) = 0;  // 1, 0, -1
    virtual String askForFolder(const String& title, const String& path) = 0;  // "" when cancelled
    virtual int pickColour() = 0;                                              // 0x00BBGGRR or -1
    virtual void openInShell(const String& url) = 0;
};

// The requesters the application uses; none installed makes every question answer "cancelled".
void SetDialogs(NxDialogs* dialogs);
NxDialogs* Dialogs();

// "filter" lists entries "Description:ext,ext" separated by ";", e.g. "SongData:dat"; "path" gives the
// initial folder and file name, e.g. "data/songs/" (relative to the working directory).
String askForFile(const String& title, const String& filter, bool save, const String& path);
bool askOkCancel(const String& title, const String& text, bool serious);
void showNotice(const String& title, const String& text, bool serious);
int askYesNoCancel(const String& title, const String& text, bool serious);
String askForFolder(const String& title, const String& path);
int pickColour();
void openInShell(const String& url);
