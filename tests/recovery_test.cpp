// The recovery copy written when the editor ends with frames that were never saved.
#include "session/recovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "files/strip_file.h"
#include "session/loop.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using test::TestHost;

std::vector<std::uint8_t> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vgasprite-recovery-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs the editor: optionally holds the left button over grid cell (1, 1) for two passes,
  // then presses Esc. Returns the exit status; stderr is kept in `errors`.
  int runSession(Editor& editor, TestHost& host, bool paint) {
    host.passLimit = 50;
    host.onTick = [paint](TestHost& h, int pass) {
      if (pass == 1 && paint) h.moveTo(12, 12, true);
      if (pass == 3) h.moveTo(300, 300);
      if (pass == 4) h.pressKey("\x1b");
    };
    ::testing::internal::CaptureStderr();
    const int status = runEditor(editor);
    errors = ::testing::internal::GetCapturedStderr();
    return status;
  }

  fs::path root;
  std::string errors;
};

TEST_F(RecoveryTest, PaintingThenEscWritesTheFramesAsSaveWould) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  // Bytes a loaded file carried after the image go into the copy as Save would write them.
  editor.state.stripBuffer[9000] = 0x5A;
  ASSERT_EQ(runSession(editor, host, true), 0);
  ASSERT_EQ(editor.frames.at(1, 1, 1), 15) << "the session did not paint";
  ASSERT_LT(host.passes, host.passLimit) << "Esc did not end the editor";

  const fs::path copy = root / "state" / "vgasprite" / "last-session.qba";
  EXPECT_EQ(errors, "vgasprite: unsaved frames kept in " + copy.string() + "\n");
  const std::vector<std::uint8_t> bytes = readAll(copy);
  ASSERT_EQ(bytes.size(), kStripFileBytes);
  EXPECT_EQ(bytes[kStripHeaderBytes + 9000], 0x5A);
  FrameStore loaded;
  ASSERT_TRUE(framesFromStripFile(bytes, loaded).ok());
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        ASSERT_EQ(loaded.at(f, x, y), editor.frames.at(f, x, y)) << f << ":" << x << "," << y;
  EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Nothing but the copy is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(RecoveryTest, NothingIsWrittenWhenTheFramesAreUnchanged) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  ASSERT_EQ(runSession(editor, host, false), 0);
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(fs::exists(root / "state"));
}

TEST_F(RecoveryTest, FramesEqualToTheLastLoadOrSaveNeedNoCopy) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  editor.frames.at(4, 2, 3) = 9;
  editor.rememberStoredFrames();  // as a Load of such a file leaves it
  ASSERT_EQ(runSession(editor, host, false), 0);
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(fs::exists(root / "state"));
}

// Where the copy goes, for the settings of XDG_STATE_HOME and HOME.
TEST_F(RecoveryTest, PathFollowsTheStateFolderRules) {
  struct Case {
    const char* name;
    std::optional<std::string> state, home;
    std::optional<std::string> expected;  // nullopt: no path
  };
  const std::string r = root.string();
  const Case cases[] = {
      {"state set", r + "/s", r + "/h", r + "/s/vgasprite/last-session.qba"},
      {"state unset", std::nullopt, r + "/h", r + "/h/.local/state/vgasprite/last-session.qba"},
      {"state empty", "", r + "/h", r + "/h/.local/state/vgasprite/last-session.qba"},
      {"state relative", "rel/state", r + "/h", r + "/h/.local/state/vgasprite/last-session.qba"},
      {"nothing usable", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv state("XDG_STATE_HOME", c.state);
    ScopedEnv home("HOME", c.home);
    std::string error;
    const std::optional<fs::path> path = recoveryCopyPath(error);
    if (c.expected) {
      ASSERT_TRUE(path.has_value()) << error;
      EXPECT_EQ(path->string(), *c.expected);
    } else {
      EXPECT_FALSE(path.has_value());
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(RecoveryTest, AFailedCopyIsReportedAndChangesNothingElse) {
  // The state folder is a regular file, so no folder can be made under it.
  std::ofstream(root / "blocker") << "x";
  ScopedEnv state("XDG_STATE_HOME", (root / "blocker").string());
  TestHost host;
  Editor editor(host);
  ASSERT_EQ(runSession(editor, host, true), 0);
  EXPECT_EQ(errors.rfind("vgasprite: cannot keep the unsaved frames", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(readAll(root / "blocker"), std::vector<std::uint8_t>{'x'});
}

TEST_F(RecoveryTest, AnEarlierCopyIsReplaced) {
  ScopedEnv state("XDG_STATE_HOME", root.string());
  fs::create_directories(root / "vgasprite");
  std::ofstream(root / "vgasprite" / "last-session.qba") << "old";
  TestHost host;
  Editor editor(host);
  ASSERT_EQ(runSession(editor, host, true), 0);
  const std::vector<std::uint8_t> bytes = readAll(root / "vgasprite" / "last-session.qba");
  ASSERT_EQ(bytes.size(), kStripFileBytes);
  EXPECT_EQ(bytes, stripFileFromFrames(editor.frames));
}

// The window closed or the script ran out: the host ends the editor, and the copy is written too.
TEST_F(RecoveryTest, AnEndFromTheHostAlsoKeepsTheFrames) {
  ScopedEnv state("XDG_STATE_HOME", root.string());
  TestHost host;
  Editor editor(host);
  host.passLimit = 3;
  host.onTick = [](TestHost& h, int pass) {
    if (pass == 1) h.moveTo(24, 36, true);
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runEditor(editor), 0);
  errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(editor.frames.at(1, 2, 3), 15);
  EXPECT_TRUE(fs::exists(root / "vgasprite" / "last-session.qba")) << errors;
}

}  // namespace
}  // namespace vgasprite
