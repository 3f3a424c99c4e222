// The program's one file writer: `writeFile(path, bytes, options)` and the target rules it
// follows (this folder holds the only POSIX file calls of the program).
//   - "-" is standard output, written in place.
//   - A regular file, or a name that does not exist yet, is replaced atomically: a temporary
//     file in the same folder is written, flushed and renamed over it, so the target is either
//     the old file or the whole new one (atomic_replace.h). A symbolic link is followed and
//     keeps working.
//   - A device, a FIFO or a socket is written in place and never replaced; a FIFO nobody reads
//     is refused at once instead of waiting for a reader.
//   - A folder is refused, and so is a target that is the same file as one of
//     `options.inputs` (checked before anything is written; `checkOutput` lets a command check
//     before it reads its input at all).
//   - A target with more than one hard link, or a writable target in a folder where no
//     temporary file can be made, is written in place, so that the links and the folder stay
//     as the user set them up; the old bytes are first copied to the state folder's backups/
//     so a write that fails midway loses nothing, and the result names the copy
//     (in_place_write.h).
//   - SIGINT, SIGTERM or SIGHUP during a write remove its temporary file before the signal
//     takes its usual course; a handler of the program's own that ends the process should call
//     `removeInFlightTemporaryFiles()` (ending_signals.h), which is async-signal-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/safe_file/file_calls.h"
#include "platform/safe_file/file_result.h"

namespace vgasprite {

FileResult writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options = {});

// The refusals writeFile makes before writing (a folder, the same file as an input), for a
// command to check before it reads anything.
FileResult checkOutput(const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& inputs);

}  // namespace vgasprite
