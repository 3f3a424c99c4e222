// The in-place write with its backup, for a file whose links or folder a replace would break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/safe_file/file_calls.h"
#include "platform/safe_file/file_result.h"

struct stat;

namespace vgasprite {

// The backups of in-place writes kept at most: the oldest go first.
inline constexpr std::size_t kBackupsKept = 20;

// Writes the bytes over the old ones, keeping the file itself (its links, its folder entry):
// the old bytes go to the backup folder first, and back into the file if the write fails.
FileResult writeInPlace(const std::filesystem::path& target, const struct stat& info,
                        std::span<const std::uint8_t> bytes, const WriteOptions& options);

}  // namespace vgasprite
