// Every test program keeps out of the user's files: before any test runs, however the program is
// started (by CTest or by hand), HOME and XDG_STATE_HOME point inside the build folder, so that
// recovery copies and backups of the editors under test never reach the user's state folder.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
  ::setenv("HOME", VGASPRITE_TEST_HOME, 1);
  ::setenv("XDG_STATE_HOME", VGASPRITE_TEST_STATE_HOME, 1);
  return true;
}();

}  // namespace
