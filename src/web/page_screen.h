// The picture on the page's canvas element: the editor's canvas as RGBA, only the changed bands
// once the picture is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"

namespace vgasprite {

class PageScreen {
 public:
  bool show(const Canvas& shown, bool whole);

 private:
  std::uint8_t* rgbaFor(std::size_t pixels);

  std::unique_ptr<std::uint8_t[]> rgba_;
  std::size_t rgbaSize_ = 0;
  // The canvas as the page shows it: its shape and colour indices.
  std::vector<std::uint8_t> shown_;
  int shownWidth_ = 0, shownHeight_ = 0;
  const Palette* shownPalette_ = nullptr;
};

}  // namespace vgasprite
