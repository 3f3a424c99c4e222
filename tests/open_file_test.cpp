// A sprite file named on the command line: opened at the first pass as Load opens it, and Load
// and Save then working in its folder; run through the script host and through the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/strip_file.h"
#include "script/script_host.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::fileNames;
using test::readWholeFile;
using test::readWholeFileBytes;
using test::shellQuoted;
using test::writeWholeFile;

fs::path emptyFolder(const std::string& name) { return test::emptyTestFolder("open_file", name); }

FrameStore fixtureFrames() {
  FrameStore frames;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        frames.at(f, x, y) = static_cast<std::int16_t>((3 * f + x + 2 * y) % 16);
  return frames;
}

// The `frames` output for these frames.
std::string framesText(const FrameStore& frames) {
  std::string text;
  for (int f = 1; f <= kSpriteFrames; ++f) {
    text += "frame " + std::to_string(f) + "\n";
    for (int y = 1; y <= kFrameSize; ++y) {
      for (int x = 1; x <= kFrameSize; ++x) text += "0123456789abcdef"[frames.at(f, x, y)];
      text += "\n";
    }
  }
  return text;
}

// Runs in `cwd`, as a user would from another folder.
ScriptRun runIn(const fs::path& cwd, const std::string& script, const fs::path& open) {
  const test::InFolder in(cwd, cwd / "state");
  ScriptOptions options;
  options.open = open;
  return runScriptText(script, options);
}

// Records right after start-up and after the first pass, then saves through the prompt as
// "copy" and ends.
const std::string kOpenThenSave =
    "frames before.txt\npass\nframes opened.txt\nstate opened.txt.state\n"
    "mouse 172 440 left\npass\nmouse 172 440\ntype copy\npass 2\nmouse 200 460\npass\n"
    "state saved.state\n";

TEST(OpenFile, TheFileOfAnotherFolderOpensAtTheFirstPassAndSaveWritesBesideIt) {
  const fs::path sprites = emptyFolder("sprites");
  const fs::path cwd = emptyFolder("cwd");
  const FrameStore frames = fixtureFrames();
  writeWholeFile(sprites / "ship.qba", stripFileFromFrames(frames));

  const ScriptRun run = runIn(cwd, kOpenThenSave, sprites / "ship.qba");
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(readWholeFile(cwd / "before.txt"), framesText(FrameStore{}))
      << "opened before the first pass";
  EXPECT_EQ(readWholeFile(cwd / "opened.txt"), framesText(frames));
  const std::string state = readWholeFile(cwd / "opened.txt.state");
  EXPECT_EQ(test::stateLine(state, "fileName"), "fileName ship");
  EXPECT_EQ(test::stateLine(state, "currentFrame"), "currentFrame 1");

  // Save typed "copy": written into the sprite's folder, none in the folder of the run.
  EXPECT_EQ(fileNames(sprites), (std::vector<std::string>{"copy.qba", "ship.qba"}));
  FrameStore saved;
  ASSERT_TRUE(framesFromStripFile(readWholeFileBytes(sprites / "copy.qba"), saved).ok());
  EXPECT_EQ(framesText(saved), framesText(frames));
  for (const std::string& name : fileNames(cwd)) EXPECT_FALSE(name.ends_with(".qba")) << name;
  if (fs::exists(cwd / "state")) {
    for (const auto& entry : fs::recursive_directory_iterator(cwd / "state")) {
      EXPECT_FALSE(entry.path().extension() == ".qba") << "nothing unsaved: " << entry.path();
    }
  }
}

TEST(OpenFile, LoadThenReadsTypedNamesInTheSpritesFolder) {
  const fs::path sprites = emptyFolder("sprites");
  const fs::path cwd = emptyFolder("cwd");
  writeWholeFile(sprites / "ship.qba", stripFileFromFrames(FrameStore{}));
  FrameStore other = fixtureFrames();
  writeWholeFile(sprites / "other.qba", stripFileFromFrames(other));
  // The same name in the folder of the run must not be the one read.
  writeWholeFile(cwd / "other.qba", stripFileFromFrames(FrameStore{}));
  const ScriptRun run = runIn(cwd,
                              "pass\nmouse 98 440 left\npass\nmouse 98 440\ntype other\npass 2\n"
                              "frames loaded.txt\n",
                              sprites / "ship.qba");
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(readWholeFile(cwd / "loaded.txt"), framesText(other));
}

