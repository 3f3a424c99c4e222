// The writer's temporary files: ".vgasprite-PID-N.tmp" beside their target, and the sweep of
// those a process that ended mid-write left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vgasprite {

inline constexpr std::string_view kTemporaryPrefix = ".vgasprite-";
inline constexpr std::string_view kTemporaryExtension = ".tmp";

// The name of this process's temporary file of the given attempt.
std::string temporaryName(int attempt);

// A process killed during a write leaves its temporary file behind; this removes those in the
// folder whose process is gone, and those written before `olderThan` (nanoseconds since 1970)
// whatever process now has their writer's id.
void removeTemporariesOfEndedWriters(const std::filesystem::path& folder,
                                     std::int64_t olderThan = 0);

}  // namespace vgasprite
