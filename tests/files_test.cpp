// The ".qba" strip file, the New, Load, Save and Quit commands, the file list and the help pager.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "files/file_list.h"
#include "files/help_pager.h"
#include "files/menu_row.h"
#include "files/strip_file.h"
#include "files/strip_load_save.h"
#include "platform/cp437.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "session/loop.h"
#include "support/failing_file_calls.h"
#include "support/screen_compare.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Keeps a copy of the screen at every wait, so that a message cleared afterwards can be seen.
class RecordingHost : public test::TestHost {
 public:
  // Screens are stored only while canvas is set but the seconds are stored at each call, so the
  // two lists can differ in length.
  std::vector<Canvas> messageScreens;  // at each waitSecondsOrKey
  std::vector<double> messageSeconds;
  std::vector<Canvas> keyWaitScreens;  // at each waitForKey
  // Returns at once and leaves the queued keys alone, unlike waitForKey below, which hands on to
  // TestHost. A key gone after a timed message was therefore taken by the editor code, not by this
  // host.
  void waitSecondsOrKey(double seconds) override {
    messageSeconds.push_back(seconds);
    if (canvas) messageScreens.push_back(*canvas);
  }
  void waitForKey() override {
    // The copy is made before the wait is passed on, so it shows what the user would be looking at
    // when asked for the key.
    if (canvas) keyWaitScreens.push_back(*canvas);
    TestHost::waitForKey();
  }
  // Queues one key per code page 437 byte and then Enter. The line must be queued before the
  // command runs, because the command reads its file name from this queue.
  void typeLine(const std::string& cp437) {
    for (const char ch : cp437) pressKey(std::string(1, ch));
    pressKey("\r");
  }
};

// Gives colours 0 to 15. The frame factor 7 is odd, so one cell has a different colour in each of
// the frames 0 to 12, and a mix-up of frames shows. Example: f=1, x=2, y=3 gives 7+6+15+6 = 34,
// and 34 % 16 = 2.
int pattern(int f, int x, int y) { return (f * 7 + x * 3 + y * 5 + x * y) % 16; }

// Also fills frames 0, 11 and 12 and the border cells 0 and 31, which the strip does not hold, so
// that tests can tell whether a command touched them.
void paintPattern(FrameStore& frames) {
  for (int f = 0; f <= 12; ++f)
    for (int x = 0; x <= 31; ++x)
      for (int y = 0; y <= 31; ++y)
        frames.at(f, x, y) = static_cast<std::int16_t>(pattern(f, x, y));
}

// Compares the cells from 1 to kFrameSize only, by default in the ten stored frames. The border
// cells are left out, so tests that care about them look at them one by one.
bool sameCells(const FrameStore& a, const FrameStore& b, int first = 1, int last = 10) {
  for (int f = first; f <= last; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        if (a.at(f, x, y) != b.at(f, x, y)) return false;
  return true;
}

using test::readWholeFileBytes;
using test::writeWholeFile;

std::vector<std::string> directoryNames() { return test::fileNames("."); }

// A strip file built by hand from the planar image layout: header, then the image words and the
// four plane rows per image row.
struct HandFile {
  Bytes bytes;
  // The stated length and the real payload size are separate arguments, so that a header can
  // contradict its file. Words are stored low byte first: length 12000 is 0x2EE0 and becomes E0
  // 2E. Bytes 1 and 2 stay zero until a caller fills them.
  HandFile(int width, int height, std::uint16_t length, std::size_t payloadBytes) {
    bytes.assign(7 + payloadBytes, 0);
    bytes[0] = 0xFD;
    bytes[3] = 54;
    bytes[5] = static_cast<std::uint8_t>(length & 0xFF);
    bytes[6] = static_cast<std::uint8_t>(length >> 8);
    // A payload under four bytes has no room for the two image words, so writing them would run
    // past the end of the vector.
    if (payloadBytes >= 4) {
      bytes[7] = static_cast<std::uint8_t>(width & 0xFF);
      bytes[8] = static_cast<std::uint8_t>(width >> 8);
      bytes[9] = static_cast<std::uint8_t>(height & 0xFF);
      bytes[10] = static_cast<std::uint8_t>(height >> 8);
    }
    width_ = width;
  }
  // Image pixel (n, r) in the colour.
  void set(int n, int r, int colour) {
    // Each plane row is rounded up to whole bytes: 321 pixels take 41 bytes, so one image row
    // takes 4 * 41 = 164. Bits are only ever set, so a pixel must be set once, starting from 0,
    // and must lie inside the image. Pixel 0 is the top bit of its byte.
    const std::size_t rowBytes = (static_cast<std::size_t>(width_) + 7) / 8;
    for (int k = 0; k < 4; ++k)
      if (colour & (1 << k))
        bytes[7 + 4 + r * 4 * rowBytes + k * rowBytes + n / 8] |=
            static_cast<std::uint8_t>(0x80 >> (n % 8));
  }

 private:
  int width_;
};

// The file the editor saves for these frames, from the layout alone.
Bytes expectedFile(const FrameStore& frames) {
  // 33 rows of 164 bytes and the two words make 5416 bytes, and the remaining 6584 of the 12000
  // stay zero.
  HandFile file(321, 33, 12000, 12000);
  file.bytes[1] = kStripSegment & 0xFF;
  file.bytes[2] = kStripSegment >> 8;
  // Frame f starts at image column 32 * (f - 1), and cells lie one column and two rows into the
  // image counted from 1,1. Frame 10 cell (30,30) is pixel (318, 31). The pixels between the
  // frames stay 0.
  for (int f = 1; f <= 10; ++f)
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) file.set(32 * (f - 1) + x, y + 1, frames.at(f, x, y));
  return file.bytes;
}

// Screen pixels of the info panel's message lines as showFileError prints them.
Canvas panelWith(const std::vector<std::string>& utf8Lines) {
  // The lines are converted first because the canvas prints one code page 437 byte per character
  // cell, whereas the expected texts are UTF-8 literals.
  Canvas c;
  c.setTextColour(4);
  for (std::size_t i = 0; i < utf8Lines.size(); ++i) {
    c.setCursor(2 + static_cast<int>(i), 60);
    c.printText(cp437FromUtf8(utf8Lines[i]), LineBreak::No);
  }
  return c;
}

