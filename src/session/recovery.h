// The recovery copy: frames changed since the last load or save are kept in a file of their own
// when the editor ends, so that an accidental Esc or a closed window loses no work.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/editor.h"

namespace vgasprite {

// $XDG_STATE_HOME/vgasprite/last-session.qba, or ~/.local/state/vgasprite/last-session.qba when
// XDG_STATE_HOME is unset, empty or not an absolute path. Nullopt (with error set) when neither
// it nor HOME gives a folder.
std::optional<std::filesystem::path> recoveryCopyPath(std::string& error);

// Called by runEditor as the editor ends: when the frames differ from those last loaded or saved,
// writes them (as Save would) to the recovery path, creating its folders, and names the file in one
// line on standard error. A failure is reported on standard error and changes nothing else.
void keepRecoveryCopy(Editor& editor);

}  // namespace vgasprite
