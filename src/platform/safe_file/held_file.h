// Held files: the lock a running session keeps on what it owns, so that others leave it alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace vgasprite {

// A file that says its owner still runs: an exclusive advisory lock (flock) on it, held for the
// life of the object; the system lets go of it by itself when the process ends in any way.
class HeldFile {
 public:
  // Creates the file when missing (private to the user) and takes its lock, waiting only for a
  // look by fileIsHeld; nullptr with `error` set when the file cannot be made or locked.
  static std::unique_ptr<HeldFile> hold(const std::filesystem::path& path, std::string& error);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // Removes the file, then lets go of the lock.
  void removeAndRelease();

 private:
  HeldFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::filesystem::path path_;
  int fd_ = -1;
};

// True when some process (this one included) holds the file's lock now; false for a file that
// is missing or free.
bool fileIsHeld(const std::filesystem::path& path);

}  // namespace vgasprite
