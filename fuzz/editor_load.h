// The fuzz property of the editor's own Load command: a file of any bytes, typed at the
// "Load: " prompt, either is refused and leaves frames, strip buffer and thumbnails as they
// were, or ends with frames 1..10 as the strip decoder reads the file, frame 1 current, and the
// grid and every thumbnail showing the frame store. Shared by the fuzzer and the regression test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "core/editor.h"
#include "files/menu_row.h"
#include "files/strip_file.h"
#include "platform/null_host.h"
#include "screen/pointer.h"
#include "screen/redraw.h"
#include "seeds.h"
#include "strip_load.h"
#include "untraced.h"

namespace vgasprite::fuzz {

// Keys typed at the prompt; nothing else happens.
class TypingHost : public NullHost {
 public:
  void waitForKey() override {
    if (keys.empty()) throw ProgramEnd{0};
  }
};

// One editor with a drawn sprite, put back before every load.
class EditorLoadFixture {
 public:
  explicit EditorLoadFixture(std::filesystem::path folder)
      : folder_(std::move(folder)), editor_(host_) {
    std::filesystem::create_directories(folder_);
    editor_.frames = seedFrames();
    editor_.state.currentFrame = 4;
    fullRedraw(editor_);
    state_ = editor_.state;
    frames_ = editor_.frames;
    pixels_.assign(editor_.canvas.pixels(), editor_.canvas.pixels() + editor_.canvas.pixelCount());
    textColour_ = editor_.canvas.textColour();
  }

  // "" when the property holds, else what broke.
  std::string check(std::span<const std::uint8_t> bytes) {
    restore();
    const std::filesystem::path file = folder_ / "input.qba";
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out) return "";  // the fuzz machine's own trouble, not the editor's
    }
    for (char c : (folder_ / "input").string()) host_.keys.emplace_back(1, c);
    host_.keys.emplace_back(1, '\r');

    loadSprite(editor_);

    FrameStore expected = frames_;
    const StripCheck decoded = framesFromStripFile(bytes, expected);
    hidePointer(editor_);  // so that no pixel below shows the crosshair
    return decoded.ok() ? loadedProblem(bytes, expected, decoded) : refusedProblem();
  }

 private:
  VGASPRITE_UNTRACED void restore() {
    editor_.state = state_;
    editor_.frames = frames_;
    std::copy(pixels_.begin(), pixels_.end(), editor_.canvas.pixels());
    editor_.canvas.setTextColour(textColour_);
    host_.keys.clear();
  }

  VGASPRITE_UNTRACED std::string screenProblem() const {
    const Canvas& canvas = editor_.canvas;
    const int f = editor_.state.currentFrame;
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y) {
        if (canvas.getPixel(12 * x, 12 * y) != editor_.frames.at(f, x, y))
          return "a grid cell does not show the current frame";
        for (int frame = 1; frame <= kSpriteFrames; ++frame)
          if (readStripCell(canvas, frame, x, y) != editor_.frames.at(frame, x, y))
            return "a thumbnail pixel differs from the frame store";
      }
    return "";
  }

  VGASPRITE_UNTRACED std::string loadedProblem(std::span<const std::uint8_t> bytes,
                                               const FrameStore& expected,
                                               const StripCheck& decoded) const {
    if (!sameFrames(editor_.frames, expected, 1, kSpriteFrames))
      return "Load read other frames than the strip decoder";
    if (!sameFrames(editor_.frames, frames_, 0, 0) ||
        !sameFrames(editor_.frames, frames_, kScratchFrame, kUndoFrame))
      return "Load changed a frame outside the sprite";
    if (editor_.state.currentFrame != 1) return "Load left another frame than 1 current";
    const auto payload = bytes.subspan(kStripHeaderBytes, decoded.length);
    if (!std::equal(payload.begin(), payload.end(), editor_.state.stripBuffer.begin()))
      return "the strip buffer does not hold the file's payload";
    return screenProblem();
  }

  VGASPRITE_UNTRACED std::string refusedProblem() const {
    if (!sameFrames(editor_.frames, frames_, 0, 12)) return "a refused file changed the frames";
    if (editor_.state.currentFrame != state_.currentFrame)
      return "a refused file changed the current frame";
    if (editor_.state.stripBuffer != state_.stripBuffer)
      return "a refused file changed the strip buffer";
    return screenProblem();
  }

  std::filesystem::path folder_;
  TypingHost host_;
  Editor editor_;
  EditorState state_;
  FrameStore frames_;
  std::vector<std::uint8_t> pixels_;
  int textColour_ = 15;
};

}  // namespace vgasprite::fuzz
