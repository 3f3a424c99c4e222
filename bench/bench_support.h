// Pieces the benchmarks share: a sprite with every cell painted, and a scratch folder.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/editor_state.h"

namespace vgasprite::bench {

// Every cell of the ten sprite frames painted, in all 16 colours.
inline void paintFull(FrameStore& frames) {
  forEachSpriteCell([&](int f, int x, int y) {
    frames.at(f, x, y) = static_cast<std::int16_t>((f * 7 + x * 3 + y * 5 + x * y) % 16);
  });
}

// A folder of its own under the temporary folder, removed with what is in it at the end. With
// Enter::Yes the process works in it meanwhile, for the commands that take names relative to
// the current folder.
class ScratchFolder {
 public:
  enum class Enter { No, Yes };

  explicit ScratchFolder(Enter enter = Enter::No) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vgasprite-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path = pattern;
    if (enter == Enter::Yes) {
      before_ = std::filesystem::current_path();
      std::filesystem::current_path(path);
    }
  }
  ~ScratchFolder() {
    std::error_code code;
    if (!before_.empty()) std::filesystem::current_path(before_, code);
    std::filesystem::remove_all(path, code);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path path;

 private:
  std::filesystem::path before_;
};

}  // namespace vgasprite::bench
