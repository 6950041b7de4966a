// The machine the programs run on, and the one owner of the process.
//
// It holds the virtual display, shown by one backend and recorded by any
// outputs, and the keyboard break. It is the only code that installs signal
// handlers (SIGINT as the keyboard break; SIGTERM, SIGHUP, SIGQUIT and every
// other signal whose default action ends the process end the program;
// SIGXFSZ ignored, so that a file size limit fails a write; SIGTSTP and
// SIGCONT for job control; SIGWINCH for resizes)
// and the only code that ends the process: a normal end, a fatal error, a
// lost display or a terminating signal, each after the backend has given the
// user's terminal or desktop back (a lost one aside) and the outputs have
// been finished or removed.
//
// Start() installs a backend; until then the machine runs headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/failure.h"
#include "platform/output.h"

namespace platform {

// Opens the display asked for (see OpenBackend), with the machine's own end
// for a display lost under the program (exit code 1 after a notice), and
// installs it with the outputs and the signal handlers. False with a reason
// when a display asked for by name cannot be had. Called once by the
// program's main body.
bool Start(DisplayChoice choice, BackendOptions options,
           std::vector<std::unique_ptr<Output>> outputs, std::string* error);
// The same with a backend of the caller's own (headless when null).
void Start(std::unique_ptr<Backend> backend, std::vector<std::unique_ptr<Output>> outputs = {});
// For a tool, which has no display and no keyboard break: the same
// handlers, with SIGINT ending it as SIGTERM does, and no temporary file left
// on any of them.
void StartTool();
// Called first: keeps descriptors 0, 1 and 2 from being given to the files
// the program opens. One that is closed is taken by a descriptor that can
// neither be read as input nor written, so that the report written to a
// closed standard output fails as it would have, and goes nowhere else.
void KeepStandardStreams();
// Gives the user's terminal or desktop back; every way out calls it.
void Shutdown();

// Ends the program with `code` after Shutdown.
[[noreturn]] void Exit(int code);
// The fatal-error path: Shutdown, outputs removed, "Runtime error NNN at
// SSSS:OOOO." on standard output, the reason on standard error, exit code NNN.
[[noreturn]] void Fatal(const Failure& failure);

const VirtualDisplay& Display();

// Graphics: screen memory cleared to colour 0 and shown; notices wait for
// Shutdown while the display draws over standard error. Text: the picture
// goes away and console text is seen again.
void SetVideoMode(VideoMode mode);
// Says `note` in the display's title while the flight lasts (a window's).
void ShowNote(const std::string& note);
// The 64000 bytes of screen memory, written only by the screen module.
uint8_t* ScreenMemory();
// The screen memory now holds a complete frame: shown and recorded.
void FrameComplete();
// Programs one colour-table entry; the low 6 bits of each component are kept.
void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Returns at the start of the display's next refresh.
void WaitRefresh();

// The screen memory holds a frame to record but not to show (a program that
// composes its own pictures records its frames so): handed to the outputs.
void RecordFrame();
// True when an output cannot take another frame (Output::Full).
bool OutputFull();
// The flight is over: every output writes its file from the last frame.
// False with one sentence per failed output in `errors`.
bool FinishOutputs(std::vector<std::string>* errors);

// True when a key is waiting, the display was asked to close, a keyboard
// break was requested or an output is full (Output::Full); the key is not read.
bool KeyWaiting();
// True when the display was asked to close, a keyboard break was requested
// or an output is full: what ends a flight that does not consult the keyboard. The display's events
// are handled here too.
bool EndRequested();
// A program that composes its own pictures (BackendOptions::typedInput)
// enters the graphics mode as the others do, then shows scenes and reads
// typed input instead of completing frames and asking for a key.
// Shows `scene` on the display.
void PresentScene(const Scene& scene);
// The display's size in pixels for a scene (Backend::SceneSize); false when
// it has none to say.
bool SceneSize(int* width, int* height);
// How many pictures the display has drawn so far.
int64_t ScenesDrawn();
// Appends the input events that have arrived since the last call. A
// keyboard break is not one of them: it is BreakPending.
void TakeInput(std::vector<input::Event>* events);
// Returns when an input event is waiting, after `timeoutMs` milliseconds, or
// early on a keyboard break or another signal; idle meanwhile.
void WaitInput(int timeoutMs);

// Writes `bytes` as the whole file `path` (see WholeFile). A signal that
// ends the program meanwhile ends it at once with the temporary file
// removed, never with half of one left behind, and whatever the destination
// does (a FIFO's reader may take its time). False with the reason when it
// could not be written.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason);

// True once a keyboard break (SIGINT) has been requested.
bool BreakPending();
// Throws away every waiting key.
void DiscardKeys();

}  // namespace platform
