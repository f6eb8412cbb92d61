// Factories of the real devices, implemented over OpenGL, OpenAL and GTK.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SoundOutput.h"

class GlCalls;
class GlfwHost;

// The OpenGL renderer over the context GLFW made current, for a window of this fixed size; every frame reaches
// it. Textures remember `contextGeneration`: give each new context a new one.
std::unique_ptr<GraphicsDevice> CreateGlGraphics(int windowWidth, int windowHeight, int contextGeneration);

// The drawing of the host's window: the screen draws into a DrawListRecorder, whose lists a frame painter
// shows; a list the window shows already is not drawn, and a changed one only in the box that changed. The
// host picks the painter before its window opens (GlfwHost::UseOpenGl): in memory, put on the window through
// the X server's images (XImageWindow), or OpenGL over the window's context, with sizes from the host (its
// GLFW callbacks). Each frame is presented through the host's window surface, painted whole after the host
// counted a loss of the window's picture. With VONQ_FRAME_CHECK set,
// every shown frame is also compared with a full redraw (see devices/gl/FrameCheck.h).
class WindowGraphics {
public:
    virtual ~WindowGraphics() = default;
    virtual GraphicsDevice& Device() = 0;
};
std::unique_ptr<WindowGraphics> CreateWindowGraphics(GlfwHost& host);

// The OpenAL device on the default output; prints its error lines and plays nothing when none opens.
std::unique_ptr<AudioDevice> CreateAlAudio();

// The live sound's output: SDL's audio callback; or an OpenAL playback device fed by a thread of its own
// when OpenAL Soft's configuration is given in the environment (ALSOFT_CONF or ALSOFT_DRIVERS, as to capture
// the sound with its wave writer) or SDL opens no device. None when neither opens; OpenAL's error line is
// then printed.
std::unique_ptr<SoundOutput> OpenSoundOutput();
// The same choice again at `rate` (the rate the program mixes at), printing nothing: tried again and again
// while the sound is lost. It may block while the sound server does not answer.
std::unique_ptr<SoundOutput> OpenSoundOutputAt(int rate);

// Modal GTK dialogs. Their module (vonq-tracker-dialogs.so, see DialogsModuleCandidates) is loaded and GTK started
// at the first request; after each dialog `restoreFocus` hands the keyboard focus back to the program's window.
// Call it before any other thread starts: it keeps GDK from loading the GL driver.
std::unique_ptr<Dialogs> CreateGtkDialogs(std::function<void()> restoreFocus);

// The files the dialogs' module is loaded from, tried in this order, for the executable at its real path
// `executable`: beside it (the run folder), in lib/vonq-tracker beside the bin folder of an installed
// program, then where the build put it (for tests whose programs live in the build folder).
std::vector<std::string> DialogsModuleCandidates(const std::filesystem::path& executable);

// OpenGL's calls over the context GLFW made current, for a window of this fixed size, for a painter of tests;
// as CreateGlGraphics.
std::shared_ptr<GlCalls> CreateGlCalls(int windowWidth, int windowHeight, int contextGeneration);
