// The single-key commands, run once for every key the polling has read.
#pragma once

#include <string>

namespace vgasprite {

struct Editor;
enum class KeyOutcome;

inline const std::string kRightArrowKey{'\0', 77};
inline const std::string kLeftArrowKey{'\0', 75};
inline const std::string kDownArrowKey{'\0', 80};
inline const std::string kUpArrowKey{'\0', 72};
inline const std::string kEscKey{'\x1b'};

// Runs the command steps for lastKey in their fixed order; "p" asks for playback, Esc ends the
// program. Leaves speed in 1..99 and markedFrame in 1..10.
KeyOutcome runKeyCommands(Editor& editor);

}  // namespace vgasprite
