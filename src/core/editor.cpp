// The editor object's own operations.
#include "core/editor.h"

namespace vgasprite {

bool Editor::framesDifferFromStored() const { return !sameSprite(frames, storedFrames); }

}  // namespace vgasprite
