// The recovery copies: the journal while the editor runs, the copy when it ends unsaved, the
// list of the last ten, the copy --recover opens and the notice at start-up.
#include "session/recovery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/editor.h"
#include "files/strip_file.h"
#include "files/strip_load_save.h"
#include "platform/safe_file/held_file.h"
#include "platform/safe_file/state_folder.h"
#include "session/loop.h"
#include "session/recovery_journal.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using test::TestHost;

using test::readWholeFileBytes;
using test::ScopedEnv;
using test::writeWholeFile;

// A store in memory that counts its writes; the clock of its entries is set by the test.
class MemoryStore final : public RecoveryStore {
 public:
  struct Item {
    std::vector<std::uint8_t> copy;
    std::optional<std::string> note;
    WallTime written{};
    bool held = false;
  };
  std::map<std::string, Item> items;
  std::optional<WallTime> saved;
  int copyWrites = 0;
  WallTime clock = 1'000'000'000;
  std::string failWith;  // a write error to report, "" for none

  std::optional<std::vector<RecoveryEntry>> list(std::string&) override {
    std::vector<RecoveryEntry> found;
    for (const auto& [name, item] : items)
      if (!item.copy.empty()) found.push_back({name, item.written, item.held});
    return found;
  }
  StoreResult writeEntry(std::string_view name, std::span<const std::uint8_t> bytes,
                         std::string_view note) override {
    if (!failWith.empty()) return {failWith};
    items[std::string(name)].note = std::string(note);
    return writeCopy(name, bytes);
  }
  StoreResult writeCopy(std::string_view name, std::span<const std::uint8_t> bytes) override {
    if (!failWith.empty()) return {failWith};
    ++copyWrites;
    Item& item = items[std::string(name)];
    item.copy.assign(bytes.begin(), bytes.end());
    item.written = clock += 1'000'000;
    return {};
  }
  std::optional<std::vector<std::uint8_t>> readCopy(std::string_view name) override {
    const auto it = items.find(std::string(name));
    if (it == items.end() || it->second.copy.empty()) return std::nullopt;
    return it->second.copy;
  }
  std::optional<std::string> readNote(std::string_view name) override {
    const auto it = items.find(std::string(name));
    return it == items.end() ? std::nullopt : it->second.note;
  }
  void remove(std::string_view name) override { items.erase(std::string(name)); }
  StoreResult hold(std::string_view name) override {
    if (!failWith.empty()) return {failWith};
    items[std::string(name)].held = true;
    return {};
  }
  void release(std::string_view name) override {
    if (const auto it = items.find(std::string(name)); it != items.end()) it->second.held = false;
  }
  void sweepOrphans(WallTime) override {}
  std::optional<WallTime> lastSave() override { return saved; }
  void noteSave(WallTime when) override { saved = when; }
  std::string location(std::string_view name) override { return "memory:" + std::string(name); }
  fs::path folder() const override { return {}; }
};

FrameStore decoded(const std::vector<std::uint8_t>& bytes) {
  FrameStore frames;
  EXPECT_TRUE(framesFromStripFile(bytes, frames).ok());
  return frames;
}

class RecoveryTest : public ::testing::Test {
 protected:
  fs::path copies() const { return root / "state" / "vgasprite" / "recovered"; }
  std::vector<fs::path> copyFiles() const {
    std::vector<fs::path> found;
    std::error_code code;
    for (const auto& item : fs::directory_iterator(copies(), code))
      if (item.path().extension() == ".qba") found.push_back(item.path());
    return found;
  }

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

  const test::TemporaryFolder folder_{"recovery"};
  const fs::path root = folder_.path();
  std::string errors;
};

