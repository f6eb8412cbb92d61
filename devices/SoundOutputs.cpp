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

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput() {
    if (!OpenAlConfigured()) {
        auto sdl = std::make_unique<SdlOutput>();
        if (sdl->Opened()) return sdl;
    }
    auto openAl = std::make_unique<AlStreamOutput>();
    if (openAl->Opened()) return openAl;
    return nullptr;
}
