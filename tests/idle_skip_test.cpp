// Passes that change nothing may be left out (the window at rest does): scripts with long idle
// stretches give every output byte for byte the same with and without leaving them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "script/script_host.h"
#include "session/loop.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

using test::readWholeFile;

struct Outcome {
  ScriptRun run;
  std::vector<std::pair<std::string, std::string>> files;  // every file the run left, by name
};

// Runs the script in a fresh folder and reads back every file it wrote there.
Outcome runIn(const std::string& name, const std::string& script, bool skip) {
  const fs::path folder =
      test::emptyTestFolder("idle_skip", name + (skip ? ".skipping" : ".every-pass"));
  PassHandlers handlers;
  ScriptOptions options;
  options.skipIdlePasses = skip;
  Outcome outcome;
  {
    const test::InFolder in(folder, folder / "state");  // a recovery copy lands there
    outcome.run = runScriptText(script, handlers, options);
  }
  // Recovery copies are named by the time and the process, and their notes name the folder:
  // only the copies' contents count.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = fs::relative(entry.path(), folder).string();
    if (file.rfind("state/", 0) == 0) {
      if (entry.path().extension() == ".qba")
        outcome.files.emplace_back("recovery copy", readWholeFile(entry.path()));
      continue;
    }
    outcome.files.emplace_back(file, readWholeFile(entry.path()));
  }
  std::sort(outcome.files.begin(), outcome.files.end());
  return outcome;
}

// Records everything a script can see, under the given name.
std::string record(const std::string& name) {
  return "dump " + name + ".raw\nframes " + name + ".frames\nstate " + name + ".state\n";
}

struct Case {
  const char* name;
  std::string script;
  // The script rests long enough to leave passes out. In comfort mode a button held down keeps
  // counting its passes towards the next repeat, so those passes all run.
  bool rests = true;
};

std::vector<Case> cases() {
  return {
      {"start screen at rest",
       "pass 20000\n" + record("a") + "mouse 600 470\npass 30000\n" + record("b")},
      {"painting, then the button held on the painted cell",
       "mouse 180 180 left\npass 5000\n" + record("a") +
           "mouse 192 180 left\npass 3\nmouse 204 192 left\npass 4000\nmouse 204 192\npass 7000\n" +
           record("b")},
      {"right button held on a cell and on the palette",
       "mouse 180 180 left\npass 2\nmouse 180 180 right\npass 3000\nmouse 500 300 right\n"
       "pass 3000\n" +
           record("a")},
      {"preview running through an idle stretch, then stopped",
       "mouse 180 180 left\npass 2\nmouse 390 250 left\npass 2\nmouse 600 470\npass 2500\n" +
           record("a") + "mouse 415 250 left\npass 2\nmouse 600 470\npass 6000\n" + record("b")},
      {"the faster button held down to its limit", "mouse 445 208 left\npass 6000\n" + record("a") +
                                                       "mouse 445 222 left\npass 300\n" +
                                                       record("b")},
      {"keys between idle stretches", "pass 1000\nkey +\npass 4000\nkey right\npass 4000\n" +
                                          record("a") + "key 3\npass 9000\n" + record("b")},
      {"a save prompt and the one-second message",
       "mouse 180 180 left\npass 3\nmouse 172 440 left\npass 2\nmouse 172 440\ntype sprite\n"
       "pass 5000\n" +
           record("a") + "mouse 600 470\npass 5000\n" + record("b")},
      {"full-screen playback and back",
       "mouse 180 180 left\npass 2\nmouse 600 470\npass 2000\n"
       "key p\npass 3000\nkey x\npass 4000\n" +
           record("a")},
      {"quitting with unsaved work after a long rest",
       "mouse 240 240 left\npass 2\nmouse 600 470\npass 50000\n" + record("a") + "key \x1b\n" +
           record("b")},
      {"the script running out during a rest", "mouse 100 100\npass 100000\n"},
  };
}

// Comfort mode keeps more from pass to pass (presses and their repeats, strokes, the undo
// history): the same scripts in it, and its undo after a rest.
std::vector<Case> comfortCases() {
  std::vector<Case> all;
  for (const Case& c : cases()) {
    const std::string name = c.name;
    const bool held = name == "right button held on a cell and on the palette" ||
                      name == "the faster button held down to its limit";
    all.push_back({c.name, "mode comfort\n" + c.script, !held});
  }
  all.push_back({"comfort: undo and redo after rests",
                 "mode comfort\nmouse 180 180 left\npass 3\nmouse 600 470\npass 3000\n"
                 "key ctrl+z\npass 3000\n" +
                     record("a") + "key ctrl+y\npass 3000\n" + record("b")});
  all.push_back({"comfort: a held button repeating",
                 "mode comfort\nmouse 445 222 left\npass 4000\n" + record("a"), false});
  return all;
}

void expectTheSameOutcome(const Case& c) {
  {
    const Outcome every = runIn(c.name, c.script, false);
    const Outcome skipping = runIn(c.name, c.script, true);
    EXPECT_EQ(every.run.status, skipping.run.status) << c.name;
    EXPECT_EQ(every.run.error, skipping.run.error) << c.name;
    EXPECT_EQ(every.run.passesSkipped, 0) << c.name;
    ASSERT_EQ(every.files.size(), skipping.files.size()) << c.name;
    for (std::size_t i = 0; i < every.files.size(); ++i) {
      EXPECT_EQ(every.files[i].first, skipping.files[i].first) << c.name;
      EXPECT_TRUE(every.files[i].second == skipping.files[i].second)
          << c.name << ": " << every.files[i].first << " differs";
    }
    if (c.rests) {
      EXPECT_GT(skipping.run.passesSkipped, 1000) << c.name;
    }
  }
}

TEST(IdleSkip, EveryOutputIsTheSameWithAndWithoutTheIdlePasses) {
  for (const Case& c : cases()) expectTheSameOutcome(c);
}

TEST(IdleSkip, EveryComfortOutputIsTheSameWithAndWithoutTheIdlePasses) {
  for (const Case& c : comfortCases()) expectTheSameOutcome(c);
}

TEST(IdleSkip, ARunningPreviewRunsEveryPass) {
  // Every pass advances the preview's count, so none of them is left out.
  const std::string script =
      "mouse 180 180 left\npass 2\nmouse 390 250 left\npass 2\n"
      "mouse 600 470\npass 4000\n" +
      record("a");
  const Outcome skipping = runIn("preview", script, true);
  EXPECT_LT(skipping.run.passesSkipped, 5);
  EXPECT_EQ(skipping.files, runIn("preview", script, false).files);
}

}  // namespace
}  // namespace vgasprite
