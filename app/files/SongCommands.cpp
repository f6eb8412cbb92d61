// Stand-in for the save and load commands until the song file work is merged; it is replaced then.
#include "app/files/SongCommands.h"

std::u16string SaveSong(const String&) { return u""; }

String LoadSong() { return u""; }