TEST_F(RecoveryTest, PaintingThenEscKeepsTheFramesAsSaveWould) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  // Bytes a loaded file carried after the image go into the copy as Save would write them.
  editor.state.stripBuffer[9000] = 0x5A;
  ASSERT_EQ(runSession(editor, host, true), 0);
  ASSERT_EQ(editor.frames.at(1, 1, 1), 15) << "the session did not paint";
  ASSERT_LT(host.passes, host.passLimit) << "Esc did not end the editor";

  const std::vector<fs::path> files = copyFiles();
  ASSERT_EQ(files.size(), 1u) << errors;
  const std::string id = files[0].stem().string();
  EXPECT_TRUE(isJournalEntryName(id)) << id;
  EXPECT_EQ(errors, "vgasprite: unsaved frames kept in " + files[0].string() +
                        "; get them back with: vgasprite --recover " + id + "\n");
  const std::vector<std::uint8_t> bytes = readWholeFileBytes(files[0]);
  ASSERT_EQ(bytes.size(), kStripFileBytes);
  EXPECT_EQ(bytes[kStripHeaderBytes + 9000], 0x5A);
  EXPECT_TRUE(sameSprite(decoded(bytes), editor.frames));
  // The note beside it names the folder the session worked in.
  fs::path note = files[0];
  note.replace_extension(".note");
  const std::optional<RecoveryNote> read = parseRecoveryNote(test::readWholeFile(note));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->folder, fs::current_path().string());
  for (const fs::path& folder : {copies(), copies().parent_path()})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // Nothing but the copy and its note is left: no temporary files, no hold of the ended session.
  EXPECT_EQ(test::fileNames(copies()), (std::vector<std::string>{id + ".note", id + ".qba"}));
}

// A writer killed midway leaves its temporary file; the next one removes it, not a live one's.
TEST_F(RecoveryTest, TemporaryFilesOfKilledWritersAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const fs::path folder = root / "vgasprite";
  fs::create_directories(folder / "recovered");
  const fs::path dead = folder / "recovered" / (".vgasprite-" + std::to_string(child) + "-0.tmp");
  const fs::path live =
      folder / "recovered" / (".vgasprite-" + std::to_string(::getpid()) + "-7.tmp");
  writeWholeFile(dead, "half");
  writeWholeFile(live, "half");
  const std::unique_ptr<RecoveryStore> store = folderRecoveryStore(folder);
  ASSERT_TRUE(store->writeCopy("a-1-1", stripFileFromFrames(FrameStore{})).ok());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
}

// Sessions that leave nothing unsaved write nothing at all.
TEST_F(RecoveryTest, NothingIsKeptWithoutUnsavedWork) {
  struct Case {
    const char* name;
    void (*setUp)(Editor&);
  };
  const Case cases[] = {
      {"unchanged", [](Editor&) {}},
      {"equal to the last load or save",
       [](Editor& e) {
         e.frames.at(4, 2, 3) = 9;
         e.rememberStoredFrames();
       }},
      {"emptied after a load",
       [](Editor& e) {
         e.storedFrames.at(4, 2, 3) = 9;  // as a loaded file had it; the frames are empty now
       }},
  };
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    Editor editor(host);
    c.setUp(editor);
    ASSERT_EQ(runSession(editor, host, false), 0);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(fs::exists(root / "state"));
  }
}