::testing::AssertionResult panelMatches(const Canvas& actual, const Canvas& expected) {
  // Only the panel's box is compared, since the expected canvas is blank everywhere else.
  return test::boxMatches(actual, expected, kInfoPanelX1, kInfoPanelY1, kInfoPanelX2, kInfoPanelY2);
}

// The declaration order of the members matters: the editor is built on the host, and the screen
// keeper on the editor's canvas. Tests queue keys in the host first, then call the command and
// look at the frames, the canvas and the files.
class FilesTest : public ::testing::Test {
 protected:
  // Each test works in a fresh folder of its own.
  void SetUp() override { inDir_.emplace(dir_.path()); }
  // Runs before any member is destroyed, so the working folder is given up while dir_ still
  // exists.
  void TearDown() override { inDir_.reset(); }

  // The editor screen as the full redraw leaves it, with the pointer resting on "Laden".
  void prepare() {
    WidgetCentres& w = editor.state.widgets;
    // The hit zones in the menu tests follow from these centres. For example, 98,440 is hit from x
    // 74 to 122 and from y 431 to 449.
    w.loadButton = {98, 440};
    w.quitButton = {265, 440};
    w.saveButton = {172, 440};
    w.newButton = {45, 440};
    w.helpButton = {612, 440};
    editor.state.mouseX = editor.state.mouseY = 10;
    buildPointerImage(editor);
    drawAllFrames(editor);
    markCurrentThumbnail(editor);
    markedFrameBall(editor);
    pointAt(98, 440);
  }
  void pointAt(int x, int y) {
    // The pointer is part of the canvas, so it is taken off before the coordinates change and
    // drawn again after. Assigning mouseX alone would leave its image at the old place.
    hidePointer(editor);
    editor.state.mouseX = static_cast<std::int16_t>(x);
    editor.state.mouseY = static_cast<std::int16_t>(y);
    showPointer(editor);
  }

  test::TemporaryFolder dir_{"files"};
  std::optional<test::InFolder> inDir_;
  RecordingHost host;
  Editor editor{host};
  test::ScreenOnFailure keepScreen{editor.canvas};
};

// --- The strip file ----------------------------------------------------------------------

TEST_F(FilesTest, SaveClearLoadRestoresEveryCell) {
  paintPattern(editor.frames);
  // None of these three values is what a load would set by itself: the checks below expect
  // currentFrame to go back to 1 and the start and end frames to stay.
  editor.state.currentFrame = 6;
  editor.state.startFrame = 3;
  editor.state.endFrame = 7.0f;
  prepare();
  const FrameStore before = editor.frames;

  host.typeLine("sprite");
  saveSprite(editor);
  // 7 header bytes and the 12000 payload bytes.
  ASSERT_EQ(fs::file_size("sprite.qba"), 12007u);
  EXPECT_FALSE(editor.framesDifferFromStored());

  // Clears just the cells that the file stores. The border cells and frames 11 and 12 keep their
  // pattern, so the later checks on them show that loading leaves them alone.
  for (int f = 1; f <= 10; ++f)
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) editor.frames.at(f, x, y) = 0;
  drawAllFrames(editor);
  EXPECT_TRUE(editor.framesDifferFromStored());

  host.typeLine("sprite");
  loadSprite(editor);
  EXPECT_EQ(editor.state.fileName, "sprite");
  EXPECT_TRUE(sameCells(editor.frames, before));
  EXPECT_TRUE(sameCells(editor.frames, before, 11, 12)) << "frames 11 and 12 are not stored";
  EXPECT_EQ(editor.frames.at(3, 0, 5), before.at(3, 0, 5));
  EXPECT_EQ(editor.state.startFrame, 3);
  EXPECT_EQ(editor.state.endFrame, 7.0f);
  EXPECT_EQ(editor.state.currentFrame, 1);
  EXPECT_FALSE(editor.framesDifferFromStored());
  EXPECT_EQ(host.beeps, 0);
  // The grid shows frame 1, the thumbnails show every frame, frame 1's outline is red.
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y) {
      // A grid cell is 12 pixels wide and high, so 12 * x, 12 * y is a point of cell x,y. In the
      // thumbnails one pixel is one cell: frame 3 cell (1,1) is at 32 * 3 - 16 + 1 = 81 and 386.
      ASSERT_EQ(editor.canvas.getPixel(12 * x, 12 * y), before.at(1, x, y));
      for (int f = 1; f <= 10; ++f)
        ASSERT_EQ(editor.canvas.getPixel(32 * f - 16 + x, 385 + y), before.at(f, x, y));
    }
  }
  // x = 16 is the left edge of frame 1 and x = 48 its right edge, which is also the left edge of
  // frame 2. Both must be red, so the current frame's outline wins on the shared line.
  EXPECT_EQ(editor.canvas.getPixel(16, 400), 4);
  EXPECT_EQ(editor.canvas.getPixel(48, 400), 4);
  EXPECT_EQ(editor.canvas.getPixel(200, 384), 15);
  EXPECT_EQ(editor.canvas.getPixel(32 * 6 - 16, 400), 15) << "the old current frame's outline";
}

TEST_F(FilesTest, SavedFileIsByteExact) {
  // The cells sit on corners and byte borders of the image. Frame 3 column 15 is image column 79,
  // the last bit of byte 9 in its row; frame 5 column 8 is column 136, the first bit of byte 17.
  editor.frames.at(1, 1, 1) = 9;
  editor.frames.at(3, 15, 7) = 4;
  editor.frames.at(10, 30, 30) = 15;
  editor.frames.at(5, 8, 1) = 6;
  editor.frames.at(5, 9, 30) = 11;
  editor.state.currentFrame = 3;
  prepare();
  const Bytes expected = expectedFile(editor.frames);
  // Frame 1, cell (1,1) in colour 9 sets bit 6 of bytes 332 and 455 and clears it in 373, 414.
  EXPECT_EQ(expected[7 + 332], 0x40);
  // Colour 9 is planes 0 and 3. The cell is pixel (1, 2), so plane 0 lies at 4 + 2 * 164 = 332 and
  // plane 3 at 332 + 3 * 41 = 455.
  EXPECT_EQ(expected[7 + 455], 0x40);
  EXPECT_EQ(expected[7 + 373] & 0x40, 0);
  EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 11),
            (Bytes{0xFD, kStripSegment & 0xFF, kStripSegment >> 8, 0x36, 0x00, 0xE0, 0x2E, 0x41,
                   0x01, 0x21, 0x00}));

  host.typeLine("exact");
  saveSprite(editor);
  EXPECT_EQ(readWholeFileBytes("exact.qba"), expected);
  // The direct conversion and the save command must give the same bytes; several tests below use
  // the conversion as their expected file.
  EXPECT_EQ(stripFileFromFrames(editor.frames), expected);
  // The outlines end as the full redraw leaves them.
  EXPECT_EQ(editor.canvas.getPixel(32 * 3 - 16, 400), 4);
  // Left edge of frame 1 and, in the next line, the right edge of frame 10 at 32 * 10 + 16.
  EXPECT_EQ(editor.canvas.getPixel(16, 400), 15);
  EXPECT_EQ(editor.canvas.getPixel(336, 400), 15);

  // Decodes without an editor, so the round trip is proved apart from the load command and its
  // drawing.
  FrameStore decoded;
  ASSERT_TRUE(framesFromStripFile(expected, decoded).ok());
  EXPECT_TRUE(sameCells(decoded, editor.frames));
}

