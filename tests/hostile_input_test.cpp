// The program against hostile inputs and outputs, one table: export, import and the script
// host given devices made in a temporary folder, FIFOs, sockets, links, folders, their own
// input, huge and endless inputs, binary tokens and palette indices beyond the palette. Each
// case has its exit status, a part of its message, and what must hold afterwards; none may
// hang (each run has a time limit) or replace what is not a regular file.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert/convert_frames.h"
#include "files/strip_file.h"
#include "platform/canvas.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::kindOf;
using test::readWholeFile;
using test::writeWholeFile;

// A palette PNG of 300 x 30 in the 16 colours, all colour 0 but the pixels given, whose
// indices may lie beyond the 16 entries (libpng's own check of that is turned off to write it).
void writePalettePng(const fs::path& path, const std::vector<std::array<int, 3>>& pixels,
                     std::size_t entries = 16) {
  constexpr int kWidth = 300, kHeight = 30;
  // One byte per pixel, row after row, so a pixel sits at y * 300 + x: (45, 7) is byte 7 * 300 +
  // 45 = 2145. Nothing checks the coordinates, so callers must keep x below 300 and y below 30,
  // and the index must fit in a byte.
  std::vector<png_byte> rows(kWidth * kHeight, 0);
  for (const auto& [x, y, index] : pixels) rows[y * kWidth + x] = static_cast<png_byte>(index);
  std::vector<png_color> palette;
  for (const Rgb& c : spriteColours()) palette.push_back({c.r, c.g, c.b});
  // Sets how many entries the file itself declares. A count of 5 cuts the colours after the fifth,
  // so index 4 is the last good one and 5 the first beyond it; a count above the number of colours
  // would add black entries.
  palette.resize(entries);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this helper alone, which is why it must return void. The calling
  // set-up goes on and the failure is recorded in the test.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set after IHDR, since libpng judges its length by the colour type and
  // bit depth given there, and before png_write_info, which writes both chunks out.
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) png_write_row(png, rows.data() + y * kWidth);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The signature and an IHDR chunk of the given size, then zeros up to `size` bytes (sparse).
void writeHugePng(const fs::path& path, std::uint32_t width, std::uint32_t height, off_t size) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // The length 8 is given because the text starts with zero bytes; built from a plain C string it
  // would end at the first of them. The value 0x0d announces 13 bytes of header data: two 4-byte
  // sizes and the 5 bytes added below.
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  for (const std::uint32_t word : {width, height}) {
    // PNG stores numbers with the high byte first, hence the shifts 24, 16, 8, 0: a width of 300
    // becomes 00 00 01 2c and 100000 becomes 00 01 86 a0.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((word >> shift) & 0xFF);
  }
  bytes += std::string("\x08\x03\0\0\0", 5);
  bytes += std::string(4, '\0');  // the CRC: the header is refused before it matters
  writeWholeFile(path, bytes);
  // Up to here the file has 8 + 8 + 8 + 5 + 4 = 33 bytes. Growing it with truncate leaves a hole
  // that reads as zeros and takes next to no disk space, so a gigabyte costs nothing. A size below
  // 33 would cut the header instead.
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// The test makes a new one for each case, so cases can reuse names such as out.png or nulldev
// without seeing what another case left behind.
class Folder : public test::TemporaryFolder {
 public:
  Folder() : TemporaryFolder("hostile") {}
};

using Outcome = test::ProgramRun;

