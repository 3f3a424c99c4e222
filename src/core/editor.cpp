// The editor object's own operations.
#include "core/editor.h"

namespace vgasprite {

bool Editor::framesDifferFromStored() const {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        if (frames.at(f, x, y) != storedFrames.at(f, x, y)) return true;
  return false;
}

}  // namespace vgasprite
