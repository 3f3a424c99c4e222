// The window's pointer buttons: SDL's button numbers to the editor's two buttons, for the shared
// pointer tracker.
#pragma once

#include <optional>

#include "platform/pointer_tracker.h"

namespace vgasprite {

// The editor's two buttons among SDL's button numbers; the middle and extra buttons are none.
std::optional<PointerButton> pointerButton(int sdlButton);

}  // namespace vgasprite
