// The "Load: " and "Save: " prompts left with Esc or an empty name, through the script host:
// no file read or written, the frames as they were, and the editor going on exactly as after
// the same command completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_host.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

using test::fileNames;
using test::readWholeFile;

fs::path emptyFolder(const std::string& name) { return test::emptyTestFolder("prompts", name); }

// The state lines without the one for the name typed last.
std::string withoutFileName(const std::string& state) {
  std::istringstream lines(state);
  std::string out;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("fileName ", 0) != 0 && line != "fileName") out += line + "\n";
  return out;
}

ScriptRun runIn(const fs::path& folder, const std::string& script) {
  const test::InFolder in(folder, folder / "state");
  return runScriptText(script);
}

// Paints cells (3, 3) and (5, 4) of frame 1 and one of frame 3, makes frame 1 current again and
// saves the sprite as "kept".
const std::string kPaintAndSave =
    "mouse 36 36 left\npass 2\nmouse 60 48 left\npass 2\nmouse 96 394 left\npass 2\n"
    "mouse 48 60 left\npass 2\nmouse 32 394 left\npass 2\nmouse 200 460\npass 2\n"
    "mouse 172 440 left\npass\nmouse 172 440\ntype kept\npass 2\n";

// A click on a menu entry, the prompt's input, then passes and the records of the result.
std::string commandThenRecord(int x, const std::string& input) {
  return "mouse " + std::to_string(x) + " 440 left\npass\nmouse " + std::to_string(x) + " 440\n" +
         input + "\npass 2\nmouse 200 460\npass 3\ndump after.raw\n" +
         "frames after.txt\nstate state.txt\n";
}

struct Outcome {
  ScriptRun run;
  std::string dump, frames, state;
  std::vector<std::string> files;
};

Outcome outcomeOf(const std::string& name, const std::string& script) {
  const fs::path folder = emptyFolder(name);
  Outcome o;
  o.run = runIn(folder, script);
  o.dump = readWholeFile(folder / "after.raw");
  o.frames = readWholeFile(folder / "after.txt");
  o.state = readWholeFile(folder / "state.txt");
  for (const std::string& file : fileNames(folder))
    if (file != "after.raw" && file != "after.txt" && file != "state.txt" && file != "state")
      o.files.push_back(file);
  return o;
}

struct CancelCase {
  const char* name;
  const char* input;
};
constexpr CancelCase kCancels[] = {{"esc", "key esc"}, {"empty", "type "}};

TEST(Prompts, LoadCancelledLoadsNothingAndGoesOnAsAfterALoad) {
  // The completed Load reads back the frames just saved, so it leaves them as they are.
  const Outcome done = outcomeOf("done", kPaintAndSave + commandThenRecord(98, "type kept"));
  ASSERT_EQ(done.run.status, 0) << done.run.error;
  ASSERT_EQ(done.files, std::vector<std::string>{"kept.qba"});
  ASSERT_EQ(done.dump.size(), 640u * 480u);
  for (const CancelCase& c : kCancels) {
    SCOPED_TRACE(c.name);
    const Outcome cancelled = outcomeOf(c.name, kPaintAndSave + commandThenRecord(98, c.input));
    ASSERT_EQ(cancelled.run.status, 0) << cancelled.run.error;
    EXPECT_EQ(cancelled.files, std::vector<std::string>{"kept.qba"});
    EXPECT_EQ(cancelled.frames, done.frames);
    EXPECT_EQ(cancelled.state, done.state);
    EXPECT_TRUE(cancelled.dump == done.dump) << "the screens after the pass differ";
  }
}

TEST(Prompts, SaveCancelledWritesNothingAndGoesOnAsAfterASave) {
  const Outcome done = outcomeOf("done", kPaintAndSave + commandThenRecord(172, "type other"));
  ASSERT_EQ(done.run.status, 0) << done.run.error;
  ASSERT_EQ(done.files, (std::vector<std::string>{"kept.qba", "other.qba"}));
  ASSERT_EQ(done.dump.size(), 640u * 480u);
  for (const CancelCase& c : kCancels) {
    SCOPED_TRACE(c.name);
    const Outcome cancelled = outcomeOf(c.name, kPaintAndSave + commandThenRecord(172, c.input));
    ASSERT_EQ(cancelled.run.status, 0) << cancelled.run.error;
    EXPECT_EQ(cancelled.files, std::vector<std::string>{"kept.qba"}) << "no .qba, no other file";
    EXPECT_EQ(cancelled.frames, done.frames);
    EXPECT_EQ(withoutFileName(cancelled.state), withoutFileName(done.state));
    EXPECT_NE(cancelled.state.find("fileName kept\n"), std::string::npos) << cancelled.state;
    EXPECT_TRUE(cancelled.dump == done.dump) << "the screens after the pass differ";
  }
}

TEST(Prompts, AfterACancelTheKeysAndButtonsWorkAgain) {
  // Esc at the prompt does not end the editor; the next Esc does, and "s" still mirrors.
  const fs::path folder = emptyFolder("keys");
  const ScriptRun run =
      runIn(folder, kPaintAndSave + "mouse 172 440 left\npass\nmouse 172 440\nkey esc\npass 2\n" +
                        "mouse 200 460\npass\nkey s\npass 2\nframes mirrored.txt\nkey esc\npass\n"
                        "state ended.txt\n");
  EXPECT_EQ(run.status, 0) << run.error;
  const std::string frames = readWholeFile(folder / "mirrored.txt");
  ASSERT_FALSE(frames.empty()) << "the editor ended at the prompt's Esc";
  std::istringstream lines(frames);
  std::string frameLine, row;
  std::getline(lines, frameLine);
  for (int y = 1; y <= 3; ++y) std::getline(lines, row);
  EXPECT_EQ(frameLine, "frame 1");
  EXPECT_EQ(row, std::string(27, '0') + "f00") << "cell (3, 3) mirrored to (28, 3)";
  EXPECT_TRUE(fs::exists(folder / "ended.txt"));
}

}  // namespace
}  // namespace vgasprite
