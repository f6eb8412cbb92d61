// Replacing a file in one step, so that a save either lands whole or leaves the old file as it was.
#pragma once

#include "platform/String.h"

// Renames `replacement` over `target` (both in the same folder; scheme or plain paths), then syncs the
// folder so the new name survives a crash. false, with the target untouched, when the rename fails.
bool ReplaceFile(const String& replacement, const String& target);

// Deletes the file; false when it cannot be deleted (or does not exist).
bool RemoveFile(const String& path);