// Where the copies go, for the settings of XDG_STATE_HOME and HOME.
TEST_F(RecoveryTest, StateFolderFollowsTheRules) {
  struct Case {
    const char* name;
    std::optional<std::string> state, home;
    std::optional<std::string> expected;  // nullopt: no folder
  };
  const std::string r = root.string();
  const Case cases[] = {
      {"state set", r + "/s", r + "/h", r + "/s/vgasprite"},
      {"state unset", std::nullopt, r + "/h", r + "/h/.local/state/vgasprite"},
      {"state empty", "", r + "/h", r + "/h/.local/state/vgasprite"},
      {"state relative", "rel/state", r + "/h", r + "/h/.local/state/vgasprite"},
      {"nothing usable", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv state("XDG_STATE_HOME", c.state);
    ScopedEnv home("HOME", c.home);
    std::string error;
    const std::optional<fs::path> folder = stateFolder(error);
    if (c.expected) {
      ASSERT_TRUE(folder.has_value()) << error;
      EXPECT_EQ(folder->string(), *c.expected);
    } else {
      EXPECT_FALSE(folder.has_value());
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(RecoveryTest, AFailedCopyIsReportedAndChangesNothingElse) {
  // The state folder is a regular file, so no folder can be made under it.
  writeWholeFile(root / "blocker", "x");
  ScopedEnv state("XDG_STATE_HOME", (root / "blocker").string());
  TestHost host;
  Editor editor(host);
  ASSERT_EQ(runSession(editor, host, true), 0);
  EXPECT_EQ(errors.rfind("vgasprite: cannot keep the unsaved frames", 0), 0u) << errors;
  // Said once a session, not again by the ending.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(readWholeFileBytes(root / "blocker"), std::vector<std::uint8_t>{'x'});
  EXPECT_EQ(editor.frames.at(1, 1, 1), 15);
}

// The window closed or the script ran out: the host ends the editor, and the copy is kept too.
TEST_F(RecoveryTest, AnEndFromTheHostAlsoKeepsTheFrames) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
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
  EXPECT_EQ(copyFiles().size(), 1u) << errors;
}

// Twelve sessions end unsaved: the ten newest are kept, listed newest first.
TEST_F(RecoveryTest, TheTenNewestEndingsAreKeptAndListed) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  for (int session = 1; session <= 12; ++session) {
    TestHost host;
    Editor editor(host);
    // Session k leaves frames 1..(k mod 10 + 1) used.
    for (int f = 1; f <= session % 10 + 1; ++f) editor.frames.at(f, 5, 5) = 4;
    ASSERT_EQ(runSession(editor, host, false), 0);
  }
  ASSERT_EQ(copyFiles().size(), kRecoveryCopiesKept);
  std::string error;
  const std::unique_ptr<RecoveryStore> store = folderRecoveryStore(*stateFolder(error));
  const std::string list = recoveryListText(*store);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\n', at);
    lines.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), kRecoveryCopiesKept) << list;
  // Newest first: session 12 (frames 1-3), 11 (1-2), 10 (1), 9 (1-10), ... down to session 3.
  const char* expected[] = {"frames 1-3", "frames 1-2", "frames 1 ",  "frames 1-10", "frames 1-9",
                            "frames 1-8", "frames 1-7", "frames 1-6", "frames 1-5",  "frames 1-4"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // The id, then the number --recover N takes.
    const std::string id = lines[i].substr(0, lines[i].find(' '));
    EXPECT_TRUE(isJournalEntryName(id)) << id;
    EXPECT_NE(
        lines[i].find("  " + std::string(i + 1 < 10 ? " " : "") + std::to_string(i + 1) + "  "),
        std::string::npos);
    EXPECT_NE((lines[i] + " ").find(expected[i]), std::string::npos);
    EXPECT_NE(lines[i].find(fs::current_path().string()), std::string::npos);
  }
  // The newest is what --recover opens.
  const std::optional<RecoveredCopy> newest = recoveredCopy(*store, 1, error);
  ASSERT_TRUE(newest) << error;
  const FrameStore frames = decoded(newest->bytes);
  EXPECT_EQ(frames.at(3, 5, 5), 4);
  EXPECT_EQ(frames.at(4, 5, 5), 0);
}

TEST_F(RecoveryTest, RecoveredCopyRefusesWhatItCannotOpen) {
  MemoryStore store;
  std::string error;
  EXPECT_FALSE(recoveredCopy(store, 1, error));
  EXPECT_EQ(error, "no recovery copy is kept");
  store.items["a"].copy = {kStripMarker, 0, 0, 54, 0};  // too short to load
  store.items["a"].written = 5;
  store.items["b"].copy = stripFileFromFrames(FrameStore{});
  store.items["b"].written = 4;
  for (int n : {0, 3, -1}) {
    EXPECT_FALSE(recoveredCopy(store, n, error)) << n;
    EXPECT_NE(error.find("there is no recovery copy " + std::to_string(n)), std::string::npos);
  }
  EXPECT_FALSE(recoveredCopy(store, 1, error));
  EXPECT_NE(error.find("does not load"), std::string::npos) << error;
  EXPECT_TRUE(recoveredCopy(store, 2, error)) << error;
}

TEST_F(RecoveryTest, FramesUsedText) {
  struct Case {
    std::vector<int> used;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "none"}, {{1}, "1"}, {{1, 2, 3, 5}, "1-3,5"}, {{2, 4, 6, 7, 8, 9, 10}, "2,4,6-10"}};
  for (const Case& c : cases) {
    FrameStore frames;
    for (int f : c.used) frames.at(f, 30, 30) = 1;
    EXPECT_EQ(framesUsedText(frames), c.expected);
  }
}

