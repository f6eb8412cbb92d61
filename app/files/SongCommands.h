// The save and load commands; each returns the status text to show.
#pragma once

#include <string>

#include "platform/String.h"

std::u16string SaveSong(const String& name);
String LoadSong();
