// A long run of random input through the whole editor: the pointer over every region with
// either or both buttons, keys (full-screen playback included, and a key to end it), Load and
// Save with typed names, New and the help screen. After every pass the screen must show the
// frame store, the state must lie in its ranges, and no sprite file in the folder may be half
// written. The seed is printed; VGASPRITE_SOAK_SEED and VGASPRITE_SOAK_PASSES replay a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/editor.h"
#include "files/strip_file.h"
#include "session/loop.h"
#include "support/screen_compare.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultPasses = 200'000;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// TestHost, with a say in what is typed when the editor waits for a key and none is queued.
class SoakHost : public test::TestHost {
 public:
  std::function<void()> onWait;
  void waitForKey() override {
    if (keys.empty() && onWait) onWait();
    TestHost::waitForKey();
  }
};

// A screen area the pointer is sent to: a centre and how far it may stray from it.
struct Target {
  const char* name;
  int x, y, dx, dy;
  double weight;
  enum Kind { Plain, Menu, Quit } kind = Plain;
};

// Centres and hit zones of the editor screen's regions and buttons.
const std::vector<Target>& targets() {
  static const std::vector<Target> list = [] {
    std::vector<Target> t;
    for (int i = 0; i < 30; ++i) t.push_back({"grid", 12 * (i + 1), 0, 6, 0, 1.0});
    for (int f = 1; f <= 10; ++f) t.push_back({"thumbnail", 32 * f, 400, 15, 15, 0.8});
    for (int f = 1; f <= 10; ++f) t.push_back({"marker", 32 * f, 421, 8, 3, 0.6});
    t.push_back({"palette", 415, 120, 31, 50, 6});
    const int tools[][2] = {{390, 300}, {415, 300}, {390, 325}, {415, 325},
                            {390, 350}, {415, 350}, {390, 375}, {415, 375}};
    for (const auto& c : tools) t.push_back({"tool", c[0], c[1], 10, 10, 1.0});
    const int transforms[][2] = {{390, 400}, {415, 400}, {390, 425}, {415, 425}};
    for (const auto& c : transforms) t.push_back({"transform", c[0], c[1], 10, 10, 1.0});
    t.push_back({"undo", 402, 460, 20, 10, 3});
    const int preview[][2] = {{390, 250}, {415, 250}, {440, 250}};
    for (const auto& c : preview) t.push_back({"preview", c[0], c[1], 10, 10, 1.5});
    t.push_back({"faster", 445, 208, 5, 5, 1.5});
    t.push_back({"slower", 445, 222, 5, 5, 1.5});
    const int arrows[][2] = {{170, 375}, {180, 375}, {375, 180}, {375, 170}};
    for (const auto& c : arrows) t.push_back({"arrow", c[0], c[1], 4, 4, 1.0});
    t.push_back({"help", 612, 440, 10, 10, 0.25, Target::Menu});
    t.push_back({"new", 45, 440, 20, 10, 0.25, Target::Menu});
    t.push_back({"load", 98, 440, 25, 10, 0.5, Target::Menu});
    t.push_back({"save", 172, 440, 40, 10, 0.5, Target::Menu});
    t.push_back({"quit", 265, 440, 30, 10, 0.5, Target::Quit});
    // Anywhere, past the screen's edges included, for the clamp.
    t.push_back({"anywhere", 320, 240, 345, 265, 5});
    return t;
  }();
  return list;
}

const std::vector<std::string>& commandKeys() {
  static const std::vector<std::string> keys = {"y",
                                                "x",
                                                "+",
                                                "-",
                                                "s",
                                                "v",
                                                "k",
                                                "p",
                                                "a",
                                                " ",
                                                "1",
                                                "\r",
                                                "\b",
                                                "\t",
                                                std::string{'\0', 75},
                                                std::string{'\0', 77},
                                                std::string{'\0', 72},
                                                std::string{'\0', 80},
                                                std::string{'\0', 71},
                                                std::string{'\0', 59},
                                                std::string(1, static_cast<char>(132))};
  return keys;
}

const std::vector<std::string> kSaveNames = {"a", "b", "sprite", "zz9", ""};
const std::vector<std::string> kLoadOnlyNames = {"missing", "broken", "odd"};

class Soak {
 public:
  Soak(std::uint64_t seed, fs::path folder)
      : seed_(seed), random_(seed), folder_(std::move(folder)) {
    host_.passLimit = static_cast<int>(envNumber("VGASPRITE_SOAK_PASSES", kDefaultPasses));
    host_.onTick = [this](test::TestHost&, int pass) { tick(pass); };
    host_.onWait = [this] { wait(); };
    makeFixtures();
  }