TEST_F(RecoveryTest, TheNoticeAsksOnlyWhileTheNewestCopyIsNewerThanTheLastSave) {
  MemoryStore store;
  EXPECT_FALSE(recoveryNotice(store));
  store.items["tl5m2a-3ab-1"] = {stripFileFromFrames(FrameStore{}), "", 2'000'000'000};
  // A newer entry that a running editor holds is not the one offered.
  store.items["tl5m2b-3ac-1"] = {stripFileFromFrames(FrameStore{}), "", 2'500'000'000, true};
  std::optional<RecoveryNotice> notice = recoveryNotice(store);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->id, "tl5m2a-3ab-1");
  EXPECT_NE(notice->line.find("vgasprite --recover tl5m2a-3ab-1"), std::string::npos);
  EXPECT_EQ(notice->line.rfind("vgasprite: ", 0), 0u);
  ASSERT_FALSE(notice->panelCp437.empty());
  for (const std::string& line : notice->panelCp437) EXPECT_LE(line.size(), 20u) << line;
  EXPECT_EQ(notice->panelCp437.back(), "tl5m2a-3ab-1");
  EXPECT_EQ(notice->panelCp437[4], "vgasprite --recover");
  EXPECT_EQ(notice->panelCp437[3],
            "Zur\x81"
            "ckholen mit");     // code page 437 ü
  store.saved = 1'000'000'000;  // a save before the copy: still asks
  EXPECT_TRUE(recoveryNotice(store));
  store.saved = 3'000'000'000;  // saved since
  EXPECT_FALSE(recoveryNotice(store));
}

// The notice shows once, in the info panel right after the first full redraw.
TEST_F(RecoveryTest, TheNoticeShowsInTheInfoPanelAfterTheFirstRedraw) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  editor.startupNotice = {"Ungesicherte Arbeit", "vgasprite --recover"};
  std::vector<int> seen;  // colour-4 pixels in rows 17 and 18, columns 60..79, per pass
  host.passLimit = 2;
  host.onTick = [&seen](TestHost& h, int) {
    int count = 0;
    for (int y = 16 * 16; y < 18 * 16; ++y)
      for (int x = 8 * 59; x < 8 * 79; ++x) count += h.canvas->getPixel(x, y) == 4;
    seen.push_back(count);
  };
  runEditor(editor);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[0], 100);
  EXPECT_EQ(seen[1], seen[0]) << "the notice stays until the panel is next cleared";
  EXPECT_TRUE(editor.startupNotice.empty());
}

// The journal on a store in memory: when it writes, what, and when it does not.
class JournalTest : public ::testing::Test {
 protected:
  JournalTest() : editor(host) {}

  RecoveryJournal& journal() {
    if (!journal_) {
      auto owned = std::make_unique<MemoryStore>();
      store = owned.get();
      JournalOptions options;
      options.interval = std::chrono::milliseconds(200);
      options.clock = [this] { return clockNow.load(); };
      journal_ = std::make_unique<RecoveryJournal>(std::move(owned), "", "/work/sprites",
                                                   std::move(options));
    }
    return *journal_;
  }
  // A pass, then the interval goes by, so that whatever the pass asked for is written.
  // A pass that sees the frames, then 200 ms. The journal writes what is due before the clock
  // moves, so the time of its write, and with it the next write's, never depends on the thread.
  void pass() {
    journal().passStarting(editor);
    journal().waitUntilIdle();
    clockNow = clockNow.load() + std::chrono::milliseconds(200);
    journal().clockMoved();
    journal().waitUntilIdle();
  }

  TestHost host;
  Editor editor;
  MemoryStore* store = nullptr;
  // The journal's clock, moved only by the test: the interval never depends on thread timing.
  std::atomic<std::chrono::steady_clock::time_point> clockNow{};
  std::unique_ptr<RecoveryJournal> journal_;
};

TEST_F(JournalTest, WritesChangedFramesAndNothingWhileNothingChanges) {
  pass();
  EXPECT_EQ(store->copyWrites, 0);
  editor.frames.at(2, 3, 4) = 7;
  pass();
  ASSERT_EQ(store->copyWrites, 1);
  const std::string entry = journal().currentEntry();
  EXPECT_TRUE(sameSprite(decoded(store->items[entry].copy), editor.frames));
  EXPECT_EQ(parseRecoveryNote(*store->items[entry].note)->folder, "/work/sprites");
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_EQ(store->copyWrites, 1) << "unchanged frames are not written again";
}

