// What the old machine gave the editor, as one interface: the pointer source, the keyboard
// queue, the clock and bell, and the screen that shows the Canvas. The window host and the
// script host implement it; the core never sees a window system.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/canvas.h"
#include "platform/pass_input.h"
#include "platform/safe_file/file_result.h"
#include "platform/sprite_export.h"

namespace vgasprite {

// Left and right button (-1 held, 0 not) and the pointer position in screen pixels: classic
// mode's read. The middle button and the Alt key (comfort mode's colour pick) come with it so
// that a pointer state set from outside (a script) gives them to the pass's input too.
struct MouseStatus {
  std::int16_t left = 0;
  std::int16_t right = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t middle = 0;
  bool alt = false;
};

inline constexpr std::int16_t kMouseDriverPresent = -1;

// Leaves every loop of the editor at once when the program ends (Esc, "Ende", the window
// closed, the script done); only the editor's outermost call catches it.
struct ProgramEnd {
  int status = 0;
};

// The next key of a host's queue, "" when none waits: readKey of every host.
inline std::string takeNextKey(std::deque<std::string>& queue) {
  if (queue.empty()) return "";
  std::string key = std::move(queue.front());
  queue.pop_front();
  return key;
}

class Host {
 public:
  virtual ~Host() = default;

  // The screen the host shows; called once by the editor before anything is drawn.
  virtual void attachCanvas(const Canvas& canvas) = 0;

  // Pointer source. mouseReset returns kMouseDriverPresent when there is a pointer. mouseStatus
  // is classic mode's read once a pass: the buttons held, a quick click since the last read
  // counted as held, the place where it went down.
  virtual std::int16_t mouseReset() = 0;
  virtual MouseStatus mouseStatus() = 0;
  // Afterwards x is reported only within x1..x2 and y within y1..y2.
  virtual void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2) = 0;

  // Keyboard: "" when no key waits, else one code page 437 character, or character 0 and the
  // scan code for an extended key. Never waits.
  virtual std::string readKey() = 0;
  // Blocks until a key waits (without taking it): the canvas shown, then the input taken, as a
  // pass does, until a key comes.
  virtual void waitForKey() = 0;
  // Returns after the seconds or as soon as a key waits; the key stays queued.
  virtual void waitSecondsOrKey(double seconds) = 0;
  virtual void beep() = 0;

  // The two steps that frame every editor pass and every playback tick. First the host delivers
  // the pass's input: it waits for the pass's beat (the only place where passes are paced),
  // takes the events that came meanwhile and returns the pointer with its presses and releases
  // since the last delivery; the keys wait in the queue readKey reads, a dropped file for
  // takeDroppedFile, and a request to end is thrown as ProgramEnd. Presses and releases during a
  // wait for a key are not delivered. Last it shows the canvas as the pass left it, or soon
  // after, at the screen's next refresh.
  virtual PassInput takeInput() = 0;
  virtual void present() {}

  // A host that would rather not run passes that provably change nothing (the window at rest)
  // says so; the loops then compare the editor before and after each pass.
  virtual bool skipsIdlePasses() const { return false; }
  // The pass that just ended left the editor exactly as it found it: state, frames, canvas and
  // random sequence. With the same input the passes after it would do nothing either.
  virtual void passChangedNothing() {}

  // A sprite file the user dropped on the window since the last call, to be opened as Load
  // would; nothing when none was.
  virtual std::optional<std::filesystem::path> takeDroppedFile() { return std::nullopt; }
  // The sprite file last loaded or saved, for the window's title.
  virtual void showFileName(const std::filesystem::path& path) { (void)path; }
  // Comfort mode's marks on that title: unsaved frames ("*ship.qba"), and a note that the frames
  // shown are a recovered copy of the file (UTF-8, in the screen's language; "" for none).
  virtual void markTitle(bool unsaved, std::string_view recoveredNoteUtf8) {
    (void)unsaved;
    (void)recoveredNoteUtf8;
  }

  // Comfort mode's Ctrl+E: writes (or on the page downloads) the GIF and the PNG strip. A host
  // that cannot says so in the result.
  virtual FileResult exportSprite(const SpriteExport& sprite) { return exportUnsupported(sprite); }
  // Comfort mode's Ctrl+C and Ctrl+V with a clipboard of the host's own (the page's system
  // clipboard): the copied frame, and a frame pasted into the host since the last call, as
  // FramePixels. The editor keeps its own copy besides.
  virtual void frameCopied(const FramePixels& pixels) { (void)pixels; }
  virtual std::optional<FramePixels> takePastedFrame() { return std::nullopt; }

  // The editor has ended with this status (Esc, "Ende", no mouse); called before it returns.
  virtual void editorEnded(int status) { (void)status; }
};

}  // namespace vgasprite