TEST_F(FilesTest, PayloadRestIsZeroUntilALoadCarriesOtherBytes) {
  paintPattern(editor.frames);
  prepare();
  host.typeLine("first");
  saveSprite(editor);
  const Bytes first = readWholeFileBytes("first.qba");
  ASSERT_EQ(first.size(), 12007u);
  // The 321 by 33 image ends at payload byte 5416, and the 7 header bytes come before it.
  for (std::size_t i = 7 + 5416; i < first.size(); ++i) ASSERT_EQ(first[i], 0) << "byte " << i;

  // Another marker, segment and offset, and bytes after the image: loaded, carried over.
  Bytes rest(6584);
  // A changing byte sequence rather than one value, so that a shifted or partly copied rest would
  // not compare equal.
  for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = static_cast<std::uint8_t>(i * 31 + 7);
  Bytes other = stripFileFromFrames(FrameStore{}, rest);
  // A load does not insist on these header bytes. The next save writes its own marker again, as
  // the check on the first byte of again.qba shows.
  other[0] = 0x12, other[1] = 0x34, other[2] = 0x56, other[3] = 0x78;
  writeWholeFile("other.qba", other);
  host.typeLine("other");
  loadSprite(editor);
  EXPECT_EQ(host.beeps, 0);
  EXPECT_TRUE(sameCells(editor.frames, FrameStore{}));

  host.typeLine("again");
  saveSprite(editor);
  const Bytes again = readWholeFileBytes("again.qba");
  ASSERT_EQ(again.size(), 12007u);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), again.begin() + 7 + 5416));
  EXPECT_EQ(again[0], 0xFD);
}

TEST_F(FilesTest, SmallerImageLeavesUncoveredCellsEmpty) {
  paintPattern(editor.frames);
  prepare();
  // 40 x 10 pixels of colour 5: frame 1 columns 1..30 and frame 2 columns 1..7, rows 1..8.
  HandFile file(40, 10, 12000, 12000);
  // Every pixel gets colour 5, so a cell that comes back as 0 can only be one outside the image.
  for (int n = 0; n < 40; ++n)
    for (int r = 0; r < 10; ++r) file.set(n, r, 5);
  writeWholeFile("small.qba", file.bytes);
  host.typeLine("small");
  loadSprite(editor);
  EXPECT_EQ(host.beeps, 0);
  for (int f = 1; f <= 10; ++f) {
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y) {
        // Cell x of frame 2 is image column 32 + x, which is below 40 up to x = 7. Cell y is image
        // row y + 1, which is below 10 up to y = 8. The pattern painted earlier must be gone from
        // all other cells.
        const bool covered = y <= 8 && (f == 1 || (f == 2 && x <= 7));
        ASSERT_EQ(editor.frames.at(f, x, y), covered ? 5 : 0) << f << " " << x << "," << y;
      }
    }
  }
}

// An image larger than the strip is pasted with xor over whatever lies around the strip.
TEST_F(FilesTest, LargeImageIsPastedWithXor) {
  prepare();
  // The strip's image starts at pixel 16,384, so 400 by 40 pixels reach to 415,423, while a 321 by
  // 33 image would end at 336,416.
  HandFile file(400, 40, 16000, 16000);
  for (int n = 0; n < 400; ++n)
    for (int r = 0; r < 40; ++r) file.set(n, r, 1);
  writeWholeFile("large.qba", file.bytes);
  // Puts colour 8 right of the strip but under the large image. Xor with the image's colour 1
  // gives 9 there, where a plain copy would give 1.
  editor.canvas.fillBox(340, 420, 350, 423, 8);
  host.typeLine("large");
  loadSprite(editor);
  EXPECT_EQ(editor.canvas.getPixel(345, 421), 9);
  EXPECT_EQ(editor.canvas.getPixel(345, 400), 1);
  EXPECT_EQ(editor.frames.at(10, 30, 30), 1);
}