TEST_F(JournalTest, ChangesInQuickSuccessionAreWrittenTogether) {
  editor.frames.at(1, 1, 1) = 1;
  journal().passStarting(editor);
  journal().waitUntilIdle();
  ASSERT_EQ(store->copyWrites, 1);
  // Within the interval of that write: the next states wait and only the last one is written.
  for (int c = 2; c <= 6; ++c) {
    editor.frames.at(1, 1, 1) = static_cast<std::int16_t>(c);
    journal().passStarting(editor);
  }
  journal().waitUntilNothingDue();
  EXPECT_EQ(store->copyWrites, 1) << "written before the interval was up";
  clockNow = clockNow.load() + std::chrono::milliseconds(199);
  journal().clockMoved();
  journal().waitUntilNothingDue();
  EXPECT_EQ(store->copyWrites, 1) << "written a millisecond early";
  clockNow = clockNow.load() + std::chrono::milliseconds(1);
  journal().clockMoved();
  journal().waitUntilIdle();
  EXPECT_EQ(store->copyWrites, 2);
  EXPECT_EQ(decoded(store->items[journal().currentEntry()].copy).at(1, 1, 1), 6);
}

TEST_F(JournalTest, NeuOrLadenOverUnsavedFramesKeepsThemApart) {
  editor.frames.at(1, 1, 1) = 3;
  pass();
  const std::string first = journal().currentEntry();
  editor.frames.at(1, 2, 2) = 5;  // not yet seen by a pass
  journal().framesReplacing(editor);
  journal().waitUntilIdle();
  EXPECT_NE(journal().currentEntry(), first);
  const FrameStore kept = decoded(store->items[first].copy);
  EXPECT_EQ(kept.at(1, 2, 2), 5) << "the frames as they were just before";
  // The new sprite's work goes to a copy of its own.
  editor.frames = FrameStore{};
  editor.frames.at(9, 9, 9) = 2;
  pass();
  EXPECT_EQ(store->items.size(), 2u);
  EXPECT_EQ(decoded(store->items[journal().currentEntry()].copy).at(9, 9, 9), 2);
  EXPECT_EQ(decoded(store->items[first].copy).at(9, 9, 9), 0);
}

TEST_F(JournalTest, ASaveDropsTheSessionsCopyAndIsNoted) {
  editor.frames.at(1, 1, 1) = 3;
  pass();
  ASSERT_EQ(store->items.size(), 1u);
  editor.rememberStoredFrames();
  journal().framesSaved(editor);
  journal().waitUntilIdle();
  EXPECT_TRUE(store->items.empty());
  EXPECT_TRUE(store->saved.has_value());
  ::testing::internal::CaptureStderr();
  journal().finish(editor);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(store->items.empty());
}

TEST_F(JournalTest, TheEndingWritesTheLastFramesAtOnce) {
  editor.frames.at(1, 1, 1) = 3;
  pass();
  editor.frames.at(1, 1, 1) = 4;
  journal().passStarting(editor);  // waiting for its interval when the editor ends
  ::testing::internal::CaptureStderr();
  journal().finish(editor);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "vgasprite: unsaved frames kept in memory:" + journal().currentEntry() +
                        "; get them back with: vgasprite --recover " + journal().currentEntry() +
                        "\n");
  EXPECT_EQ(decoded(store->items[journal().currentEntry()].copy).at(1, 1, 1), 4);
}

TEST_F(JournalTest, AFailingStoreIsReportedOnce) {
  journal();
  store->failWith = "cannot write: disk full";
  ::testing::internal::CaptureStderr();
  for (int c = 1; c <= 3; ++c) {
    editor.frames.at(1, 1, 1) = static_cast<std::int16_t>(c);
    pass();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vgasprite: cannot keep the unsaved frames: cannot write: disk full\n");
}

// Laden tells the listener only once the new file has passed its check, with the old frames.
TEST_F(RecoveryTest, LadenAnnouncesTheReplacementOnlyForAFileThatLoads) {
  struct Recorder final : FrameListener {
    std::vector<std::int16_t> seen;
    void framesReplacing(const Editor& e) override { seen.push_back(e.frames.at(1, 1, 1)); }
  } recorder;
  TestHost host;
  Editor editor(host);
  editor.frameListener = &recorder;
  editor.frames.at(1, 1, 1) = 6;
  writeWholeFile(root / "bad.qba", "no");
  writeWholeFile(root / "good.qba", stripFileFromFrames(FrameStore{}));
  editor.state.fileName = (root / "bad").string();
  EXPECT_FALSE(loadStripFile(editor).ok());
  EXPECT_TRUE(recorder.seen.empty());
  editor.state.fileName = (root / "good").string();
  EXPECT_TRUE(loadStripFile(editor).ok());
  EXPECT_EQ(recorder.seen, std::vector<std::int16_t>{6});
  editor.frameListener = &editor.noFrameListener;
}

// Neu over unsaved work in a real session: the old frames are in the list afterwards.
TEST_F(RecoveryTest, NeuOverUnsavedFramesKeepsThem) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  TestHost host;
  Editor editor(host);
  host.passLimit = 60;
  host.onTick = [](TestHost& h, int pass) {
    if (pass == 1) h.moveTo(12, 12, true);   // paint cell (1, 1)
    if (pass == 3) h.moveTo(45, 440, true);  // "Neu"
    if (pass == 4) h.moveTo(300, 300);
    if (pass == 6) h.pressKey("\x1b");
  };
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(runEditor(editor), 0);
  errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(editor.frames.at(1, 1, 1), 0) << "Neu did not run";
  const std::vector<fs::path> files = copyFiles();
  ASSERT_EQ(files.size(), 1u) << errors;
  EXPECT_EQ(decoded(readWholeFileBytes(files[0])).at(1, 1, 1), 15);
  EXPECT_NE(errors.find("vgasprite --recover " + files[0].stem().string()), std::string::npos)
      << errors;
}

