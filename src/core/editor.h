// The one editor object: state, frame store, canvas and random source over a Host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/comfort.h"
#include "core/comfort_message.h"
#include "core/editor_state.h"
#include "core/history.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/random.h"

namespace vgasprite {

// What a step that can leave the pass asks of the loops.
enum class PassOutcome { Continue, RestartMainLoop };
enum class KeyOutcome { Continue, Playback };

struct Editor;

// Told as the frames change hands, so that unsaved frames can be kept: the session's recovery
// journal listens while the editor runs. Each call only looks; none may change the editor.
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  // At the start of every pass, once the host has delivered its input.
  virtual void passStarting(const Editor& editor) { (void)editor; }
  // Neu or Laden is about to replace frames 1..10 (Laden once the new file has passed its check).
  virtual void framesReplacing(const Editor& editor) { (void)editor; }
  // Save has written the frames.
  virtual void framesSaved(const Editor& editor) { (void)editor; }
};

struct Editor {
  explicit Editor(Host& editorHost) : host(editorHost) { host.attachCanvas(canvas); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  EditorState state;
  FrameStore frames;
  Canvas canvas;
  RandomSource random;
  Host& host;

  // The folder Load and Save work in: typed names are taken relative to it and the file list
  // shows it. Empty means the folder the program started in; opening a file makes it that
  // file's folder.
  std::filesystem::path fileFolder;
  // A sprite file to open at the next pass as Load would: the one named on the command line.
  std::optional<std::filesystem::path> fileToOpen;
  // Where the frames of a recovery copy came from (vgasprite --recover): once the copy is open,
  // Load and Save work in that folder under that name.
  struct Origin {
    std::filesystem::path folder;
    std::string fileName;  // the sprite's file name there ("ship.qba"), "" when it had none
  };
  std::optional<Origin> recoveredFrom;

  // What the host delivered for the pass that runs (comfort mode's pointer step reads it).
  PassInput input;

  // The mode and the host's pass rate; what comfort mode keeps from pass to pass.
  EditorSettings settings;
  PressState press;
  FrameHistory history;
  ComfortTools tools;
  GridOverlay gridOverlay;
  // Comfort mode: the sprite file last loaded or saved (Ctrl+S writes it, Ctrl+E writes beside
  // it), and the frame Ctrl+C copied for Ctrl+V.
  std::optional<std::filesystem::path> spriteFile;
  std::optional<FrameImage> copiedFrame;
  bool comfort() const { return settings.mode == EditorMode::Comfort; }
  // The language the screen speaks: comfort mode's setting, German in classic mode.
  Language language() const { return comfort() ? settings.language : Language::German; }
  // A phrase of comfort mode in the screen's language, as UTF-8.
  std::string_view say(Phrase phrase) const { return inLanguage(language(), phrase); }

  // Frames 1..10 as last loaded or saved (all empty at start), for the recovery copy on quit.
  FrameStore storedFrames;
  void rememberStoredFrames() {
    storedFrames = frames;
    ++storedCount;
  }
  // How often the frames have been loaded or saved: the title's note of a recovered copy lasts
  // until the next time.
  std::uint64_t storedCount = 0;
  bool framesDifferFromStored() const;

  // Who is told as the frames change hands; one that does nothing unless a session listens.
  FrameListener* frameListener = &noFrameListener;
  // Code page 437 lines shown once in the info panel after the first full redraw (the window's
  // note that unsaved work from an earlier session can be recovered).
  std::vector<std::string> startupNotice;
  // Comfort mode's start-up offer of the newest recovery copy: Enter opens it, as --recover
  // would; any other key or click leaves it.
  struct RecoveryOffer {
    std::filesystem::path copy;
    Origin origin;
    std::string written;  // local date and time of the copy, "2026-12-24 03:10"
  };
  std::optional<RecoveryOffer> recoveryOffer;

  FrameListener noFrameListener;

  // Comfort mode's crosshair over the preview box is drawn, not XORed: the pixels it covers.
  std::vector<std::uint8_t> underPointer;
  bool pointerKeptUnder = false;

  // Comfort mode's message in the info panel, the quit question it may ask, and the passes
  // counted so that a message outlasts the action that caused it.
  PanelMessage message;
  std::optional<QuitRequest> quitAsked;
  std::uint64_t passCount = 0;
  // The cause of the last failed open or save in both languages, for comfort mode's message;
  // and whether a failure is also told on standard error (the open named on the command line).
  struct FileFailure {
    Phrase title;  // "Not loaded:", "Not saved:"
    std::string en, de;
  };
  FileFailure lastFileFailure;
  bool fileFailureToStandardError = false;
  // The window title's marks as last given to the host: unsaved frames, a recovered copy.
  struct TitleMarks {
    bool unsaved = false;
    bool recovered = false;
    bool operator==(const TitleMarks&) const = default;
  };
  TitleMarks titleMarks;
  std::optional<std::uint64_t> recoveredAtStoredCount;

  // Ends the program at once with the status; unwinds every loop up to runEditor.
  [[noreturn]] void endProgram(int status) { throw ProgramEnd{status}; }
};

}  // namespace vgasprite