  // Runs the editor to the pass limit; "" when every check held.
  std::string run() {
    Editor editor(host_);
    editor_ = &editor;
    running_ = true;
    const int status = runEditor(editor);
    running_ = false;
    if (failure_.empty() && host_.passes < host_.passLimit)
      failure_ = "seed " + std::to_string(seed_) + ", pass " + std::to_string(host_.passes) +
                 ": the editor ended early with status " + std::to_string(status);
    if (failure_.empty()) checkFolder(host_.passes);
    if (!failure_.empty()) test::writeScreenPicture(editor.canvas, "soak-" + std::to_string(seed_));
    editor_ = nullptr;
    return failure_;
  }

  std::string summary() const {
    std::string s;
    for (const auto& [name, count] : counts_) s += " " + name + "=" + std::to_string(count);
    return s;
  }

 private:
  void fail(int pass, const std::string& what) {
    if (!failure_.empty()) return;
    failure_ = "seed " + std::to_string(seed_) + ", pass " + std::to_string(pass) + ": " + what;
    if (running_) throw ProgramEnd{1};
  }

  void makeFixtures() {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A file the check refuses, and a valid one whose picture is wider and higher than the strip.
    FrameStore frames;
    for (int f = 1; f <= kSpriteFrames; ++f)
      for (int x = 1; x <= kFrameSize; ++x)
        for (int y = 1; y <= kFrameSize; ++y)
          frames.at(f, x, y) = static_cast<std::int16_t>((f * x + y) % 16);
    std::vector<std::uint8_t> broken = stripFileFromFrames(frames);
    broken.resize(6000);
    std::vector<std::uint8_t> odd = {kStripMarker, 0, 0, kStripOffset, 0, 0x80, 0x3E};  // 16,000
    odd.insert(odd.end(), {0x90, 0x01, 0x3C, 0x00});                                    // 400 x 60
    std::mt19937 bytes(7);
    while (odd.size() < kStripHeaderBytes + 16000)
      odd.push_back(static_cast<std::uint8_t>(bytes()));
    fixtures_["broken.qba"] = broken;
    fixtures_["odd.qba"] = odd;
    for (const auto& [name, content] : fixtures_) test::writeWholeFile(folder_ / name, content);
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <typename T>
  const T& pick(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(between(0, static_cast<int>(list.size()) - 1))];
  }

  // --- The checks at a pass boundary -------------------------------------------------------

  bool underPointer(int x, int y) const {
    const EditorState& s = editor_->state;
    return x >= s.pointerCornerX && x < s.pointerCornerX + 13 && y >= s.pointerCornerY &&
           y < s.pointerCornerY + 13;
  }

  void checkState(int pass) {
    const EditorState& s = editor_->state;
    const auto text = [](const char* name, double value) {
      return std::string(name) + " is " + std::to_string(value);
    };
    if (!(1 <= s.startFrame && s.startFrame < s.endFrame && s.endFrame <= 10))
      fail(pass,
           "the range is " + std::to_string(s.startFrame) + ".." + std::to_string(s.endFrame));
    if (s.currentFrame < 1 || s.currentFrame > 10) fail(pass, text("currentFrame", s.currentFrame));
    if (s.markedFrame < 1 || s.markedFrame > 10) fail(pass, text("markedFrame", s.markedFrame));
    if (s.speed < 1 || s.speed > 99) fail(pass, text("speed", s.speed));
    if (s.currentColour < 1 || s.currentColour > 15)
      fail(pass, text("currentColour", s.currentColour));
  }

