// The program's state folder, private folders, and whether a path lies inside a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vgasprite {

// $XDG_STATE_HOME/vgasprite, or ~/.local/state/vgasprite when XDG_STATE_HOME is unset, empty
// or relative. Nullopt (with error set) when neither gives a folder.
std::optional<std::filesystem::path> stateFolder(std::string& error);

// Creates the missing folders of the path, each private to the user (mode 0700).
bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& code);

// True when the path lies inside the folder (both taken as absolute, links resolved as far as
// they exist).
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace vgasprite
