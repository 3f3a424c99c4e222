// The editor state as `name value` lines, for the script host and the tests.
#pragma once

#include <string>

namespace vgasprite {

struct Editor;

// The `name value` lines of the state, one per field.
std::string describeState(const Editor& editor);

}  // namespace vgasprite
