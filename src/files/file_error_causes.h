// The German causes of file errors for the editor's info panel.
#pragma once

#include <string>

#include "platform/safe_file/file_result.h"

namespace vgasprite {

// A short German cause, UTF-8 ("Ordner fehlt", "Datenträger voll").
std::string germanCause(const FileResult& result);

}  // namespace vgasprite
