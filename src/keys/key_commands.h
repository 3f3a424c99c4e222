// The single-key commands, run once for every key the polling has read.
#pragma once

#include "platform/key_codes.h"

namespace vgasprite {

struct Editor;
enum class KeyOutcome;

// Runs the command steps for lastKey in their fixed order; "p" asks for playback, Esc ends the
// program. Leaves speed in 1..99 and markedFrame in 1..10.
KeyOutcome runKeyCommands(Editor& editor);

}  // namespace vgasprite