TEST(OpenFile, ABadFileIsRefusedAsLoadRefusesItAndTheEditorGoesOn) {
  const fs::path cwd = emptyFolder("cwd");
  Bytes wrongLength = stripFileFromFrames(fixtureFrames());
  wrongLength[5] = 0x20, wrongLength[6] = 0x4E;  // 20000
  Bytes truncated = stripFileFromFrames(fixtureFrames());
  truncated.resize(5000);
  writeWholeFile(cwd / "length.qba", wrongLength);
  writeWholeFile(cwd / "short.qba", truncated);
  writeWholeFile(cwd / "empty.qba", Bytes{});
  fs::create_directory(cwd / "folder.qba");
  for (const char* name : {"missing.qba", "length.qba", "short.qba", "empty.qba", "folder.qba"}) {
    SCOPED_TRACE(name);
    fs::remove_all(cwd / "state");
    // Paints cell (3, 3) of frame 1 after the refusal: the editor runs on, with empty frames.
    const ScriptRun run = runIn(cwd,
                                "pass\nframes refused.txt\nmouse 36 36 left\npass 2\n"
                                "mouse 200 460\npass\nframes painted.txt\n",
                                cwd / name);
    EXPECT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(readWholeFile(cwd / "refused.txt"), framesText(FrameStore{}));
    FrameStore painted;
    painted.at(1, 3, 3) = 15;
    EXPECT_EQ(readWholeFile(cwd / "painted.txt"), framesText(painted));
    EXPECT_EQ(readWholeFileBytes(cwd / "length.qba"), wrongLength)
        << "a refused file stays as it was";
  }
}

// --- The program's command line --------------------------------------------------------------

test::ProgramRun runProgram(const fs::path& cwd, const std::string& arguments) {
  return test::runProgram(arguments, test::ProgramOptions().in(cwd));
}

TEST(OpenFile, TheProgramTakesTheFileBesideTheScript) {
  if (std::getenv("VGASPRITE_BINARY") == nullptr) GTEST_SKIP() << "VGASPRITE_BINARY not set";
  const fs::path sprites = emptyFolder("sprites");
  const fs::path cwd = emptyFolder("cwd");
  const FrameStore frames = fixtureFrames();
  writeWholeFile(sprites / "ship.qba", stripFileFromFrames(frames));
  writeWholeFile(cwd / "s.txt", kOpenThenSave);
  const std::string ship = shellQuoted((sprites / "ship.qba").string());
  for (const std::string& order : {ship + " --script s.txt", "--script s.txt " + ship}) {
    SCOPED_TRACE(order);
    fs::remove(sprites / "copy.qba");
    const test::ProgramRun run = runProgram(cwd, order);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readWholeFile(cwd / "opened.txt"), framesText(frames));
    EXPECT_TRUE(fs::is_regular_file(sprites / "copy.qba"));
  }
  // A relative name is taken from the folder the program starts in.
  fs::copy_file(sprites / "ship.qba", cwd / "here.qba");
  EXPECT_EQ(runProgram(cwd, "here.qba --script s.txt").status, 0);
  EXPECT_EQ(readWholeFile(cwd / "opened.txt"), framesText(frames));
  EXPECT_TRUE(fs::is_regular_file(cwd / "copy.qba"));

  const test::ProgramRun two = runProgram(cwd, "a.qba b.qba --script s.txt");
  EXPECT_EQ(two.status, 64);
  EXPECT_EQ(two.err.rfind("vgasprite: ", 0), 0u) << two.err;
  EXPECT_NE(two.err.find("b.qba"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace vgasprite
