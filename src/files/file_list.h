// The list of ".qba" files in the info panel, read straight from the editor's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"

namespace vgasprite {

// The regular files of the folder named *.qba or *.QBA with a name before the dot, sorted by the
// bytes of the file name, without the extension (file system bytes).
std::vector<std::string> listStripFiles(const std::filesystem::path& folder);
// A file system name as code page 437: a character the code page lacks becomes "?".
std::string cp437FromFileName(std::string_view name);
// The title and the names of the editor's folder in the info panel.
void showFileList(Editor& editor);

}  // namespace vgasprite
