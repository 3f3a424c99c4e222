// The causes of file errors for the editor's info panel: classic mode's short German ones, and
// comfort mode's plain sentences in both languages that also say what to do.
#pragma once

#include <cstddef>
#include <string>

#include "files/strip_file.h"
#include "platform/safe_file/file_result.h"

namespace vgasprite {

// A short German cause, UTF-8 ("Ordner fehlt", "Datenträger voll").
std::string germanCause(const FileResult& result);

// Comfort mode's cause and advice, UTF-8, in English and German.
struct CauseText {
  std::string en, de;
};
enum class FileAction { Load, Save };
CauseText comfortCause(const FileResult& result, FileAction action);
// A file that was read but is no sprite file: its length says why in plain words.
CauseText comfortCause(StripProblem problem, std::size_t fileBytes);

}  // namespace vgasprite
