// The one editor object: state, frame store, canvas and random source over a Host, and the
// table of pass steps through which the loops reach the subsystems above this level.
#pragma once

#include <optional>
#include <string>

#include "core/editor_state.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/random.h"

namespace vgasprite {

struct Editor;

// What a step that can leave the pass asks of the loops.
enum class PassOutcome { Continue, RestartMainLoop };
enum class KeyOutcome { Continue, Playback };

// The subsystem operations of one pass, in the order the pass runs them. The loops live here;
// the operations live in screen/, editing/, keys/, animation/ and files/, which the app wires in.
struct PassSteps {
  void (*fullRedraw)(Editor&) = nullptr;
  void (*handleMarkerRow)(Editor&) = nullptr;            // step 1
  void (*readPointer)(Editor&) = nullptr;                // step 3
  void (*scanGrid)(Editor&) = nullptr;                   // step 4
  void (*replaceColour)(Editor&) = nullptr;              // step 5, right button
  void (*undoButton)(Editor&) = nullptr;                 // step 6, left button, in this order
  void (*handleSpeedButtons)(Editor&) = nullptr;
  PassOutcome (*handleHelpButton)(Editor&) = nullptr;
  void (*firstTransformButtons)(Editor&) = nullptr;      // flip and mirror top-bottom, mirror l-r
  void (*toolButtons)(Editor&) = nullptr;                // selection, snapshot, tool frames
  void (*flipLeftRightButton)(Editor&) = nullptr;
  void (*pickColour)(Editor&) = nullptr;
  void (*handlePreviewButtons)(Editor&) = nullptr;       // step 7
  void (*handleShiftButtons)(Editor&) = nullptr;         // step 8
  void (*selectThumbnail)(Editor&) = nullptr;
  void (*clearThumbnail)(Editor&) = nullptr;             // step 9, right button
  void (*previewTick)(Editor&) = nullptr;                // step 10
  PassOutcome (*handleMenuRow)(Editor&) = nullptr;       // steps 11 to 14
  void (*refreshStatus)(Editor&) = nullptr;              // step 15
  KeyOutcome (*runKeyCommands)(Editor&) = nullptr;
  void (*runPlayback)(Editor&) = nullptr;
  // When the program ends, before the host is told (the recovery copy).
  void (*programEnding)(Editor&, int status) = nullptr;
};

struct Editor {
  Editor(Host& host, const PassSteps& steps) : host(host), steps(steps) {
    host.attachCanvas(canvas);
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  EditorState state;
  FrameStore frames;
  Canvas canvas;
  RandomSource random;
  Host& host;
  const PassSteps& steps;

  // Frames 1..10 as last loaded or saved (all empty at start), for the recovery copy on quit.
  FrameStore storedFrames;
  void rememberStoredFrames() { storedFrames = frames; }
  bool framesDifferFromStored() const;

  // Ends the program at once with the status; unwinds every loop up to runEditor.
  [[noreturn]] void endProgram(int status) { throw ProgramEnd{status}; }
};

// Start-up and the loops: returns the exit status.
int runEditor(Editor& editor);
void mainLoop(Editor& editor);
enum class KeyLoopExit { RestartMainLoop, Playback };
KeyLoopExit keyLoop(Editor& editor);
PassOutcome pollOnce(Editor& editor);

// The grey noise of the preview box.
void fillPreviewNoise(Editor& editor);

// Prints the prompt at the cursor and reads a line with echo in the text colour; Enter ends it.
// Backspace removes the last typed character and blanks its cell; other control and extended
// keys are ignored. Returns code page 437 text.
std::string readLine(Editor& editor, std::string_view promptCp437);
// The same, but Esc ends it too and gives nothing: the line is cancelled.
std::optional<std::string> readCancellableLine(Editor& editor, std::string_view promptCp437);

// The `name value` lines of the state, one per field.
std::string describeState(const Editor& editor);

}  // namespace vgasprite
