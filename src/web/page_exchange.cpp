// The export and the clipboard of comfort mode, handed to the page's script (web/page.js).
#include "web/page_exchange.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/editor_state.h"

namespace vgasprite {

namespace {

// clang-format off
// Comfort mode's Ctrl+E, Ctrl+C and Ctrl+V on the page (web/page.js): the two files downloaded,
// the frame on the system clipboard as a PNG where the browser allows it, and a frame read
// back from it (the page calls vgasprite_pasted when it has one, or has none).
EM_JS(void, exportOnPage, (const char* gifUtf8, const char* pngUtf8, const std::uint8_t* range,
                           int count, int delay, const std::uint8_t* frames), {
  Module.vgaspriteExport(UTF8ToString(gifUtf8), UTF8ToString(pngUtf8),
                         HEAPU8.slice(range, range + 900 * count), count, delay,
                         HEAPU8.slice(frames, frames + 9000));
});
EM_JS(void, copyFrameOnPage, (const std::uint8_t* pixels), {
  Module.vgaspriteCopyFrame(HEAPU8.slice(pixels, pixels + 900));
});
EM_JS(void, pasteFromPage, (), { Module.vgaspritePasteFrame(); });
// clang-format on

}  // namespace

void downloadExport(const SpriteExport& sprite) {
  std::vector<std::uint8_t> range;
  for (const FramePixels& frame : sprite.frames)
    range.insert(range.end(), frame.begin(), frame.end());
  // The page's strip maker takes the ten frames one after the other.
  const int n = sprite.frameSize, width = n * kSpriteFrames;
  std::vector<std::uint8_t> frames(sprite.strip.size());
  for (int f = 0; f < kSpriteFrames; ++f)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        frames[static_cast<std::size_t>((f * n + y) * n + x)] =
            sprite.strip[static_cast<std::size_t>(y * width + f * n + x)];
  exportOnPage(sprite.gifPath.filename().string().c_str(),
               sprite.pngPath.filename().string().c_str(), range.data(),
               static_cast<int>(sprite.frames.size()), sprite.delay, frames.data());
}

void putFrameOnClipboard(const FramePixels& pixels) { copyFrameOnPage(pixels.data()); }

void readFrameFromClipboard() { pasteFromPage(); }

}  // namespace vgasprite
