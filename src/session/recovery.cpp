// Writes the recovery copy of unsaved frames when the editor ends.
#include "session/recovery.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <system_error>

#include "files/strip_file.h"

namespace vgasprite {
namespace {

std::optional<std::filesystem::path> absoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

// Creates the missing folders of the path, each private to the user as state folders should be.
void createFolders(const std::filesystem::path& folder, std::error_code& code) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (std::filesystem::is_directory(partial, code)) continue;
    if (!std::filesystem::create_directory(partial, code) && code) return;
    std::filesystem::permissions(partial, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, code);
    if (code) return;
  }
  code.clear();
}

void report(const std::string& message) {
  std::fprintf(stderr, "vgasprite: %s\n", message.c_str());
}

}  // namespace

std::optional<std::filesystem::path> recoveryCopyPath(std::string& error) {
  std::optional<std::filesystem::path> state = absoluteFolder("XDG_STATE_HOME");
  if (!state) {
    const std::optional<std::filesystem::path> home = absoluteFolder("HOME");
    if (!home) {
      error = "neither XDG_STATE_HOME nor HOME names a folder";
      return std::nullopt;
    }
    state = *home / ".local" / "state";
  }
  return *state / "vgasprite" / "last-session.qba";
}

void keepRecoveryCopy(Editor& editor) {
  if (!editor.framesDifferFromStored()) return;
  std::string error;
  const std::optional<std::filesystem::path> path = recoveryCopyPath(error);
  if (!path) {
    report("cannot keep the unsaved frames: " + error);
    return;
  }
  std::error_code code;
  createFolders(path->parent_path(), code);
  if (code) {
    report("cannot keep the unsaved frames: cannot create " + path->parent_path().string() + ": " +
           code.message());
    return;
  }
  // The same bytes Save would write, including what a loaded file carried after the image.
  const std::span<const std::uint8_t> buffer(editor.state.stripBuffer);
  const std::vector<std::uint8_t> bytes = stripFileFromFrames(
      editor.frames, buffer.subspan(kStripImageBytes, kStripPayloadBytes - kStripImageBytes));
  const FileResult written = writeFile(*path, bytes);
  if (!written.ok()) {
    report("cannot keep the unsaved frames in " + path->string() + ": " + written.message());
    return;
  }
  report("unsaved frames kept in " + path->string());
}

}  // namespace vgasprite
