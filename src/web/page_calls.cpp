// The page's calls that need no running editor: the kept frames, a sprite file's frames for
// the page's downloads, the check of a file before it is put into the folder, the colours.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/editor_state.h"
#include "files/strip_file.h"
#include "platform/canvas.h"
#include "platform/safe_file/input_file.h"
#include "session/recovery.h"
#include "session/recovery_store.h"

extern "C" {

// The newest recovery copy into out (at most capacity bytes): its size, or -1 when there is
// none that loads.
EMSCRIPTEN_KEEPALIVE int vgasprite_recovered_copy(std::uint8_t* out, int capacity) {
  std::string error;
  const std::unique_ptr<vgasprite::RecoveryStore> store = vgasprite::stateStore(error);
  if (!store) return -1;
  const std::optional<vgasprite::RecoveredCopy> copy = vgasprite::recoveredCopy(*store, 1, error);
  if (!copy || copy->bytes.size() > static_cast<std::size_t>(capacity)) return -1;
  std::memcpy(out, copy->bytes.data(), copy->bytes.size());
  return static_cast<int>(copy->bytes.size());
}

// Frames 1..10 of a sprite file as 10 x 30 x 30 colour indices (frame, row, column), for the
// page's PNG and GIF downloads. Returns 0 when the file is good, else 1 (out is left alone).
EMSCRIPTEN_KEEPALIVE int vgasprite_sprite_frames(const char* pathUtf8, std::uint8_t* out) {
  using namespace vgasprite;
  const ReadResult read = readStripFileBytes(std::filesystem::path(pathUtf8));
  if (!read.status.ok()) return 1;
  FrameStore frames;
  if (!framesFromStripFile(read.bytes, frames).ok()) return 1;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int y = 1; y <= kFrameSize; ++y)
      for (int x = 1; x <= kFrameSize; ++x)
        *out++ = static_cast<std::uint8_t>(frames.at(f, x, y) & 15);
  return 0;
}

// "" when the bytes are a sprite file the editor can open, else what is wrong, in English.
EMSCRIPTEN_KEEPALIVE const char* vgasprite_check_sprite(const std::uint8_t* bytes, int size) {
  using namespace vgasprite;
  if (size < 0) return describe(StripProblem::HeaderTooShort);
  const StripCheck check =
      checkStripFile(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size)));
  return check.ok() ? "" : describe(check.problem);
}

// The 16 colours of the editor as 48 bytes of red, green and blue.
EMSCRIPTEN_KEEPALIVE void vgasprite_colours(std::uint8_t* out) {
  const vgasprite::Palette& palette = vgasprite::editorPalette();
  for (int i = 0; i < 16; ++i) {
    *out++ = palette[i].r;
    *out++ = palette[i].g;
    *out++ = palette[i].b;
  }
}
}
