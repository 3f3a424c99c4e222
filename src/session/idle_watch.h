// Tells a pass that changed nothing, for a host that would rather not run such passes (the
// window at rest). A pass is a fixed function of the editor and the input the host gives it:
// when one leaves the editor exactly as it found it, every pass after it with the same input
// does the same nothing, so a host may leave them out until its input changes, and no outcome
// can tell the difference.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"

namespace vgasprite {

class IdleWatch {
 public:
  // Watches only for a host that skips idle passes; for any other it costs nothing.
  explicit IdleWatch(Editor& editor);

  // Something other than a pass ran since the last one (key commands, a redraw).
  void forget() { current_ = false; }
  // Before the pass's tick: the editor as the pass finds it.
  void passStarting();
  // After a pass that ran to its end: tells the host when it changed nothing.
  void passEnded();

 private:
  // Everything a pass may change. State the passes keep elsewhere must be added here, or a
  // pass changing only that would be taken for one that changed nothing.
  struct Snapshot {
    EditorState state;
    FrameStore frames;
    FrameStore storedFrames;
    Canvas canvas;
    std::uint32_t random = 0;
    // Comfort mode: a held press counts its passes towards the next repeat.
    EditorMode mode = EditorMode::Classic;
    PressState press;
    ComfortTools tools;
    GridOverlay gridOverlay;
    std::size_t undoSteps = 0, redoSteps = 0;
    bool hasBaseline = false;
    // Every step recorded moves the baseline: with the counts it stands for the history.
    std::array<FrameImage, kSpriteFrames> baseline{};
    std::int16_t baselineCurrent = 1;
    double passesPerSecond = 0;
    // Files and notices the next passes act on.
    std::filesystem::path fileFolder;
    std::optional<std::filesystem::path> fileToOpen;
    std::vector<std::string> startupNotice;
  };
  bool unchanged() const;
  void take();

  Editor& editor_;
  bool watching_;
  bool current_ = false;  // the snapshot is the editor as the next pass finds it
  Snapshot before_;
};

}  // namespace vgasprite
