// The settings kept between starts: the keyboard layout and the window zoom last asked for with --scale, in a
// small commented text file in the user's config folder, "$XDG_CONFIG_HOME/vonq-tracker/settings".
//
//   # vonq-tracker settings ...
//   layout = US
//   scale = 2
//
// Read at start; written only when a value changes, through the same safe replacement as a song (a link at
// the file's name is followed and the file it leads to replaced, as a save does). A file that is missing,
// damaged, foreign, unreadable, too large, or not a regular file (a folder, a FIFO) means the defaults, never
// stops or holds up the start, and is only ever replaced by a valid file; a folder or a FIFO in its place is
// never replaced. Without a settings file the program starts as it always did: German layout, automatic zoom.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/EditorState.h"
#include "platform/String.h"

struct Settings {
    KeyboardLayout layout = KeyboardLayout::De;
    int scale = 0;  // the window zoom: 1..4 as the last --scale gave it, 0 chosen from the screen ("auto")

    bool operator==(const Settings&) const = default;
};

constexpr size_t kMaxSettingsBytes = 64 * 1024;  // a larger file is not this program's

// The file's text: a comment header, then one line per value ("layout = DE" or "US"; "scale = 1" .. "4" or
// "auto").
std::string ComposeSettingsText(const Settings& settings);

// The settings of a file's text, after a UTF-8 byte-order mark if it starts with one. Each line is blank, a comment
// ("#" first, after blanks), or "name = value" with blanks allowed around the "="; a name the program does not know is
// passed over (a later version's setting), a known name given twice takes its last value. None (damaged or foreign) for
// any other line, a value out of range ("layout = FR", "scale = 5"), or a NUL byte; names and values "DE", "US" and
// "auto" are read in any case.
std::optional<Settings> ParseSettingsText(std::string_view text);

// "<config folder>/vonq-tracker/settings" (UserConfigFolder); "" when no config folder is known.
String DefaultSettingsFile();

// The settings in the file at `path` (a file-system path), or the defaults when it is not a valid settings file
// or cannot be read: opened without blocking and read only when it is a regular file of at most
// kMaxSettingsBytes.
Settings LoadSettings(const String& path);

// Writes the settings as the file at `path`, making its folder (and every folder above it) when missing, 0700
// as the config folders of the XDG layout are. False, with the old file as it was, when it cannot be written.
bool SaveSettings(const String& path, const Settings& settings);

// The settings at start for a command line that gave `scaleGiven` (1..4, 0 when --scale was not given): the
// file's, with a given scale taking the place of the stored one, and written into the file when it differs
// from it. "" keeps no file: the defaults with the given scale.
Settings SettingsAtStart(const String& path, int scaleGiven);

// The settings file a running tracker keeps its layout in.
struct KeptSettings {
    String file;                                 // "" keeps none (tests, or no config folder known)
    KeyboardLayout layout = KeyboardLayout::De;  // the layout the file was last read or written with
};

// Once per Update: when `layout` differs from the kept one, writes it into the file, keeping the other values as
// the file holds them now (another running program may have changed them). A failed write is not tried again
// until the layout changes again.
void KeepLayout(KeptSettings& kept, KeyboardLayout layout);