// Each bad file leaves frames, stripBuffer and the whole screen as they were, and says why.
TEST_F(FilesTest, BadFilesChangeNothingAndSayWhy) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool create;
    std::vector<std::string> cause;  // the panel lines after the title and the file name
  };
  // Takes the file by value and shortens the copy, so the header goes on stating a length that the
  // file no longer has.
  const auto cut = [](HandFile f, std::size_t size) {
    f.bytes.resize(size);
    return f.bytes;
  };
  // Several cases miss a limit by one: 6 of 7 header bytes, 11999 of 12000, width 625 over 624,
  // height 97 over 96, 5415 of 5416 image bytes. "wide" and "high" also need more data than 16000
  // bytes, so their messages fix that the size of the picture is checked before the amount of
  // data.
  const std::vector<Case> cases = {
      {"missing", {}, false, {"Datei nicht gefunden"}},
      {"empty", {}, true, {"Datei zu kurz, kein", "Dateikopf"}},
      {"three", {0xFD, 0, 0}, true, {"Datei zu kurz, kein", "Dateikopf"}},
      {"six", {0xFD, 0, 0, 54, 0, 0xE0}, true, {"Datei zu kurz, kein", "Dateikopf"}},
      {"len20000", HandFile(321, 33, 20000, 20000).bytes, true, {"Längenangabe über", "16000"}},
      {"beyond",
       cut(HandFile(321, 33, 12000, 12000), 7 + 11999),
       true,
       {"Datei kürzer als", "angegeben"}},
      {"nolength", HandFile(0, 0, 3, 3).bytes, true, {"kein Bild in der", "Datei"}},
      {"wide", HandFile(1000, 33, 16000, 16000).bytes, true, {"Bild zu breit"}},
      {"wide625", HandFile(625, 1, 16000, 16000).bytes, true, {"Bild zu breit"}},
      {"high", HandFile(321, 200, 16000, 16000).bytes, true, {"Bild zu hoch"}},
      {"high97", HandFile(8, 97, 16000, 16000).bytes, true, {"Bild zu hoch"}},
      {"toolarge", HandFile(321, 33, 5415, 5415).bytes, true, {"Bild größer als die", "Daten"}},
  };
  paintPattern(editor.frames);
  editor.state.currentFrame = 4;
  prepare();
  // Varied contents, so that clearing the buffer or copying part of a rejected file into it would
  // be noticed.
  for (std::size_t i = 0; i < kStripBufferBytes; ++i)
    editor.state.stripBuffer[i] = static_cast<std::uint8_t>(i % 251);
  fs::create_directory("folder.qba");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.create) writeWholeFile(std::string(c.name) + ".qba", c.bytes);
    // All cases run on one editor, so the state is copied anew for each and must come out of the
    // failed load unchanged before the next one begins.
    const FrameStore frames = editor.frames;
    const auto strip = editor.state.stripBuffer;
    const Canvas screen = editor.canvas;
    // Makes the count of one message below belong to this case. messageSeconds keeps growing,
    // which is why only its last entry is read.
    host.messageScreens.clear();
    const int beeps = host.beeps;
    host.typeLine(c.name);
    host.pressKey("\x1b");  // a key that dismisses the message is used up, not run as Esc
    loadSprite(editor);
    // The recording host does not take the key during the timed wait, so an empty queue shows that
    // the load command removed it.
    EXPECT_TRUE(host.keys.empty());
    EXPECT_TRUE(sameCells(editor.frames, frames, 1, 12));
    EXPECT_EQ(editor.state.currentFrame, 4);
    EXPECT_TRUE(editor.state.stripBuffer == strip);
    EXPECT_TRUE(test::screenMatches(editor.canvas, {screen.pixels(), screen.pixelCount()}));
    EXPECT_EQ(host.beeps, beeps + 1);
    ASSERT_EQ(host.messageScreens.size(), 1u);
    EXPECT_EQ(host.messageSeconds.back(), 2.0);
    std::vector<std::string> lines{"Nicht geladen:", std::string(c.name) + ".qba"};
    lines.insert(lines.end(), c.cause.begin(), c.cause.end());
    EXPECT_TRUE(panelMatches(host.messageScreens[0], panelWith(lines)));
  }

  // A folder is no file either.
  host.typeLine("folder");
  host.pressKey("a");
  loadSprite(editor);
  ASSERT_FALSE(host.messageScreens.empty());
  EXPECT_TRUE(panelMatches(host.messageScreens.back(),
                           panelWith({"Nicht geladen:", "folder.qba", "ist ein Ordner"})));
}

// A file named on the command line or dropped on the window: Load's checks and messages, with
// the name as given; the folder becomes the editor's either way.
TEST_F(FilesTest, AnOpenedFileHasLoadsChecksAndMessages) {
  struct Case {
    const char* file;
    Bytes bytes;
    bool create;
    std::vector<std::string> panel;
  };
  // Names are used exactly as given here, unlike typed ones: upper case endings stay in the
  // message, and "wide" is opened with no ending added.
  fs::create_directory("sprites");
  fs::create_directory("sprites/folder.QBA");
  const std::vector<Case> cases = {
      {"missing.qba", {}, false, {"Nicht geladen:", "missing.qba", "Datei nicht gefunden"}},
      {"three.QBA",
       {0xFD, 0, 0},
       true,
       {"Nicht geladen:", "three.QBA", "Datei zu kurz, kein", "Dateikopf"}},
      {"wide",
       HandFile(1000, 33, 16000, 16000).bytes,
       true,
       {"Nicht geladen:", "wide", "Bild zu breit"}},
      {"folder.QBA", {}, false, {"Nicht geladen:", "folder.QBA", "ist ein Ordner"}},
  };
  paintPattern(editor.frames);
  editor.state.currentFrame = 4;
  prepare();
  pointAt(400, 300);  // off the menu row, so that no entry is highlighted
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = fs::path("sprites") / c.file;
    if (c.create) writeWholeFile(path, c.bytes);
    const FrameStore frames = editor.frames;
    const Canvas screen = editor.canvas;
    host.messageScreens.clear();
    // Emptied for each case, so the folder found afterwards must have been set by this attempt,
    // although it failed.
    editor.fileFolder.clear();
    host.pressKey("\x1b");  // dismisses the message, used up
    // Handing over a path is all the caller does. The next handleMenuRow opens it and empties
    // fileToOpen, so it is tried once and not at every pass.
    editor.fileToOpen = path;
    EXPECT_EQ(handleMenuRow(editor), PassOutcome::Continue);
    EXPECT_FALSE(editor.fileToOpen);
    EXPECT_TRUE(host.keys.empty());
    EXPECT_TRUE(sameCells(editor.frames, frames, 1, 12));
    EXPECT_EQ(editor.state.currentFrame, 4);
    EXPECT_TRUE(test::screenMatches(editor.canvas, {screen.pixels(), screen.pixelCount()}));
    ASSERT_EQ(host.messageScreens.size(), 1u);
    EXPECT_TRUE(panelMatches(host.messageScreens[0], panelWith(c.panel)));
    EXPECT_EQ(editor.fileFolder, fs::absolute("sprites"));
  }

  // A good one: frame 1 current, the frames the file's, its name as the typed name would be.
  FrameStore other;
  // A diagonal in one frame only; a load that swapped frames or mirrored columns would not match
  // it.
  for (int x = 1; x <= 30; ++x) other.at(7, x, x) = 12;
  writeWholeFile("sprites/Good.QBA", stripFileFromFrames(other));
  editor.fileToOpen = fs::path("sprites/Good.QBA");
  handleMenuRow(editor);
  EXPECT_TRUE(sameCells(editor.frames, other));
  EXPECT_EQ(editor.state.currentFrame, 1);
  EXPECT_EQ(editor.state.fileName, "Good");
  // The name is kept without its ending and typedFilePath adds ".qba" in lower case, so the path
  // differs from the opened Good.QBA in its ending.
  EXPECT_EQ(typedFilePath(editor), fs::absolute("sprites/Good.qba"));
  EXPECT_FALSE(editor.framesDifferFromStored());
}