  void checkScreen(int pass) {
    const Canvas& canvas = editor_->canvas;
    const FrameStore& frames = editor_->frames;
    const int current = editor_->state.currentFrame;
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y) {
        if (!underPointer(12 * x, 12 * y) &&
            canvas.getPixel(12 * x, 12 * y) != frames.at(current, x, y))
          fail(pass, "grid cell (" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                         std::to_string(canvas.getPixel(12 * x, 12 * y)) + ", frame " +
                         std::to_string(current) + " holds " +
                         std::to_string(frames.at(current, x, y)));
        for (int f = 1; f <= kSpriteFrames; ++f) {
          const int px = thumbnailPixelX(f, x), py = thumbnailPixelY(y);
          if (!underPointer(px, py) && canvas.getPixel(px, py) != frames.at(f, x, y))
            fail(pass, "thumbnail " + std::to_string(f) + " pixel (" + std::to_string(x) + "," +
                           std::to_string(y) + ") shows " +
                           std::to_string(canvas.getPixel(px, py)) + ", the frame store holds " +
                           std::to_string(frames.at(f, x, y)));
        }
      }
  }

  // Every sprite file is whole: the fixtures as made, every other one as a save writes it.
  void checkFolder(int pass) {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      const std::vector<std::uint8_t> bytes = test::readWholeFileBytes(entry.path());
      if (const auto fixture = fixtures_.find(name); fixture != fixtures_.end()) {
        if (bytes != fixture->second) fail(pass, name + " was changed");
        continue;
      }
      const bool sprite = name.size() >= 4 && (name.ends_with(".qba") || name.ends_with(".QBA"));
      if (!sprite) fail(pass, "a stray file " + name + " in the folder");
      if (bytes.size() != kStripFileBytes)
        fail(pass, name + " has " + std::to_string(bytes.size()) + " bytes");
      const StripCheck check = checkStripFile(bytes);
      if (!check.ok() || bytes[0] != kStripMarker || bytes[3] != kStripOffset || bytes[4] != 0 ||
          check.length != kStripPayloadBytes || check.image.width != kStripImageWidth ||
          check.image.height != kStripImageHeight)
        fail(pass, name + " has no valid header");
    }
  }

  // What the last prompt promised: the saved file holds the frames, or the frames are the file's.
  void checkPrompt(int pass) {
    if (!prompt_) return;
    const Prompt p = *prompt_;
    prompt_.reset();
    const fs::path path = folder_ / (p.name + ".qba");
    if (p.cancelled) {  // Esc or an empty name: nothing read, nothing written
      if (!sameSprite(editor_->frames, p.frames))
        fail(pass, "a cancelled prompt changed the frames");
      if (fs::exists(folder_ / ".qba")) fail(pass, "a cancelled prompt wrote .qba");
      return;
    }
    if (p.save) {
      FrameStore saved;
      if (!framesFromStripFile(test::readWholeFileBytes(path), saved).ok() ||
          !sameSprite(saved, p.frames))
        fail(pass, "the saved " + path.filename().string() + " does not hold the frames");
      return;
    }
    FrameStore expected = p.frames;
    const bool loads =
        fs::exists(path) && framesFromStripFile(test::readWholeFileBytes(path), expected).ok();
    if (!sameSprite(editor_->frames, expected))
      fail(pass, loads ? "Load did not bring the frames of " + path.filename().string()
                       : "a failed Load of " + path.filename().string() + " changed the frames");
    if (loads && editor_->state.currentFrame != 1) fail(pass, "frame 1 is not current after Load");
  }

  // --- The input ---------------------------------------------------------------------------

  void tick(int pass) {
    if (!failure_.empty()) throw ProgramEnd{1};
    checkState(pass);
    const bool playing = editor_->canvas.mode() == DisplayMode::playbackMode;
    if (!playing) checkScreen(pass);
    checkPrompt(pass);
    if (promptSeen_ || pass % 5000 == 0) checkFolder(pass);
    promptSeen_ = false;

    if (playing) {
      // The mouse is not read; a key, never Esc, ends the playback after a while.
      host_.mouse = {};
      if (host_.keys.empty() && chance(0.08)) host_.pressKey(pick(commandKeys()));
      ++counts_["playback ticks"];
      return;
    }
    if (gestureLeft_ == 0) startGesture();
    --gestureLeft_;
    moveWithin(*gesture_);
    if (gesture_->kind == Target::Plain && host_.keys.empty() && chance(0.03)) {
      const std::string& key = pick(commandKeys());
      if (key == "p") ++counts_["playback"];
      host_.pressKey(key);
    }
  }

  void startGesture() {
    std::vector<double> weights;
    for (const Target& t : targets()) weights.push_back(t.weight);
    std::discrete_distribution<std::size_t> which(weights.begin(), weights.end());
    gesture_ = &targets()[which(random_)];
    // A menu entry or the help button is clicked for a pass or two; elsewhere the pointer
    // may drag for a while with the buttons held.
    const bool menu = gesture_->kind == Target::Menu;
    gestureLeft_ = menu ? between(1, 2) : between(1, 12);
    const int buttons = between(0, 9);
    left_ = menu ? chance(0.8) : buttons >= 4 && buttons <= 6;
    right_ = menu ? chance(0.1) : buttons >= 7;
    if (buttons == 9) left_ = true;
    if (gesture_->kind == Target::Quit) left_ = false;
    if (menu && !host_.keys.empty()) left_ = false;  // a queued key would reach the prompt
    ++counts_[gesture_->name];
  }

  void moveWithin(const Target& t) {
    int x = t.x + between(-(t.dx - 1 > 0 ? t.dx - 1 : 0), t.dx - 1 > 0 ? t.dx - 1 : 0);
    int y = t.y + between(-(t.dy - 1 > 0 ? t.dy - 1 : 0), t.dy - 1 > 0 ? t.dy - 1 : 0);
    if (std::string_view(t.name) == "grid") {
      x = t.x + between(-5, 5);
      y = 12 * between(1, 30) + between(-5, 5);
    }
    bool left = left_;
    // Never a click on "Ende": where the pointer ends up after the range and the clamp.
    const int cx = std::clamp(std::clamp(x, host_.rangeX1, host_.rangeX2), 6, 634);
    const int cy = std::clamp(std::clamp(y, host_.rangeY1, host_.rangeY2), 6, 473);
    if (std::abs(cx - 265) < 30 && std::abs(cy - 440) < 10) left = false;
    // Menu commands only from a gesture made for them, so that the prompt sees no queued key.
    const bool overMenu =
        std::abs(cy - 440) < 10 && (std::abs(cx - 45) < 20 || std::abs(cx - 98) < 25 ||
                                    std::abs(cx - 172) < 40 || std::abs(cx - 612) < 10);
    if (overMenu && (gesture_->kind != Target::Menu || !host_.keys.empty())) left = false;
    host_.moveTo(x, y, left, right_);
  }

  // The editor waits for a key with none queued: a name at a prompt, else a key for the help.
  void wait() {
    const Canvas& canvas = editor_->canvas;
    promptSeen_ = true;
    const bool prompt = canvas.mode() == DisplayMode::editorMode && canvas.cursorRow() == 27 &&
                        canvas.cursorColumn() >= 66;
    if (!prompt) {
      ++counts_["help keys"];
      std::string key = pick(commandKeys());
      host_.pressKey(key);
      return;
    }
    const bool save = std::string_view(gesture_->name) == "save";
    std::string name = pick(kSaveNames);
    if (!save && chance(0.3)) name = pick(kLoadOnlyNames);
    // Typed with a slip now and then: a wrong letter taken back, an arrow key that is ignored.
    for (char c : name) {
      if (chance(0.1)) {
        host_.pressKey("q");
        host_.pressKey("\b");
      }
      if (chance(0.05)) host_.pressKey(std::string{'\0', 75});
      host_.pressKey(std::string(1, c));
    }
    const bool escape = chance(0.1);
    host_.pressKey(escape ? "\x1b" : "\r");
    prompt_ = Prompt{save, name, editor_->frames, escape || name.empty()};
    ++counts_[save ? "saves" : "loads"];
  }

  struct Prompt {
    bool save;
    std::string name;
    FrameStore frames;
    bool cancelled;
  };

  std::uint64_t seed_;
  std::mt19937_64 random_;
  fs::path folder_;
  SoakHost host_;
  Editor* editor_ = nullptr;
  std::map<std::string, std::vector<std::uint8_t>> fixtures_;
  std::map<std::string, int> counts_;
  const Target* gesture_ = nullptr;
  int gestureLeft_ = 0;
  bool left_ = false, right_ = false;
  bool promptSeen_ = false;
  bool running_ = false;
  std::optional<Prompt> prompt_;
  std::string failure_;
};

TEST(Soak, RandomInputKeepsScreenStateAndFilesConsistent) {
  const std::uint64_t seed = envNumber("VGASPRITE_SOAK_SEED", kDefaultSeed);
  // A folder per seed, so that runs with other seeds can go on beside this one.
  const fs::path output = fs::path(VGASPRITE_TEST_OUTPUT_DIR) / ("soak-" + std::to_string(seed));
  const fs::path folder = output / "files";
  fs::create_directories(output);
  Soak soak(seed, folder);
  std::printf("soak: seed %llu (replay with VGASPRITE_SOAK_SEED=%llu)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  std::string failure;
  {
    // Typed names are relative to the current folder; the recovery copy at the end of the run
    // goes into the build tree, not the home folder.
    const test::InFolder here(folder, output / "state");
    failure = soak.run();
  }
  std::printf("soak:%s\n", soak.summary().c_str());
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace vgasprite