// Runs the program in the folder with a time limit; stdin from the file `input` when given.
// A PNG of a strip's header whose next chunk claims 2 GiB and holds a few bytes: the reader
// must not believe the claim.
void writeChunkClaimingGigabytes(const fs::path& path, const std::string& type) {
  // The CRC-32 that PNG puts after each chunk, worked out bit by bit: it starts with all ones, is
  // inverted at the end and is returned high byte first. It covers the chunk's type and data but
  // not its length field, so the caller passes the type together with the data.
  const auto crc = [](std::string_view data) {
    std::uint32_t c = 0xFFFFFFFF;
    for (const char byte : data) {
      // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed; the
      // extra one bits would spoil the upper 24 bits of the sum.
      c ^= static_cast<std::uint8_t>(byte);
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFF;
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((c >> shift) & 0xFF);
    return out;
  };
  // 17 bytes: the 4 of the type and 13 of data, with the length given because of the zeros inside.
  // The size is 0x012c x 0x1e, that is 300 x 30. Its CRC is computed properly, since the reader
  // must accept this header to get as far as the chunk after it.
  const std::string header("IHDR\0\0\x01\x2c\0\0\0\x1e\x08\x03\0\0\0", 17);
  std::string bytes = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0d", 4) + header + crc(header);
  // 0x7fffffff is 2^31 - 1, the largest chunk length PNG allows. After the type there are 7 + 1 +
  // 60 = 68 bytes, so a reader that allocates or waits for the claimed length is found out, while
  // one that skips ahead meets the end of the file.
  bytes += "\x7f\xff\xff\xff" + type + "Comment" + std::string(1, '\0') + std::string(60, 'x');
  writeWholeFile(path, bytes);
}

using HowToRun = std::function<void(const Folder&, test::ProgramOptions&)>;

// Runs the program in the folder with a time limit; stdin from the file `input` when given.
Outcome runIn(const Folder& folder, const std::string& arguments, const std::string& input = "",
              const HowToRun& how = {}) {
  test::ProgramOptions options;
  // The state folder lies inside the case's own folder, so backups and recovered copies never
  // reach the user's real ones, and the checks can look for them under state/vgasprite. Relative
  // names in the arguments resolve in the case's folder.
  options.in(folder.path()).stateIn(folder / "state").endedAfter(20);
  if (!input.empty()) options.inputFrom(input);
  // Called last, so that a case can change what was set above, such as taking away the state
  // folder or sending the output elsewhere.
  if (how) how(folder, options);
  return test::runProgram(arguments, options);
}

// Major number 1 holds Linux's memory devices: minor 3 is the null device, 5 the zero device and 7
// the full one. mknod normally needs privileges; without them it fails, this returns false and the
// case is skipped rather than failed.
bool makeDevice(const fs::path& path, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}

// One row of the table. The test runs setUp, then the program, compares status and standard error,
// and calls check last. Rows are filled in by position, so one that needs `how` must also spell
// out check and input, even when they do nothing.
struct Case {
  std::string name;
  // Prepares the folder; false when the case cannot be set up here (it is then skipped).
  std::function<bool(const Folder&)> setUp;
  std::string arguments;
  // The codes follow sysexits.h: 64 for a bad command line, 65 for bad contents, 66 for an input
  // that is refused, 73 for an output that is refused, 74 for a failed write and 78 for a missing
  // state folder. Errors in a script give 2.
  int status;
  std::string mentions;  // a part of standard error ("" when it must be empty)
  // Receives the folder as the program left it and the finished run. An ASSERT inside it leaves
  // just this function, and the remaining checks and cases still run.
  std::function<void(const Folder&, const Outcome&)> check = [](const Folder&, const Outcome&) {};
  std::string input = "";  // a file in the folder for standard input
  HowToRun how = {};       // how it runs, where that differs
};

// Returns true because false would mark the case as impossible here and skip it.
bool nothing(const Folder&) { return true; }

// A file-size limit of 4 KiB: a sprite file (12,007 bytes) does not fit.
void fileSizeLimit(const Folder&, test::ProgramOptions& options) {
  // The shell counts this limit in blocks of 512 bytes, as POSIX has it, so 8 blocks are 4096
  // bytes. It is set in the shell that starts the program, so the program inherits it and the test
  // process can still write its own files.
  options.shellFirst = "ulimit -f 8; ";
}

// A session that paints in `folder` (under the case's folder) and ends unsaved, keeping a copy
// in the case's state folder.
bool paintedSessionIn(const Folder& f, const std::string& folder) {
  // A name with slashes makes a chain of nested folders, which the case with the rewritten note
  // relies on. The session runs in this folder but shares the case's state folder, so a later run
  // from the case's folder finds the copy.
  fs::create_directories(f / folder);
  writeWholeFile(f / folder / "paint.script", "mouse 12 12 left\npass 2\nmouse 300 300\npass 2\n");
  test::ProgramOptions options;
  options.in(f / folder).stateIn(f / "state").endedAfter(20);
  // Used as the result of a set-up, a session that fails makes the case skipped, not failed.
  return test::runProgram("--script paint.script", options).status == 0;
}

// Paints a cell, saves under the typed name and quits.
std::string saveScript(const std::string& name) {
  // The name is typed without its extension: "big" is looked for as big.qba. It may hold folders,
  // but no line break, since the rest would be read as another script command. The text ends with
  // a line break and can follow other commands, as in "pass\n" + saveScript("mine").
  return "mouse 100 100 left\npass 3\nmouse 172 440\npass 2\nmouse 172 440 left\npass\n"
         "mouse 172 440\ntype " +
         name + "\npass 2\nmouse 200 460\npass 3\nkey esc\npass\n";
}

// Building the table touches no files, apart from what the rows do later when their functions are
// called. That is why it can be built a second time just to be counted.
std::vector<Case> cases() {
  const auto device = [](const std::string& name, unsigned minor) {
    // The name is captured by value, here and in the helpers below, because these functions run
    // long after the helper's arguments are gone.
    return [name, minor](const Folder& f) { return makeDevice(f / name, minor); };
  };
  const auto stillDevice = [](const std::string& name) {
    // Writing to a temporary file and renaming it over the target would leave a regular file here.
    // kindOf tells the kind of the entry itself and does not follow a link, as the checks for
    // S_IFLNK show.
    return [name](const Folder& f, const Outcome&) { EXPECT_EQ(kindOf(f / name), S_IFCHR); };
  };
  const auto fifo = [](const std::string& name) {
    // A plain open of a FIFO blocks until another process opens the other end. A program that does
    // so would run into the time limit instead of giving the expected message.
    return [name](const Folder& f) { return ::mkfifo((f / name).c_str(), 0666) == 0; };
  };
  const auto script = [](const std::string& text) {
    return [text](const Folder& f) {
      // Replaces the default in.script, which the test has already written before the set-up runs.
      writeWholeFile(f / "in.script", text);
      return true;
    };
  };
  const auto quiet = [](std::size_t most) {
    return [most](const Folder&, const Outcome& run) {
      EXPECT_LE(run.err.size(), most) << "the message quotes a short prefix only";
      EXPECT_TRUE(std::none_of(run.err.begin(), run.err.end(), [](char c) {
        // The cast matters where char is signed: 0xFF would be -1 there, below 0x20, and be
        // counted as a control byte. Bytes from 0x80 up therefore pass; the line break is let
        // through because the message ends with one.
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
      })) << "no raw control bytes reach the terminal";
    };
  };
  return {
      // --- Outputs that are not regular files: written in place, never replaced.
      {"import to a device", device("nulldev", 3), "import good.png -o nulldev", 0, "",
       stillDevice("nulldev")},
      {"import through a symlink to a device",
       [](const Folder& f) {
         // The link may be made before its target exists. Its relative target is looked up from
         // the folder that holds the link, so it works wherever the temporary folder lies.
         fs::create_symlink("nulldev", f / "out.qba");
         return makeDevice(f / "nulldev", 3);
       },
       "import good.png -o out.qba", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(kindOf(f / "nulldev"), S_IFCHR);
         EXPECT_EQ(kindOf(f / "out.qba"), S_IFLNK);
       }},
      {"export through a symlink to a device",
       [](const Folder& f) {
         fs::create_symlink("nulldev", f / "out.gif");
         return makeDevice(f / "nulldev", 3);
       },
       "export sprite.qba -o out.gif", 0, "", stillDevice("nulldev")},
      {"export to a full device",
       [](const Folder& f) {
         fs::create_symlink("fulldev", f / "out.png");
         // The full device opens normally and fails on writing with "No space left", so this
         // reaches the error path of the write, not that of the open.
         return makeDevice(f / "fulldev", 7);
       },
       "export sprite.qba -o out.png", 74, "No space left", stillDevice("fulldev")},
      {"export to a FIFO nobody reads", fifo("out.png"), "export sprite.qba -o out.png", 73,
       "no process is reading",
       [](const Folder& f, const Outcome&) { EXPECT_EQ(kindOf(f / "out.png"), S_IFIFO); }},
      {"import to a folder", [](const Folder& f) { return fs::create_directory(f / "dir.qba"); },
       "import good.png -o dir.qba", 73, "it is a folder"},
      {"import to standard output", nothing, "import good.png -o -", 0, "",
       [](const Folder&, const Outcome& run) { EXPECT_EQ(run.out.size(), kStripFileBytes); }},
      {"export to standard output", nothing, "export sprite.qba -o -", 0, "",
       [](const Folder&, const Outcome& run) { EXPECT_EQ(run.out.rfind("\x89PNG", 0), 0u); }},
      {"export to /dev/stdout through a symlink",
       [](const Folder& f) {
         fs::create_symlink("/dev/stdout", f / "out.png");
         return true;
       },
       "export sprite.qba -o out.png", 0, "",
       [](const Folder& f, const Outcome& run) {
         // rfind with position 0 looks at the very start alone, so a result of 0 means "begins
         // with". The same idiom is used in the other checks of output.
         EXPECT_EQ(run.out.rfind("\x89PNG", 0), 0u);
         EXPECT_EQ(kindOf(f / "out.png"), S_IFLNK);
       }},
      {"export over a hard-linked file",
       [](const Folder& f) {
         writeWholeFile(f / "a.png", "old");
         fs::create_hard_link(f / "a.png", f / "b.png");
         return true;
       },
       "export sprite.qba -o a.png", 0, "",
       [](const Folder& f, const Outcome&) {
         // Two links show that the file was rewritten in place. A rename would have given a.png a
         // new inode with one link and left "old" in b.png.
         EXPECT_EQ(fs::hard_link_count(f / "a.png"), 2u);
         EXPECT_EQ(readWholeFile(f / "b.png").rfind("\x89PNG", 0), 0u);
         const fs::path backups = f / "state/vgasprite/backups";
         ASSERT_TRUE(fs::is_directory(backups));
         // An empty folder gives the end iterator, which must not be dereferenced below, so this
         // has to be an ASSERT.
         ASSERT_FALSE(fs::is_empty(backups));
         EXPECT_EQ(readWholeFile(fs::directory_iterator(backups)->path()), "old");
       }},
      // --- An output that is the input.
      {"import onto its own input", nothing, "import good.png -o good.png", 73,
       "same file as the input",
       [](const Folder& f, const Outcome&) {
         // Opening the output for writing would empty the input, so the comparison has to come
         // first; the signature still being there shows that it did.
         EXPECT_EQ(readWholeFile(f / "good.png").rfind("\x89PNG", 0), 0u);
       }},
      {"export onto a symlink to its input",
       [](const Folder& f) {
         // The two names differ, so comparing paths as text would miss this. The hard link in the
         // next case has no target to resolve either: only the identity of the file itself gives
         // it away.
         fs::create_symlink("sprite.qba", f / "alias.png");
         return true;
       },
       "export sprite.qba -o alias.png", 73, "same file as the input",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(fs::file_size(f / "sprite.qba"), kStripFileBytes);
       }},
      {"export onto a hard link to its input",
       [](const Folder& f) {
         fs::create_hard_link(f / "sprite.qba", f / "same.gif");
         return true;
       },
       "export sprite.qba -o same.gif", 73, "same file as the input"},
      // --- Inputs that are not regular files, or far too large: refused at once.
      {"import from a FIFO", fifo("in.png"), "import in.png -o out.qba", 66, "it is a FIFO"},
      {"export from a FIFO", fifo("in.qba"), "export in.qba -o out.png", 66, "it is a FIFO"},
      {"import from a device", device("zero.png", 5), "import zero.png -o out.qba", 66,
       "character device"},
      {"import a gigabyte that is no PNG",
       [](const Folder& f) {
         writeWholeFile(f / "big.png", "not a png");
         // The expected message is about the signature, not the size: a file that is no PNG is
         // named as such even at 1 GiB. The next case has the right signature and is refused for
         // its size.
         return ::truncate((f / "big.png").c_str(), off_t{1} << 30) == 0;
       },
       "import big.png -o out.qba", 65, "not a PNG file"},
      {"import a gigabyte behind a strip's header",
       [](const Folder& f) {
         writeHugePng(f / "big.png", 300, 30, off_t{1} << 30);
         return true;
       },
       "import big.png -o out.qba", 65, "larger than 64 MiB"},
      {"import a header of 100000 x 100000 pixels",
       [](const Folder& f) {
         // At 1000 bytes the file is well under the size limit, so the refusal must come from the
         // header. Its 10^10 pixels do not fit in 32 bits either, which would catch a product that
         // wraps round.
         writeHugePng(f / "wide.png", 100000, 100000, 1000);
         return true;
       },
       "import wide.png -o out.qba", 65, "too large"},
      {"import a palette index beyond the palette",
       [](const Folder& f) {
         // The message counts pixels from 0 but frames and cells from 1: x = 45 is in frame 2,
         // which starts at x = 30, so the cell is 45 - 30 + 1 = 16 across and 7 + 1 = 8 down. The
         // second bad pixel lies further down; the first is the one to be reported, in a single
         // line.
         writePalettePng(f / "pal8_idx_beyond.png", {{45, 7, 20}, {50, 9, 17}});
         return true;
       },
       "import pal8_idx_beyond.png -o out.qba", 65,
       "pixel (45, 7) (frame 2, cell 16,8) has palette index 20, beyond the 16 entries"},
      {"import palette indices within the palette",
       [](const Folder& f) {
         writePalettePng(f / "pal8_ok.png", {{45, 7, 15}});
         return true;
       },
       "import pal8_ok.png -o out.qba", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(fs::file_size(f / "out.qba"), kStripFileBytes);
       }},
      // --- Palette indices at the palette's end: index = entry count is beyond it.
      {"import a palette index equal to the entry count",
       [](const Folder& f) {
         writePalettePng(f / "pal8_idx16.png", {{3, 4, 16}});
         return true;
       },
       "import pal8_idx16.png -o out.qba", 65, "has palette index 16, beyond the 16 entries"},
      {"import a palette index equal to a short palette's entry count",
       [](const Folder& f) {
         // Index 5 would be a valid one of the 16 colours, so this shows that the limit is the
         // file's own entry count and not a fixed 16.
         writePalettePng(f / "pal5_idx5.png", {{3, 4, 5}}, 5);
         return true;
       },
       "import pal5_idx5.png -o out.qba", 65, "has palette index 5, beyond the 5 entries"},
      {"import the last index of a short palette",
       [](const Folder& f) {
         writePalettePng(f / "pal5_idx4.png", {{3, 4, 4}}, 5);
         return true;
       },
       "import pal5_idx4.png -o out.qba", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(fs::file_size(f / "out.qba"), kStripFileBytes);
       }},
      // --- Chunks that claim 2 GiB in a file of 113 bytes: skipped unread, refused at its end.
      {"import a tEXt chunk that claims 2 GiB",
       [](const Folder& f) {
         writeChunkClaimingGigabytes(f / "text.png", "tEXt");
         return true;
       },
       "import text.png -o out.qba", 65, "the file ends too early"},
      {"import a zTXt chunk that claims 2 GiB",
       [](const Folder& f) {
         writeChunkClaimingGigabytes(f / "text.png", "zTXt");
         return true;
       },
       "import text.png -o out.qba", 65, "the file ends too early"},
      {"import an iTXt chunk that claims 2 GiB",
       [](const Folder& f) {
         writeChunkClaimingGigabytes(f / "text.png", "iTXt");
         return true;
       },
       "import text.png -o out.qba", 65, "the file ends too early"},
      {"import an unknown chunk that claims 2 GiB",
       [](const Folder& f) {
         writeChunkClaimingGigabytes(f / "text.png", "quXx");
         return true;
       },
       "import text.png -o out.qba", 65, "the file ends too early"},
      // --- A file-size limit is an error like a full disk: no signal, no half file.
      {"import under a file-size limit", nothing, "import good.png -o out.qba", 74,
       "out.qba: cannot write the file: File too large",
       [](const Folder& f, const Outcome&) { EXPECT_FALSE(fs::exists(f / "out.qba")); }, "",
       fileSizeLimit},
      {"import over a hard-linked file under a file-size limit",
       [](const Folder& f) {
         writeWholeFile(f / "a.qba", "old");
         fs::create_hard_link(f / "a.qba", f / "b.qba");
         return true;
       },
       "import good.png -o a.qba", 74, "File too large; the old contents are kept in",
       [](const Folder& f, const Outcome&) {
         // The new file breaks off at 4096 bytes, after the old contents are already overwritten.
         // The 3 bytes of "old" fit under the same limit, so they can be written back, and the
         // second link shows them.
         EXPECT_EQ(readWholeFile(f / "b.qba"), "old") << "the in-place write was not put back";
         EXPECT_EQ(fs::hard_link_count(f / "a.qba"), 2u);
       },
       "", fileSizeLimit},
      {"Save under a file-size limit",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", saveScript("big"));
         return true;
       },
       "--script in.script", 0, "vgasprite: cannot keep the unsaved frames: ",
       [](const Folder& f, const Outcome& run) {
         // The state folder is under the same limit, so after the failed Save the copy of the
         // unsaved frames fails too. The exit status is still 0, and the message is what tells the
         // user.
         EXPECT_FALSE(fs::exists(f / "big.qba"));
         EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
       },
       "", fileSizeLimit},
      // --- The command line's numbers and outputs.
      {"--rate nan", nothing, "--rate nan --script in.script", 64, "HZ is a number"},
      {"--rate inf", nothing, "--rate inf --script in.script", 64, "HZ is a number"},
      {"--rate -inf", nothing, "--rate=-inf --script in.script", 64, "HZ is a number"},
      {"--help into a full output", nothing, "--help", 74,
       "vgasprite: --help: cannot write the standard output", [](const Folder&, const Outcome&) {},
       "", [](const Folder&, test::ProgramOptions& o) { o.outputTo = ">/dev/full"; }},
      {"--version into a closed output", nothing, "--version", 74,
       "vgasprite: --version: cannot write the standard output",
       [](const Folder&, const Outcome&) {}, "",
       [](const Folder&, test::ProgramOptions& o) { o.outputTo = ">&-"; }},
      {"--list-recovered into a full output",
       [](const Folder& f) { return paintedSessionIn(f, "work"); }, "--list-recovered", 74,
       "vgasprite: --list-recovered: cannot write the list", [](const Folder&, const Outcome&) {},
       "", [](const Folder&, test::ProgramOptions& o) { o.outputTo = ">/dev/full"; }},
      {"--list-recovered without HOME and XDG_STATE_HOME", nothing, "--list-recovered", 78,
       "vgasprite: --list-recovered: no state folder: neither XDG_STATE_HOME nor HOME",
       [](const Folder&, const Outcome&) {}, "",
       [](const Folder&, test::ProgramOptions& o) { o.noStateFolder = true; }},
      {"--recover without HOME and XDG_STATE_HOME", nothing, "--recover", 78,
       "vgasprite: --recover: no state folder", [](const Folder&, const Outcome&) {}, "",
       [](const Folder&, test::ProgramOptions& o) { o.noStateFolder = true; }},
      // --- Recovery entries whose notes a folder's name or their loss would turn into a trap.
      {"a folder named to rewrite the note",
       [](const Folder& f) {
         // The copy opens at the first pass; the painting comes after it.
         writeWholeFile(f / "in.script", "pass\n" + saveScript("mine"));
         // The folder's name contains a line break followed by "folder " and a path. Written raw
         // into a note made of lines, it would read as a second folder entry pointing at `victim`.
         // The name starts with "a", so it stays a relative path below f in spite of the slashes.
         return paintedSessionIn(f, "a\nfolder " + (f / "victim").string());
       },
       "--recover --script in.script", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_TRUE(fs::exists(f / ("a\nfolder " + (f / "victim").string()) / "mine.qba"))
             << "Save after --recover did not go back to the folder the frames came from";
         // The set-up never creates this folder, so its presence would mean that the line hidden
         // in the name was obeyed.
         EXPECT_FALSE(fs::exists(f / "victim"));
         // A second run in the same folder: the list must not show the hidden part as a line of
         // its own either.
         const Outcome list = runIn(f, "--list-recovered");
         EXPECT_EQ(list.out.find("\nfolder /"), std::string::npos) << list.out;
       }},
      {"a copy without its note",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", "pass\ndump panel.raw\n" + saveScript("mine"));
         if (!paintedSessionIn(f, "work")) return false;
         // Removes the notes and leaves the copies, so the frames can be recovered but where they
         // came from is unknown.
         for (const auto& entry : fs::directory_iterator(f / "state/vgasprite/recovered"))
           if (entry.path().extension() == ".note") fs::remove(entry.path());
         return true;
       },
       "--recover --script in.script", 0, "",
       [](const Folder& f, const Outcome&) {
         // The info panel says so: its lines in colour 4 on rows 17 to 19.
         const std::string screen = readWholeFile(f / "panel.raw");
         // The dump holds one byte per pixel, 640 to a row. The loop below indexes it directly, so
         // a shorter file has to stop the check here.
         ASSERT_EQ(screen.size(), 640u * 480u);
         int said = 0;
         // Text cells are 8 x 16 pixels: rows 17 to 19 are y 256 to 303, and x runs from 472 to
         // 631. That is 160 x 48 = 7680 pixels, of which more than 200 must have the text's
         // colour.
         for (int y = 16 * 16; y < 19 * 16; ++y)
           for (int x = 8 * 59; x < 8 * 79; ++x) said += screen[y * 640 + x] == 4;
         EXPECT_GT(said, 200) << "the info panel does not say that the folder is unknown";
         EXPECT_TRUE(fs::exists(f / "mine.qba")) << "Save did not work in the start folder";
         EXPECT_FALSE(fs::exists(f / "state/vgasprite/recovered/mine.qba"));
       }},
      {"Save into the state folder",
       [](const Folder& f) {
         // The typed name leads into the program's own folder of recovered copies. Save must
         // refuse it, and the frames then end up there as an ordinary unsaved copy, which the
         // message reports.
         writeWholeFile(f / "in.script", saveScript("state/vgasprite/recovered/mine"));
         return fs::create_directories(f / "state/vgasprite/recovered");
       },
       "--script in.script", 0, "unsaved frames kept in",
       [](const Folder& f, const Outcome&) {
         EXPECT_FALSE(fs::exists(f / "state/vgasprite/recovered/mine.qba"));
       }},
      // --- The script host's inputs.
      {"a script that is a device", device("zero", 5), "--script zero", 2,
       "script:0: cannot read zero: cannot open the file: it is a character device"},
      {"a script that is a FIFO", fifo("fifo"), "--script fifo", 2, "it is a FIFO"},
      {"an endless line on standard input", device("zero", 5), "--script -", 2,
       "script:1: the line is longer than 65536 bytes", [](const Folder&, const Outcome&) {},
       "zero"},
      {"a script of 17 MiB",
       [](const Folder& f) {
         std::string text;
         // (17 << 20) / 5 is 3,565,158 lines of 5 bytes, 17,825,790 bytes in all and above the
         // limit of 16,777,216. The lines are short, so the limit on line length cannot be what
         // stops the script.
         for (int i = 0; i < (17 << 20) / 5; ++i) text += "pass\n";
         writeWholeFile(f / "long.script", text);
         return true;
       },
       "--script -", 2, "the script is longer than 16 MiB", [](const Folder&, const Outcome&) {},
       "long.script"},
      {"a type text of 40,000 characters", script("type " + std::string(40000, 'a') + "\n"),
       "--script in.script", 2, "script:1: type: the text is longer than 4096 characters"},
      {"a type text of 4097 characters", script("pass\ntype " + std::string(4097, 'a') + "\n"),
       "--script in.script", 2, "script:2: type: the text is longer than 4096 characters"},
      {"a type text of 4096 characters", script("type " + std::string(4096, 'a') + "\n"),
       "--script in.script", 0, ""},
      {"a script of 16 MiB of type lines",
       [](const Folder& f) {
         // Each line has 5 + 4000 + 1 = 4006 bytes, under the limit of 4096 characters for the
         // text. 4188 of them make 16,777,128 bytes, 88 short of 16 MiB, so this is nearly the
         // longest script allowed and must still finish in time.
         const std::string line = "type " + std::string(4000, 'a') + "\n";
         std::string text;
         while (text.size() + line.size() <= (std::size_t{16} << 20)) text += line;
         writeWholeFile(f / "long.script", text);
         return true;
       },
       "--script long.script", 0, ""},
      {"an error in the last line of a long script",
       [](const Folder& f) {
         std::string text;
         for (int i = 0; i < 100000; ++i) text += "mouse 100 100 left\npass\n";
         writeWholeFile(f / "long.script", text + "frames out.txt\nbogus\n");
         return true;
       },
       "--script long.script", 2, "script:200002: unknown command 'bogus'",
       [](const Folder& f, const Outcome&) {
         EXPECT_FALSE(fs::exists(f / "out.txt")) << "the script ran before it was checked";
       }},
      {"a key name of 60,000 bytes", script("key " + std::string(60000, 'k') + "\n"),
       "--script in.script", 2, "script:1: unknown key 'kkkk", quiet(400)},
      {"binary bytes as a command", script("\x1b[2J\x07\x01\xff\xfe rest\n"), "--script in.script",
       2, "script:1: unknown command '\\x1B[2J\\x07\\x01\\xFF\\xFE'", quiet(400)},
      // --- The script host's outputs.
      {"frames to a device", device("nulldev", 3), "--script in.script", 0, "",
       stillDevice("nulldev")},
      {"dump through a symlink to a device",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", "pass\ndump screen.raw\n");
         fs::create_symlink("nulldev", f / "screen.raw");
         return makeDevice(f / "nulldev", 3);
       },
       "--script in.script", 0, "", stillDevice("nulldev")},
      {"frames to standard output", script("pass\nframes -\n"), "--script in.script", 0, "",
       [](const Folder&, const Outcome& run) { EXPECT_EQ(run.out.rfind("frame 1\n", 0), 0u); }},
      {"state to /dev/stdout", script("pass\nstate /dev/stdout\n"), "--script in.script", 0, "",
       [](const Folder&, const Outcome& run) { EXPECT_FALSE(run.out.empty()); }},
      {"screenshot to a folder",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", "pass\nscreenshot shots\n");
         return fs::create_directory(f / "shots");
       },
       "--script in.script", 2, "script:2: shots: cannot write to the file: it is a folder"},
      {"dump to a FIFO nobody reads",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", "pass\ndump fifo\n");
         return ::mkfifo((f / "fifo").c_str(), 0666) == 0;
       },
       "--script in.script", 2, "no process is reading"},
      // --- The editor's Save, through the script host: click Speichern, type the name.
      {"Save through a symlink to a device",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", saveScript("dev"));
         fs::create_symlink("nulldev", f / "dev.qba");
         return makeDevice(f / "nulldev", 3);
       },
       "--script in.script", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(kindOf(f / "nulldev"), S_IFCHR);
         EXPECT_EQ(kindOf(f / "dev.qba"), S_IFLNK);
       }},
      {"Save over a hard-linked sprite",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", saveScript("a"));
         writeWholeFile(f / "a.qba", "old");
         fs::create_hard_link(f / "a.qba", f / "b.qba");
         return true;
       },
       "--script in.script", 0, "",
       [](const Folder& f, const Outcome&) {
         EXPECT_EQ(fs::hard_link_count(f / "a.qba"), 2u);
         EXPECT_EQ(fs::file_size(f / "b.qba"), kStripFileBytes);
       }},
      {"a script reading its own output name",
       [](const Folder& f) {
         writeWholeFile(f / "in.script", "pass\nframes in.script\n");
         return true;
       },
       "--script in.script", 0, "",
       [](const Folder& f, const Outcome&) {
         // The set-up's text began with "pass", so "frame 1" at the start shows that the frames
         // replaced the script.
         EXPECT_EQ(readWholeFile(f / "in.script").rfind("frame 1\n", 0), 0u)
             << "the script was read whole before it ran, so writing over it is allowed";
       }},
  };
}