TEST(StripFileCheck, LimitsAreInclusive) {
  // Each file sits exactly on a limit where BadFilesChangeNothingAndSayWhy goes one past it. 624
  // by 1 pixels need only 4 + 4 * 78 = 316 bytes, so nothing but the width is tested here.
  EXPECT_TRUE(checkStripFile(HandFile(624, 1, 16000, 16000).bytes).ok());
  EXPECT_TRUE(checkStripFile(HandFile(8, 96, 16000, 16000).bytes).ok());
  EXPECT_TRUE(checkStripFile(HandFile(321, 33, 5416, 5416).bytes).ok());
  // An image of 0 by 0 is accepted as long as its two words are there, which takes four bytes.
  EXPECT_TRUE(checkStripFile(HandFile(0, 0, 4, 4).bytes).ok());
  // Bytes after the payload are ignored.
  EXPECT_TRUE(checkStripFile(HandFile(321, 33, 12000, 13000).bytes).ok());
  EXPECT_EQ(checkStripFile(HandFile(321, 33, 16001, 16001).bytes).problem,
            StripProblem::LengthTooLarge);
  // A rejected file must leave the caller's frames as they were, so the check has to come before
  // the first cell is written.
  FrameStore frames;
  frames.at(2, 3, 4) = 7;
  EXPECT_FALSE(framesFromStripFile(HandFile(321, 33, 5415, 5415).bytes, frames).ok());
  EXPECT_EQ(frames.at(2, 3, 4), 7);
}

// --- Saving -------------------------------------------------------------------------------

TEST_F(FilesTest, FailedSaveLeavesTheTargetAndTheFramesAlone) {
  paintPattern(editor.frames);
  prepare();
  const Bytes old = stripFileFromFrames(FrameStore{});
  struct Case {
    const char* typed;
    // The step at which the file calls fail; with no value nothing is made to fail and the missing
    // folder itself is the cause.
    std::optional<FileStep> fault;
    std::vector<std::string> lines;
  };
  // The faults follow the order of a save: create, write, flush, rename. Even a failure at the
  // last of them must leave the old keep.qba in place.
  const std::vector<Case> cases = {
      {"nothere/x",
       std::nullopt,
       {"Nicht gespeichert:", "nothere/x.qba", "Ordner nicht", "gefunden"}},
      {"keep", FileStep::Create, {"Nicht gespeichert:", "keep.qba", "Datei nicht anlegbar"}},
      {"keep", FileStep::Write, {"Nicht gespeichert:", "keep.qba", "Datenträger voll"}},
      {"keep", FileStep::Flush, {"Nicht gespeichert:", "keep.qba", "Schreibfehler"}},
      {"keep", FileStep::Rename, {"Nicht gespeichert:", "keep.qba", "Ersetzen gescheitert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[2]);
    // The target holds an empty sprite while the editor holds the pattern, so even a partial
    // replacement would change its bytes.
    writeWholeFile("keep.qba", old);
    const FrameStore frames = editor.frames;
    host.messageScreens.clear();
    host.typeLine(c.typed);
    WriteOptions options;
    // options keeps only a pointer to this object, so it has to live until saveSprite has
    // returned.
    const FailingFileCalls calls(c.fault);
    options.calls = &calls;
    saveSprite(editor, options);
    EXPECT_EQ(readWholeFileBytes("keep.qba"), old);
    // The exact list of names also shows that no temporary file remains after a failure at any
    // step.
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"keep.qba"}) << "nothing left behind";
    EXPECT_TRUE(sameCells(editor.frames, frames, 1, 12));
    // A failed save must not count as stored, or the program would take the unsaved work for
    // saved.
    EXPECT_TRUE(editor.framesDifferFromStored());
    ASSERT_EQ(host.messageScreens.size(), 1u);
    EXPECT_TRUE(panelMatches(host.messageScreens[0], panelWith(c.lines)));
    EXPECT_EQ(editor.canvas.getPixel(16, 400), 4) << "the outlines are restored";
  }
  EXPECT_EQ(host.beeps, static_cast<int>(cases.size()));

  // A file the user may not write is not replaced.
  if (::geteuid() != 0) {
    ::chmod("keep.qba", 0444);
    // Root passes permission checks, so this part is run for other users only. Renaming over a
    // file needs rights on the folder, not on the file, so a write-protected target has to be
    // noticed by the save itself.
    host.messageScreens.clear();
    host.typeLine("keep");
    saveSprite(editor);
    EXPECT_EQ(readWholeFileBytes("keep.qba"), old);
    ASSERT_EQ(host.messageScreens.size(), 1u);
    EXPECT_TRUE(panelMatches(host.messageScreens[0],
                             panelWith({"Nicht gespeichert:", "keep.qba", "Zugriff verweigert"})));
  }

  // The same save without a fault replaces the file and keeps its permissions.
  ::chmod("keep.qba", 0640);
  host.typeLine("keep");
  saveSprite(editor);
  EXPECT_EQ(readWholeFileBytes("keep.qba"), stripFileFromFrames(editor.frames));
  // 0640 is read and write for the owner and read for the group. A file put in place by renaming
  // brings its own permissions, so those of the old file have to be carried over.
  EXPECT_EQ(fs::status("keep.qba").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"keep.qba"});
}