// The note is one line of percent-encoded fields: any folder or file name comes back byte for
// byte, and a note that is not such a line leaves the folder unknown.
TEST_F(RecoveryTest, NotesReadBackExactlyAndRefuseWhatIsNotOurs) {
  const RecoveryNote poisoned[] = {
      {"/x/a\nfolder /x/victim", "ship.qba"},
      {"/x/%41 folder=/y", "a file=b.qba"},
      {"/x/\xff\xfe\x01 \t\r", "\xc3\xa4.qba"},
      {"/", ""},
  };
  for (const RecoveryNote& note : poisoned) {
    const std::string text = recoveryNoteText(note);
    SCOPED_TRACE(text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    const std::optional<RecoveryNote> read = parseRecoveryNote(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folder, note.folder);
    EXPECT_EQ(read->file, note.file);
  }
  const char* refused[] = {
      "",
      "folder /x\n",                                // the old form: no longer trusted
      "vgasprite-note 1 folder=/x",                 // no line end
      "vgasprite-note 1 folder=/x\nfolder=/y\n",    // two lines
      "vgasprite-note 1 folder=rel/x\n",            // not a whole path
      "vgasprite-note 1 folder=/x file=a/b.qba\n",  // a file outside the folder
      "vgasprite-note 1 folder=/x folder=/y\n",     // twice
      "vgasprite-note 1 folder=/x%2\n",             // a cut escape
      "vgasprite-note 1 folder=/x%00y\n",           // a NUL byte
      "vgasprite-note 1 folder=/x other=1\n",       // a field of no meaning
      "vgasprite-note 1 folder=/a b\n",             // a raw space
  };
  for (const char* text : refused) EXPECT_FALSE(parseRecoveryNote(text)) << text;
}

// The rotation: ten newest complete entries of the journal stay; held entries, entries
// without a note, damaged copies and files the journal never made are left alone.
TEST_F(RecoveryTest, TheRotationTakesOnlyEndedCompleteEntriesOfItsOwn) {
  MemoryStore store;
  const std::string note = recoveryNoteText({"/x", ""});
  const auto add = [&](const std::string& name, WallTime when, bool withNote, bool held,
                       bool loads = true) {
    MemoryStore::Item& item = store.items[name];
    item.copy = loads ? stripFileFromFrames(FrameStore{}) : std::vector<std::uint8_t>{1, 2, 3};
    if (withNote) item.note = note;
    item.written = when;
    item.held = held;
  };
  for (int i = 1; i <= 14; ++i) add("tl5m2a-3ab-" + std::to_string(i), i * 100, true, false);
  add("tl5m2a-3ac-1", 50, true, true);                // oldest of all, but a running editor's
  add("tl5m2a-3ad-1", 60, false, false);              // an older copy without a note
  add("tl5m2a-3ae-1", 70, true, false, false);        // damaged
  add("mine", 10, true, false);                       // not a name the journal makes
  add("20261224-031011-4242-0001", 20, true, false);  // the former names
  pruneRecoveryCopies(store);
  for (int i = 1; i <= 14; ++i)
    EXPECT_EQ(store.items.count("tl5m2a-3ab-" + std::to_string(i)), i > 4 ? 1u : 0u) << i;
  for (const char* name :
       {"tl5m2a-3ac-1", "tl5m2a-3ad-1", "tl5m2a-3ae-1", "mine", "20261224-031011-4242-0001"})
    EXPECT_EQ(store.items.count(name), 1u) << name;
  // Once its editor has ended, the held one is the oldest of eleven and goes.
  store.release("tl5m2a-3ac-1");
  pruneRecoveryCopies(store);
  EXPECT_EQ(store.items.count("tl5m2a-3ac-1"), 0u);
}

// In the folder: a held entry (another process's flock) is never removed, files the journal
// never made stay, and orphans go only once they are a day old.
TEST_F(RecoveryTest, TheFolderStoreKeepsHeldEntriesForeignFilesAndYoungOrphans) {
  const fs::path state = root / "state" / "vgasprite";
  fs::create_directories(copies());
  const std::unique_ptr<RecoveryStore> store = folderRecoveryStore(state);
  const std::vector<std::uint8_t> copy = stripFileFromFrames(FrameStore{});
  const std::string note = recoveryNoteText({"/x", ""});
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "tl5m2a-3ab-" + std::to_string(i);
    ASSERT_TRUE(store->writeEntry(name, copy, note).ok());
  }
  // Entry 1, the oldest, is held by another process.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const std::unique_ptr<RecoveryStore> own = folderRecoveryStore(state);
    if (!own->hold("tl5m2a-3ab-1").ok()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  writeWholeFile(copies() / "mine.qba", stripFileFromFrames(FrameStore{}));
  writeWholeFile(copies() / "notes.txt", "mine");
  // Orphans: a note without its copy, new and a day old; a day-old hold that nobody holds.
  writeWholeFile(copies() / "tl5m2a-3af-1.note", note);
  writeWholeFile(copies() / "tl5m2a-3ag-1.note", note);
  writeWholeFile(copies() / "tl5m2a-3ah-1.lock", "");
  const auto dayOld = fs::file_time_type::clock::now() - std::chrono::hours(25);
  fs::last_write_time(copies() / "tl5m2a-3ag-1.note", dayOld);
  fs::last_write_time(copies() / "tl5m2a-3ah-1.lock", dayOld);

  pruneRecoveryCopies(*store);
  const std::vector<RecoveryEntry> entries = store->entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const RecoveryEntry& e) {
    return e.name == "tl5m2a-3ab-1" && e.held;
  })) << "the held entry is gone or not seen as held";
  for (int i = 2; i <= 12; ++i)
    EXPECT_EQ(fs::exists(copies() / ("tl5m2a-3ab-" + std::to_string(i) + ".qba")), i > 2) << i;
  EXPECT_TRUE(fs::exists(copies() / "tl5m2a-3ab-1.note"));
  for (const char* kept : {"mine.qba", "notes.txt", "tl5m2a-3af-1.note"})
    EXPECT_TRUE(fs::exists(copies() / kept)) << kept;
  for (const char* swept : {"tl5m2a-3ag-1.note", "tl5m2a-3ah-1.lock"})
    EXPECT_FALSE(fs::exists(copies() / swept)) << swept;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Its process gone, the entry is an ended one like the rest.
  EXPECT_FALSE(fileIsHeld(copies() / "tl5m2a-3ab-1.lock"));
}

// A journal whose thread the system refuses: one line says so, the editor goes on without
// journaling, and the ending still keeps the frames.
TEST_F(RecoveryTest, AJournalWithoutAThreadStillKeepsTheFramesAtTheEnd) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  auto owned = folderRecoveryStore(root / "state" / "vgasprite");
  JournalOptions options;
  options.startThread = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  TestHost host;
  Editor editor(host);
  ::testing::internal::CaptureStderr();
  {
    RecoveryJournal journal(std::move(owned), "", root.string(), std::move(options));
    editor.frames.at(1, 1, 1) = 4;
    journal.passStarting(editor);
    journal.waitUntilIdle();
    EXPECT_TRUE(copyFiles().empty()) << "no journaling without the thread";
    journal.finish(editor);
  }
  errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.rfind("vgasprite: cannot start the recovery journal", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  EXPECT_NE(errors.find("unsaved frames kept in"), std::string::npos) << errors;
  const std::vector<fs::path> files = copyFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(decoded(readWholeFileBytes(files[0])).at(1, 1, 1), 4);
}

}  // namespace
}  // namespace vgasprite
