// The atomic replace, the writer's way for a regular file or a new name: the target is either
// the old file or the whole new one.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/safe_file/file_calls.h"
#include "platform/safe_file/file_result.h"

struct stat;

namespace vgasprite {

// Writes the content into a new file and renames it over `target`; `produce` writes into the
// open temporary file and returns false with errno set on failure.
using Producer = std::function<bool(int fd)>;

// `old`, when the target exists, gives the permissions and the owner the new file keeps.
FileResult replaceAtomically(const std::filesystem::path& target, const struct stat* old,
                             const Producer& produce, const WriteOptions& options);

}  // namespace vgasprite
