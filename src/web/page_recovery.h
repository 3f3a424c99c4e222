// The frames an earlier visit left unsaved, as the page offers them.
#pragma once

#include <string>
#include <vector>

#include "core/editor.h"

namespace vgasprite {

// Unsaved frames of an earlier visit, newer than the last save: the page offers them above the
// picture; classic mode's info panel says so in the lines returned, comfort mode's editor gets
// them as its offer (Enter opens them), as the window's does.
std::vector<std::string> recoveryNoticeLines(Editor& editor);

}  // namespace vgasprite
