// The temporary files' names, and the sweep of those left behind.
#include "platform/safe_file/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/safe_file/input_file.h"

namespace vgasprite {

std::string temporaryName(int attempt) {
  return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + std::string(kTemporaryExtension);
}

void removeTemporariesOfEndedWriters(const std::filesystem::path& folder, std::int64_t olderThan) {
  std::error_code code;
  for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0 || it->path().extension() != kTemporaryExtension)
      continue;
    const long pid = std::strtol(name.c_str() + kTemporaryPrefix.size(), nullptr, 10);
    // A day-old one has lost its writer even where the process id is in use again.
    const std::optional<std::int64_t> written = regularFileWriteTime(it->path());
    const bool dayOld = written && *written < olderThan;
    const bool writerGone = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (!dayOld && !writerGone) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace vgasprite
