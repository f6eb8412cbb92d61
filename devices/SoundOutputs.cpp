// Choosing the live sound's output.
#include <cstdlib>

#include "devices/Devices.h"
#include "devices/al/AlStreamOutput.h"
#include "devices/sdl/SdlOutput.h"

namespace {

bool OpenAlConfigured() {
    for (const char* name : {"ALSOFT_CONF", "ALSOFT_DRIVERS"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// `rate` 0 takes the device's own rate and prints OpenAL's error line; another rate is kept and nothing is
// printed.
std::unique_ptr<SoundOutput> OpenOutput(int rate) {
    if (!OpenAlConfigured()) {
        auto sdl = std::make_unique<SdlOutput>(rate);
        if (sdl->Opened()) return sdl;
    }
    auto openAl = std::make_unique<AlStreamOutput>(rate, rate > 0);
    if (openAl->Opened()) return openAl;
    return nullptr;
}

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput() { return OpenOutput(0); }

std::unique_ptr<SoundOutput> OpenSoundOutputAt(int rate) { return OpenOutput(rate); }
