// The state folder, private folders, and the inside-a-folder test.
#include "platform/safe_file/state_folder.h"

#include <cstdlib>
#include <iterator>

namespace vgasprite {

// Finds the state folder from the environment, creates folder chains with owner-only access and
// tests containment by comparing path components. stateFolder only builds a path and touches no
// disk; createPrivateFolders is what makes such a path exist. A path that cannot be resolved
// counts as outside.
std::optional<std::filesystem::path> stateFolder(std::string& error) {
  const auto absolute = [](const char* variable) -> std::optional<std::filesystem::path> {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path folder(value);
    if (!folder.is_absolute()) return std::nullopt;
    return folder;
  };
  std::optional<std::filesystem::path> state = absolute("XDG_STATE_HOME");
  if (!state) {
    const std::optional<std::filesystem::path> home = absolute("HOME");
    if (!home) {
      error = "neither XDG_STATE_HOME nor HOME names a folder";
      return std::nullopt;
    }
    state = *home / ".local" / "state";
  }
  return *state / "vgasprite";
}

bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code code;
  const std::filesystem::path inner = std::filesystem::weakly_canonical(path, code);
  if (code) return false;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, code);
  if (code) return false;
  auto a = inner.begin();
  for (auto b = outer.begin(); b != outer.end(); ++b, ++a) {
    // "/a/b/" iterates as "/", "a", "b" and an empty part; comparing that last one would wrongly
    // reject "/a/b/c".
    if (b->empty() && std::next(b) == outer.end()) break;  // a trailing "/"
    // Whole components are compared, so "/a/bc" is outside "/a/b", while the folder itself counts
    // as inside.
    if (a == inner.end() || *a != *b) return false;
  }
  return true;
}

bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& code) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    // A folder found here keeps the permissions it has.
    if (std::filesystem::is_directory(partial, code)) continue;
    // False without an error means the folder appeared after the test above, which is no failure.
    if (!std::filesystem::create_directory(partial, code) && code) return false;
    std::filesystem::permissions(partial, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, code);
    if (code) return false;
  }
  code.clear();
  return true;
}

}  // namespace vgasprite