TEST_F(FilesTest, TypedNamesKeepTheirRules) {
  prepare();
  struct Case {
    std::string typedCp437;
    std::string fileUtf8;
  };
  // The ending is always added, even to a name that already has it. The second name is split
  // because "e" is a hexadecimal digit and would otherwise become part of the escape before it.
  for (const Case& c : std::vector<Case>{{"x.qba", "x.qba.qba"},
                                         {"Gr\x94\xe1"
                                          "e",
                                          "Größe.qba"},
                                         {"a b", "a b.qba"}}) {
    host.typeLine(c.typedCp437);
    saveSprite(editor);
    EXPECT_TRUE(fs::is_regular_file(c.fileUtf8)) << c.fileUtf8;
    EXPECT_EQ(stripFilePath(c.typedCp437), fs::path(c.fileUtf8));
  }
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(FilesTest, SaveFollowsASymbolicLink) {
  prepare();
  fs::create_directory("real");
  writeWholeFile("real/target.qba", {1, 2, 3});
  // Renaming onto the link's own name would replace the link with a plain file and leave the
  // target old, so a save has to work on the file that the link leads to.
  fs::create_symlink("real/target.qba", "link.qba");
  host.typeLine("link");
  saveSprite(editor);
  EXPECT_TRUE(fs::is_symlink("link.qba"));
  EXPECT_EQ(readWholeFileBytes("real/target.qba"), stripFileFromFrames(editor.frames));
}

// --- Menu row -----------------------------------------------------------------------------

TEST_F(FilesTest, MenuEntriesHighlightInsideTheirZonesOnly) {
  prepare();
  struct Case {
    int x, y;
    int column;  // of the label expected in colour 1, 0 for none
  };
  // Each zone is tried on its borders and one pixel outside: 74 and 122 are inside "Laden", 73 and
  // 123 are not. 300,440 lies on the row but right of the last zone.
  const std::vector<Case> cases = {
      {98, 440, 11}, {74, 440, 11},  {122, 431, 11}, {73, 440, 0},  {123, 440, 0},  {98, 430, 0},
      {98, 450, 0},  {236, 440, 32}, {294, 449, 32}, {235, 440, 0}, {133, 440, 18}, {211, 440, 18},
      {132, 440, 0}, {26, 440, 5},   {64, 440, 5},   {65, 440, 0},  {25, 440, 0},   {300, 440, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    // The label row is blanked so that a highlight from the previous case cannot be counted. The
    // pointer is off meanwhile, or its image would be mixed up with the blanking.
    hidePointer(editor);
    editor.canvas.fillBox(0, 432, 300, 447, 0);
    showPointer(editor);
    pointAt(c.x, c.y);
    EXPECT_EQ(handleMenuRow(editor), PassOutcome::Continue);
    // Looks at the first two character cells of each label: column 11 covers x from 80 to 95. One
    // highlighted label, or none, must show colour 1, so a neighbour lighting up as well fails
    // too.
    for (const int column : {5, 11, 18, 32}) {
      int blue = 0;
      for (int x = 8 * (column - 1); x < 8 * column + 8; ++x)
        for (int y = 432; y < 448; ++y) blue += editor.canvas.getPixel(x, y) == 1;
      EXPECT_EQ(blue > 0, column == c.column) << "label at column " << column;
    }
  }
}

TEST_F(FilesTest, EndeEndsTheProgram) {
  prepare();
  pointAt(265, 440);
  editor.state.leftButton = -1;
  // The command ends the program by throwing ProgramEnd, so a normal return from handleMenuRow is
  // the failure here.
  try {
    handleMenuRow(editor);
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(FilesTest, NeuClearsTheSpriteAndRestarts) {
  paintPattern(editor.frames);
  editor.state.currentFrame = 5;
  editor.state.markedFrame = 7;
  editor.state.startFrame = 2;
  editor.state.fileName = "name";
  prepare();
  const FrameStore before = editor.frames;
  pointAt(45, 440);
  editor.state.leftButton = -1;
  EXPECT_EQ(handleMenuRow(editor), PassOutcome::RestartMainLoop);
  // Only the cells from 1 to 30 of the ten stored frames are emptied; the checks after the loop
  // hold the border cells and frames 11 and 12 to their old values.
  for (int f = 1; f <= 10; ++f)
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) ASSERT_EQ(editor.frames.at(f, x, y), 0);
  EXPECT_TRUE(sameCells(editor.frames, before, 11, 12));
  EXPECT_EQ(editor.frames.at(4, 0, 3), before.at(4, 0, 3));
  EXPECT_EQ(editor.frames.at(4, 31, 31), before.at(4, 31, 31));
  EXPECT_EQ(editor.state.currentFrame, 1);
  EXPECT_EQ(editor.state.markedFrame, 1);
  // The start frame and the file name outlive the command, while the current and the marked frame
  // go back to 1.
  EXPECT_EQ(editor.state.startFrame, 2);
  EXPECT_EQ(editor.state.fileName, "name");
  // The command leaves the screen all black and returns RestartMainLoop, so the caller must not go
  // on with the pass as if the editor were still drawn.
  EXPECT_TRUE(std::all_of(editor.canvas.pixels(),
                          editor.canvas.pixels() + editor.canvas.pixelCount(),
                          [](std::uint8_t p) { return p == 0; }));
}

TEST_F(FilesTest, LadenAndSpeichernRunFromTheMenuRow) {
  paintPattern(editor.frames);
  prepare();
  const FrameStore painted = editor.frames;
  pointAt(172, 440);
  editor.state.leftButton = -1;
  host.typeLine("menu");
  EXPECT_EQ(handleMenuRow(editor), PassOutcome::Continue);
  EXPECT_EQ(readWholeFileBytes("menu.qba"), stripFileFromFrames(painted));

  // In row 3 of frame 2 the pattern is 29 + 6 * x modulo 16, which is odd and so never 0. Each of
  // these 30 cells is really changed, and the load has to bring it back.
  for (int x = 1; x <= 30; ++x) editor.frames.at(2, x, 3) = 0;
  pointAt(98, 440);
  editor.state.leftButton = -1;
  host.typeLine("menu");
  EXPECT_EQ(handleMenuRow(editor), PassOutcome::Continue);
  EXPECT_TRUE(sameCells(editor.frames, painted));
}

// The whole pass: a click on "Speichern" saves what the thumbnails show.
TEST_F(FilesTest, SpeichernThroughThePass) {
  // Points the state folder into the test's own folder, because the whole program loop runs here
  // and should not touch the user's real one.
  const test::ScopedEnv state("XDG_STATE_HOME", (dir_ / "state").string());
  paintPattern(editor.frames);
  // prepare() is not called in this test, so the button's centre has to be set here for the click
  // to find it.
  editor.state.widgets.saveButton = {172, 440};
  host.passLimit = 1;
  // Puts the pointer on the button with the left button held, so the one permitted pass sees a
  // click.
  host.onTick = [](test::TestHost& h, int) { h.moveTo(172, 440, true); };
  host.pressKey("a");  // the pass's own key poll takes this one
  host.typeLine("loop");
  runEditor(editor);
  ASSERT_TRUE(fs::is_regular_file("loop.qba"));
  // The expected frames are read back from the canvas rather than taken from editor.frames, and a
  // negative result of readStripCell counts as colour 0.
  FrameStore shown;
  for (int f = 1; f <= 10; ++f)
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y)
        shown.at(f, x, y) =
            static_cast<std::int16_t>(std::max(0, readStripCell(editor.canvas, f, x, y)));
  EXPECT_EQ(readWholeFileBytes("loop.qba"), stripFileFromFrames(shown));
}

// --- File list ----------------------------------------------------------------------------

// Where the i-th name (from 1) of the list belongs: 23 names a column at columns 60, 69, 78.
Canvas expectedList(const std::vector<std::string>& shownCp437) {
  Canvas c;
  c.setTextColour(4);
  c.setCursor(2, 60);
  c.printText("QBA-Dateien", LineBreak::No);
  c.setTextColour(15);
  for (std::size_t i = 0; i < shownCp437.size(); ++i) {
    // The 23rd name is the last in column 60, the 24th starts column 69 in row 4 again, and the
    // 47th starts column 78.
    const int column = 60 + 9 * static_cast<int>(i / 23);
    // Keeps what fits up to column 80: 21 characters from column 60, 12 from 69 and 3 from 78, so
    // "zlongname" appears as "zlo".
    const std::string text = shownCp437[i].substr(0, 81 - column);
    for (std::size_t k = 0; k < text.size(); ++k) {
      c.setCursor(4 + static_cast<int>(i % 23), column + static_cast<int>(k));
      c.printChar(static_cast<unsigned char>(text[k]));
    }
  }
  return c;
}

TEST_F(FilesTest, FileListPlacesNamesInColumns) {
  // An empty folder, a full first column, and the first name of the second and of the third
  // column. With no files the heading still appears.
  for (const int count : {0, 23, 24, 47}) {
    SCOPED_TRACE(count);
    // The rounds share one folder, so the files of the round before have to go first.
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
      char name[16];
      // Two digits with a leading zero make the order by bytes the same as the order by number.
      std::snprintf(name, sizeof name, "n%02d", i);
      names.push_back(name);
    }
    if (count == 47) names.back() = "zlongname";  // the last column is cut at column 80
    // One name gets the upper case ending and must still appear in its place among the others.
    for (const std::string& name : names)
      writeWholeFile(name + (name == "n05" ? ".QBA" : ".qba"), Bytes{});
    // Not listed: other spellings and extensions, a bare extension, a folder.
    for (const char* other : {"x.Qba", "y.qBA", "z.qbx", ".qba", "w.qba.bak", "qba"})
      writeWholeFile(other, Bytes{});
    fs::create_directory("dir.qba");

    editor.canvas.clearScreen();
    showFileList(editor);
    EXPECT_EQ(editor.canvas.textColour(), 15);
    const Canvas expected = expectedList(names);
    EXPECT_TRUE(test::screenMatches(editor.canvas, {expected.pixels(), expected.pixelCount()}));
  }
}

TEST_F(FilesTest, FileListShowsTheEditorsFolder) {
  fs::create_directory("sprites");
  // Lies in the working folder and must not be listed, since the editor's own folder is set to
  // another one.
  writeWholeFile("here.qba", Bytes{});
  writeWholeFile("sprites/ship.qba", Bytes{});
  writeWholeFile("sprites/boat.QBA", Bytes{});
  editor.fileFolder = fs::absolute("sprites");
  editor.canvas.clearScreen();
  showFileList(editor);
  const Canvas expected = expectedList({"boat", "ship"});
  EXPECT_TRUE(test::screenMatches(editor.canvas, {expected.pixels(), expected.pixelCount()}));
}

TEST_F(FilesTest, FileListSortsByBytesAndShowsUnknownCharactersAsQuestionMarks) {
  // "b.qba" and "b.QBA" have to be two separate files, and one name is not valid UTF-8, so this
  // needs a file system that tells case apart and takes such bytes.
  for (const char* name : {"b.qba", "B.QBA", "a.qba", "\xc3\xa4.qba", "\xe2\x82\xac.qba",
                           "\xff"
                           "x.qba",
                           "b.QBA"})
    writeWholeFile(name, Bytes{});
  // The order is by byte value: B is 0x42, a is 0x61, and the names outside ASCII follow at 0xC3,
  // 0xE2 and 0xFF. Two files that differ only in the ending give the same name twice.
  EXPECT_EQ(listStripFiles("."),
            (std::vector<std::string>{"B", "a", "b", "b", "\xc3\xa4", "\xe2\x82\xac",
                                      "\xff"
                                      "x"}));
  // The list keeps the raw bytes and the conversion happens for display only. A character that
  // code page 437 lacks and a byte that is not UTF-8 each turn into one question mark.
  EXPECT_EQ(cp437FromFileName("\xc3\xa4"), "\x84");
  EXPECT_EQ(cp437FromFileName("\xe2\x82\xac"), "?");
  EXPECT_EQ(cp437FromFileName("\xff"
                              "x"),
            "?x");
  // A folder that cannot be found gives an empty list, not an exception.
  EXPECT_TRUE(listStripFiles("no such folder").empty());
}

// --- Help ---------------------------------------------------------------------------------

Canvas expectedPage(const std::vector<std::string>& cp437Lines, bool more) {
  Canvas c;
  for (std::size_t i = 0; i < cp437Lines.size(); ++i) {
    c.setCursor(static_cast<int>(i) + 1, 1);
    c.printText(cp437Lines[i], LineBreak::No);
  }
  if (more) {
    // The last screen row is kept for the prompt, which leaves 29 rows of text on a page.
    c.setCursor(30, 1);
    c.printText("-- Mehr --", LineBreak::No);
  }
  return c;
}

::testing::AssertionResult sameScreen(const Canvas& actual, const Canvas& expected) {
  return test::boxMatches(actual, expected, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

TEST_F(FilesTest, HelpPagerShowsTwoPages) {
  std::string text;
  std::vector<std::string> page1, page2;
  for (int i = 1; i <= 35; ++i) {
    std::string line = "Zeile " + std::to_string(i);
    std::string shown = line;
    // Tabs fill up to the next multiple of 8: b lands at offset 8, and the two tabs after it lead
    // to 16 and then 24.
    if (i == 2) line = "a\tb\t\tc", shown = "a       b               c";
    if (i == 3)
      line = "Größe äöü", shown =
                              "Gr\x94\xe1"
                              "e \x84\x94\x81";
    if (i == 4) line = std::string(100, 'x'), shown = std::string(80, 'x');
    // Seven characters before the tab leave a single space up to offset 8, the shortest step a tab
    // can make.
    if (i == 5) line = "1234567\tX", shown = "1234567 X";
    if (i == 6) line = "fenster\r", shown = "fenster";
    text += line + "\n";
    (i <= 29 ? page1 : page2).push_back(shown);
  }
  writeWholeFile("marvol.hlp", Bytes(text.begin(), text.end()));
  paintPattern(editor.frames);
  prepare();
  host.pressKey("a");
  host.pressKey(std::string("\0M", 2));  // an extended key counts as one key
  // Two pages use up two keys, so this one must still be queued for the editor when the help has
  // closed.
  host.pressKey("q");

  showHelp(editor);
  ASSERT_EQ(host.keyWaitScreens.size(), 2u);
  EXPECT_TRUE(sameScreen(host.keyWaitScreens[0], expectedPage(page1, true)));
  EXPECT_TRUE(sameScreen(host.keyWaitScreens[1], expectedPage(page2, false)));
  EXPECT_TRUE(sameScreen(editor.canvas, Canvas{}));
  EXPECT_EQ(host.keys, std::deque<std::string>{"q"});
}

TEST_F(FilesTest, EscOrQLeavesTheHelpAtAnyPage) {
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "Zeile " + std::to_string(i) + "\n";  // three pages
  writeWholeFile("marvol.hlp", Bytes(text.begin(), text.end()));
  for (const std::string key : {"\x1b", "q", "Q"}) {
    for (const int page : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "key " << int(key[0]) << " at page " << page);
      // The help leaves a blank screen behind, so the editor screen is drawn again for each round.
      prepare();
      host.keyWaitScreens.clear();
      host.keys.clear();
      if (page == 2) host.pressKey(" ");
      host.pressKey(key);
      host.pressKey("k");  // stays queued for the editor
      showHelp(editor);
      // The number of waits equals the page on which the key was pressed, so no further page was
      // shown after it.
      EXPECT_EQ(host.keyWaitScreens.size(), static_cast<std::size_t>(page));
      EXPECT_TRUE(sameScreen(editor.canvas, Canvas{}));
      EXPECT_EQ(host.keys, std::deque<std::string>{"k"});
    }
  }
}

TEST_F(FilesTest, HelpPagerWithoutAFileStillWaits) {
  prepare();
  host.pressKey("z");
  showHelpPages(editor, std::nullopt);
  ASSERT_EQ(host.keyWaitScreens.size(), 1u);
  EXPECT_TRUE(
      sameScreen(host.keyWaitScreens[0],
                 expectedPage({"Die Hilfedatei \"marvol.hlp\" wurde nicht gefunden."}, false)));
  EXPECT_TRUE(host.keys.empty());
  EXPECT_TRUE(sameScreen(editor.canvas, Canvas{}));
}

TEST_F(FilesTest, HelpTextThatIsNotUtf8IsShownAsCodePage437) {
  // 0x94 cannot begin a UTF-8 character, so the text as a whole is not valid UTF-8 and its bytes
  // are printed as they are.
  writeWholeFile("marvol.hlp", {'G', 'r', 0x94, 0xE1, 'e', '\n', 'x', '\n'});
  prepare();
  host.pressKey("k");
  showHelp(editor);
  ASSERT_EQ(host.keyWaitScreens.size(), 1u);
  EXPECT_TRUE(sameScreen(host.keyWaitScreens[0], expectedPage({"Gr\x94\xe1"
                                                               "e",
                                                               "x"},
                                                              false)));
}

TEST_F(FilesTest, ShippedHelpTextFitsTheScreen) {
  // Read from the source tree by its full path, because the working folder is the test's empty
  // one.
  const Bytes bytes = readWholeFileBytes(fs::path(VGASPRITE_SOURCE_DIR) / "data" / "marvol.hlp");
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_TRUE(isValidUtf8(text));
  // Goes through the text one code point at a time; each must exist in code page 437, or the help
  // could not show it as written.
  for (std::string_view rest = text; !rest.empty();) {
    const auto decoded = decodeUtf8(rest);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(cp437FromCodePoint(decoded->codePoint))
        << "U+" << std::hex << static_cast<std::uint32_t>(decoded->codePoint);
    rest.remove_prefix(decoded->length);
  }
  // One stricter than the pager, which cuts at 80 characters, so no shipped line can lose its end.
  for (const std::string& line : helpLines(text)) EXPECT_LT(line.size(), 80u) << line;
  // The bare name comes first among the places searched, so a help file in the working folder
  // wins. That is how the tests above supply their own text.
  EXPECT_EQ(helpFileCandidates().front(), fs::path("marvol.hlp"));
}

TEST_F(FilesTest, HelpButtonRestartsTheMainLoop) {
  writeWholeFile("marvol.hlp", {'h', 'i', '\n'});
  prepare();
  struct Case {
    int x, y;
    bool hit;
  };
  for (const Case& c : std::vector<Case>{{612, 440, true},
                                         {603, 431, true},
                                         {621, 449, true},
                                         {602, 440, false},
                                         {612, 450, false}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    pointAt(c.x, c.y);
    host.keyWaitScreens.clear();
    // Used up by the help when the button is hit. On a miss it stays queued, which is why the
    // queue is emptied at the end of each case.
    host.pressKey("k");
    EXPECT_EQ(handleHelpButton(editor),
              c.hit ? PassOutcome::RestartMainLoop : PassOutcome::Continue);
    EXPECT_EQ(host.keyWaitScreens.empty(), !c.hit);
    host.keys.clear();
  }
}

}  // namespace
}  // namespace vgasprite
