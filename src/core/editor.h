// The one editor object: state, frame store, canvas and random source over a Host.
#pragma once

#include <optional>
#include <string>

#include "core/editor_state.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/random.h"

namespace vgasprite {

// What a step that can leave the pass asks of the loops.
enum class PassOutcome { Continue, RestartMainLoop };
enum class KeyOutcome { Continue, Playback };

struct Editor {
  explicit Editor(Host& editorHost) : host(editorHost) { host.attachCanvas(canvas); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  EditorState state;
  FrameStore frames;
  Canvas canvas;
  RandomSource random;
  Host& host;

  // Frames 1..10 as last loaded or saved (all empty at start), for the recovery copy on quit.
  FrameStore storedFrames;
  void rememberStoredFrames() { storedFrames = frames; }
  bool framesDifferFromStored() const;

  // Ends the program at once with the status; unwinds every loop up to runEditor.
  [[noreturn]] void endProgram(int status) { throw ProgramEnd{status}; }
};

// Prints the prompt at the cursor and reads a line with echo in the text colour; Enter ends it.
// Backspace removes the last typed character and blanks its cell; other control and extended
// keys are ignored. Returns code page 437 text.
std::string readLine(Editor& editor, std::string_view promptCp437);
// The same, but Esc ends it too and gives nothing: the line is cancelled.
std::optional<std::string> readCancellableLine(Editor& editor, std::string_view promptCp437);

// The `name value` lines of the state, one per field.
std::string describeState(const Editor& editor);

}  // namespace vgasprite
