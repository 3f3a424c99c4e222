// What the script host's screenshot, dump, frames and state commands write.
#include "script/script_host_outputs.h"

#include <span>

#include "convert/png_image.h"
#include "core/editor.h"
#include "core/state_dump.h"

namespace vgasprite {

namespace {

// A successful result turns into "", which the script host's run() reads as "no error"; on failure
// the result's own text is passed on and gets the "script:LINE: " prefix there.
std::string written(const PngResult& result) { return result ? "" : result.error; }

std::string writeText(const std::string& path, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return written(writeOutputFile(path, std::span<const std::uint8_t>(bytes, text.size())));
}

std::span<const std::uint8_t> screenPixels(const Canvas& canvas) {
  return {canvas.pixels(), canvas.pixelCount()};
}

}  // namespace

std::string writeScreenshot(const Editor& editor, const std::string& path) {
  const Canvas& canvas = editor.canvas;
  // The editor screen has 16 colours; the playback screen carries its whole 256-colour palette.
  const bool sixteen = canvas.mode() == DisplayMode::editorMode;
  // The bit depth and the palette length go together: 4 bits can address 16 entries, 8 bits 256.
  // Changing one without the other would leave indices without a colour or entries out of reach.
  const IndexedPng image{
      .width = canvas.width(),
      .height = canvas.height(),
      .pixels = screenPixels(canvas),
      .palette = std::span<const Rgb>(canvas.palette()).first(sixteen ? 16 : 256),
      .bitDepth = sixteen ? 4 : 8,
      .transparentIndex = std::nullopt};
  return written(writeIndexedPng(path, image));
}

std::string writeDump(const Editor& editor, const std::string& path) {
  return written(writeOutputFile(path, screenPixels(editor.canvas)));
}

std::string describeFrames(const Editor& editor) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // Room for everything at once: "frame 10" with its newline is 9 bytes, and each of the 30 rows
  // has 30 digits and a newline, so 10 * (9 + 30 * 31) = 9390 bytes.
  text.reserve(kSpriteFrames * (9 + kFrameSize * (kFrameSize + 1)));
  for (int f = 1; f <= kSpriteFrames; ++f) {
    text += "frame " + std::to_string(f) + "\n";
    for (int y = 1; y <= kFrameSize; ++y) {
      // The mask keeps the lookup inside the 16 digits: a pixel of 0x1f is written as "f".
      for (int x = 1; x <= kFrameSize; ++x) text += kHex[editor.frames.at(f, x, y) & 15];
      text += '\n';
    }
  }
  return text;
}

std::string writeFrames(const Editor& editor, const std::string& path) {
  return writeText(path, describeFrames(editor));
}

std::string writeState(const Editor& editor, const std::string& path) {
  return writeText(path, describeState(editor));
}

}  // namespace vgasprite