// Each case goes through the same steps: new folder, default files, set-up, run, common checks,
// its own check. The checks here do not end the test, so one bad case does not hide those after
// it.
TEST(HostileInput, TableOfCases) {
  int ran = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Folder folder;
    // A valid sprite file made from an untouched FrameStore. The bytes are copied into the string
    // within the same statement, while the temporary they come from still exists.
    writeWholeFile(
        folder / "sprite.qba",
        std::string(reinterpret_cast<const char*>(stripFileFromFrames(FrameStore{}).data()),
                    kStripFileBytes));
    writePalettePng(folder / "good.png", {});
    // The script of the output cases writes its frames to the device.
    writeWholeFile(folder / "in.script", "pass\nframes nulldev\n");
    // Comes after the default files so that a set-up can replace, link to or extend them.
    if (!c.setUp(folder)) {
      std::printf("skipped (cannot be set up here): %s\n", c.name.c_str());
      continue;
    }
    ++ran;
    const Outcome run =
        runIn(folder, c.arguments, c.input.empty() ? "" : (folder / c.input).string(), c.how);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Without an expected message, standard error must be completely empty, so stray warnings fail
    // the case as well. With one, it must contain that part and be exactly one line long.
    if (c.mentions.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err.substr(0, 400);
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 400);
    }
    c.check(folder, run);
    // Checked after failed runs too: a write that was broken off must clean up its temporary file.
    test::expectNoTemporaryLeft(folder.path());
    // A set-up may itself have put a link or device at this name, so only a regular file counts as
    // output that should not be there.
    if (c.status != 0 && kindOf(folder / "out.qba") == S_IFREG)
      ADD_FAILURE() << "a failed command wrote its output";
  }
  std::printf("%d of %zu cases ran\n", ran, cases().size());
  // Skipped cases do not fail, so without this floor a system where hardly any set-up works would
  // pass while testing nothing.
  EXPECT_GT(ran, 20);
}

}  // namespace
}  // namespace vgasprite
