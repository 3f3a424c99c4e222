// Export to PNG and GIF and import from PNG: decoded with libpng and giflib themselves, round
// trips back to the sprite file, and the table of errors with their exit statuses.
#include "convert/convert.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert_frames.h"
#include "convert/png_image.h"
#include "files/strip_file.h"
#include "platform/canvas.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Every colour in every frame, and no two frames alike, so a swapped frame or axis shows.
int patternColour(int f, int x, int y) { return (f * 5 + x * 3 + y * 7 + (x * y) % 4) % 16; }

// All three loops count from 1, the way frames and cells are numbered throughout these tests. The
// first cell of frame 1 gets (5 + 3 + 7 + 1) % 16 = 0, so the very first pixel of an exported
// strip is already a colour 0 pixel, the one that transparency affects.
FrameStore patternFrames() {
  FrameStore store;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        store.at(f, x, y) = static_cast<std::int16_t>(patternColour(f, x, y));
  return store;
}

using test::readWholeFileBytes;
using test::runProgram;
using test::writeWholeFile;

// --- Decoding with libpng, independently of the program's reader --------------------------

struct DecodedPng {
  // A default-built value has colourType 0, which is PNG grey, so a failed decode cannot pass for
  // a palette image in the tests.
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<Rgb> palette;
  std::vector<int> transparency;  // tRNS alpha entries
  // Row by row from the top: pixel (x, y) is at y * width + x.
  std::vector<std::uint8_t> indices;
};

// Reads the PNG with libpng's own defaults plus one byte per index; empty on any error.
bool readPaletteRows(std::FILE* file, DecodedPng& out) {
  // With null handlers libpng prints the error itself and then jumps back to the setjmp point
  // below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 the first time and non-zero when a later libpng call fails, so this branch is
  // the error path for each read below it. Whatever is already in out stays half filled;
  // decodePalettePng throws it away.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  // Must be read before png_read_update_info, which changes info to describe the unpacked rows.
  // After that call a 4-bit file would report 8 and the depth check in the PNG test would fail.
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int count = 0;
  // The palette array belongs to libpng and goes away with the read struct, so the entries are
  // copied out.
  if (png_get_PLTE(png, info, &plte, &count) != 0) {
    for (int i = 0; i < count; ++i)
      out.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  // tRNS may hold fewer entries than the palette, and entries it leaves out are opaque. The vector
  // therefore keeps the count found in the file, and stays empty when there is no such chunk.
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
    for (int i = 0; i < alphaCount; ++i) out.transparency.push_back(alpha[i]);
  }
  // A 4-bit row holds two indices per byte. Unpacking widens them without scaling their values, so
  // index 15 stays 15, and makes a row exactly width bytes long, which the buffer below relies on.
  png_set_packing(png);  // one byte per index
  png_read_update_info(png, info);
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  // One pass over the rows is enough because the images decoded here are not interlaced.
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, out.indices.data() + y * out.width, nullptr);
  // Reading on to the end chunk makes a file that breaks off after its pixels fail as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Gives back an empty DecodedPng when the file cannot be opened or libpng reports an error, so
// callers notice a failure through their first check on colour type or width.
DecodedPng decodePalettePng(const fs::path& path) {
  DecodedPng out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  const bool ok = readPaletteRows(file, out);
  std::fclose(file);
  return ok ? out : DecodedPng{};
}

// The forms of true-colour PNG an import must read alike.
struct PngForm {
  // The defaults describe a plain 8-bit RGB file without interlacing, so a test passes {} for that
  // and names just the fields that differ.
  bool alpha = false;
  int bitDepth = 8;  // 8 or 16
  bool interlaced = false;
};

// Writes a true-colour PNG from a pixel function, for import tests.
template <typename Pixel>
void writeTrueColourPng(const fs::path& path, int width, int height, PngForm form, Pixel pixel) {
  const int channels = form.alpha ? 4 : 3;
  const int sampleBytes = form.bitDepth / 8;
  std::vector<std::vector<png_byte>> rows(height);
  for (int y = 0; y < height; ++y) {
    // Rows have no padding: 300 pixels of 8-bit RGB take 900 bytes, and the same row at 16 bits
    // takes 1800.
    rows[y].resize(static_cast<std::size_t>(width) * channels * sampleBytes);
    for (int x = 0; x < width; ++x) {
      // The pixel function gets coordinates counted from 0 and returns red, green, blue and alpha.
      // Without an alpha channel the fourth value is dropped.
      const std::array<std::uint8_t, 4> p = pixel(x, y);
      for (int c = 0; c < channels; ++c) {
        // At 16 bits the same byte is written as high and low half, so 0x55 becomes 0x5555. That
        // is the exact 16-bit equivalent of the 8-bit value, and a reader gets 0x55 back whether
        // it rounds or drops the low byte.
        for (int b = 0; b < sampleBytes; ++b) rows[y][(x * channels + c) * sampleBytes + b] = p[c];
      }
    }
  }
  // png_write_image takes an array of row pointers and goes over it once per pass when
  // interlacing. The rows must not be resized after this point, or the pointers would dangle.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A fatal assertion returns from the enclosing function, which is why this helper has to return
  // void. It ends the helper, not the test that called it.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, form.bitDepth,
               form.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A gamma unlike the display's must not change the values read.
  png_set_gAMA(png, info, 1.0);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Takes a palette index from 0 to 15 and gives the editor's colour for it with full alpha, in the
// form writeTrueColourPng expects from its pixel function.
std::array<std::uint8_t, 4> opaque(int colour) {
  const Rgb c = editorPalette()[colour];
  return {c.r, c.g, c.b, 255};
}

// --- Running the program ---------------------------------------------------------------------

class ConvertTest : public ::testing::Test {
 protected:
  // Runs before each test, so each one starts with its own sprite.qba holding the pattern.
  void SetUp() override {
    sprite = stripFileFromFrames(patternFrames());
    writeWholeFile(dir / "sprite.qba", sprite);
  }
  test::TemporaryFolder dir{"convert"};
  // The bytes of sprite.qba, kept as the expected result of the round trips.
  Bytes sprite;
};

// --- PNG -----------------------------------------------------------------------------------

TEST_F(ConvertTest, PngIsTheChosenFramesSideBySideInThePaletteColours) {
  // frames is the text given to the option; first and last are the inclusive range it should be
  // read as, so a lone "3" means 3 to 3.
  struct Case {
    std::string frames;
    int first, last, scale;
    bool transparent;
  };
  const Case cases[] = {
      {"1-10", 1, 10, 1, false}, {"3-5", 3, 5, 3, false}, {"10-10", 10, 10, 2, true},
      {"3", 3, 3, 1, false},     {"1-2", 1, 2, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--frames " + c.frames + " --scale " + std::to_string(c.scale));
    ExportOptions options;
    options.input = dir / "sprite.qba";
    options.output = dir / "strip.png";
    options.frames = c.frames;
    options.scale = c.scale;
    options.transparent = c.transparent;
    ASSERT_EQ(runExport(options), 0);

    const DecodedPng png = decodePalettePng(options.output);
    ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bitDepth, 4);
    // Frames 3-5 at scale 3 give 3 * 30 * 3 = 270 pixels across and 90 down.
    ASSERT_EQ(png.width, (c.last - c.first + 1) * 30 * c.scale);
    ASSERT_EQ(png.height, 30 * c.scale);
    ASSERT_EQ(png.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(png.palette[i], editorPalette()[i]) << "entry " << i;
    if (c.transparent) {
      ASSERT_FALSE(png.transparency.empty());
      // Colour 0 alone may be see-through. The loop accepts a tRNS chunk of any length from one
      // entry up, as long as the further entries are opaque.
      EXPECT_EQ(png.transparency[0], 0);
      for (std::size_t i = 1; i < png.transparency.size(); ++i) EXPECT_EQ(png.transparency[i], 255);
    } else {
      EXPECT_TRUE(png.transparency.empty());
    }
    // Every pixel: its frame, its cell, and every pixel of a block the same.
    for (int py = 0; py < png.height; ++py) {
      for (int px = 0; px < png.width; ++px) {
        // Works back from a pixel to its cell. For frames 3-5 at scale 3, pixel (100, 50) is in
        // frame 3 + 100 / 90 = 4, at x = 33 % 30 + 1 = 4 and y = 16 + 1 = 17.
        const int f = c.first + px / (30 * c.scale);
        const int x = (px / c.scale) % 30 + 1;
        const int y = py / c.scale + 1;
        ASSERT_EQ(png.indices[py * png.width + px], patternColour(f, x, y))
            << "pixel " << px << "," << py << " = frame " << f << " cell " << x << "," << y;
      }
    }
  }
  // All the cases write to the same output name, so exactly these two files may remain. A leftover
  // working file would show here.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"sprite.qba", "strip.png"}));
}

// No scale is handed to the import, so it has to recover it from the picture: 900 x 90 must be
// taken as scale 3. The result must equal the original byte for byte, with colour 0 opaque or
// transparent.
TEST_F(ConvertTest, ExportThenImportGivesBackTheSpriteFile) {
  for (int scale : {1, 3, 7}) {
    for (bool transparent : {false, true}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + (transparent ? " transparent" : ""));
      ExportOptions out;
      out.input = dir / "sprite.qba";
      out.output = dir / "strip.png";
      // The frames option keeps its default, which must cover all ten frames for the comparison
      // with the whole sprite file to hold.
      out.scale = scale;
      out.transparent = transparent;
      ASSERT_EQ(runExport(out), 0);
      ImportOptions in;
      in.input = out.output;
      in.output = dir / "back.qba";
      ASSERT_EQ(runImport(in), 0);
      EXPECT_EQ(readWholeFileBytes(in.output), sprite);
    }
  }
}

// What the editor itself wrote (a foreign segment word, the outlines in colour 0) comes back
// with only the segment word changed.
TEST_F(ConvertTest, ImportMatchesAnEditorFileButForTheSegmentWord) {
  Bytes saved = sprite;
  // The two bytes are the segment word with its low byte first, 0x1234 here, a value chosen to
  // differ from what the import writes.
  saved[1] = 0x34;
  saved[2] = 0x12;
  writeWholeFile(dir / "saved.qba", saved);
  ASSERT_EQ(runProgram("export '" + (dir / "saved.qba").string() + "' -o '" +
                       (dir / "s.png").string() + "'")
                .status,
            0);
  ASSERT_EQ(runProgram("import '" + (dir / "s.png").string() + "' -o '" +
                       (dir / "back.qba").string() + "'")
                .status,
            0);
  const Bytes back = readWholeFileBytes(dir / "back.qba");
  ASSERT_EQ(back.size(), kStripFileBytes);
  for (std::size_t i = 0; i < back.size(); ++i) {
    // These are the bytes of the segment word, which a PNG has no place for. Every other byte must
    // survive the trip.
    if (i == 1 || i == 2) continue;
    ASSERT_EQ(back[i], saved[i]) << "byte " << i;
  }
}

TEST_F(ConvertTest, ImportReadsTrueColourAndTransparentPixels) {
  // RGBA at scale 2: fully transparent pixels (whatever their RGB) are colour 0.
  writeTrueColourPng(dir / "rgba.png", 600, 60, {.alpha = true}, [](int px, int py) {
    // Pixels count from 0, cells and frames from 1, and a frame is 60 pixels wide at scale 2.
    // Pixel 125 is in frame 125 / 60 + 1 = 3 at x = 62 % 30 + 1 = 3.
    const int f = px / 60 + 1, x = (px / 2) % 30 + 1, y = py / 2 + 1;
    const int colour = patternColour(f, x, y);
    if (colour == 0) return std::array<std::uint8_t, 4>{200, 17, 99, 0};
    return opaque(colour);
  });
  // Shared by the three files below, so they differ in how the PNG is stored and not in the
  // picture.
  auto scale1 = [](int px, int py) {
    return opaque(patternColour(px / 30 + 1, px % 30 + 1, py + 1));
  };
  writeTrueColourPng(dir / "rgb.png", 300, 30, {}, scale1);
  writeTrueColourPng(dir / "rgb16.png", 300, 30, {.bitDepth = 16}, scale1);
  writeTrueColourPng(dir / "interlaced.png", 300, 30, {.alpha = true, .interlaced = true}, scale1);
  // Each form must import to exactly the bytes of the sprite file, which also shows that the gamma
  // entry had no effect.
  for (const char* name : {"rgba.png", "rgb.png", "rgb16.png", "interlaced.png"}) {
    SCOPED_TRACE(name);
    ImportOptions in;
    in.input = dir / name;
    in.output = dir / "back.qba";
    ASSERT_EQ(runImport(in), 0);
    EXPECT_EQ(readWholeFileBytes(in.output), sprite);
  }
}

// --- GIF -----------------------------------------------------------------------------------

struct DecodedGif {
  GifFileType* gif = nullptr;
  // Closes the file on early returns from failed assertions too. DGifCloseFile also frees the
  // images and colour map, so pointers taken from gif must not outlive this object.
  ~DecodedGif() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// The loop block: an application extension "NETSCAPE2.0" followed by the sub-block 1, count.
bool loopsForever(const SavedImage& first) {
  // giflib stores each sub-block of an extension as its own entry, so the loop looks at
  // neighbouring pairs. With fewer than two entries it is not entered and the answer is false.
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    // The length is tested first because the block's bytes are not a terminated string. In the
    // second block, byte 0 is the sub-block number and bytes 1 and 2 are the repeat count, where 0
    // means without end.
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
        next.Function == CONTINUE_EXT_FUNC_CODE && next.ByteCount == 3 && next.Bytes[0] == 1 &&
        next.Bytes[1] == 0 && next.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

TEST_F(ConvertTest, GifIsALoopingAnimationOfTheChosenFrames) {
  struct Case {
    std::string frames;
    // delay is in hundredths of a second, the unit GIF itself uses, so it is compared with
    // DelayTime unchanged.
    int first, last, scale, delay;
    bool transparent;
  };
  const Case cases[] = {
      {"1-10", 1, 10, 1, 10, false},
      {"4-6", 4, 6, 3, 2, true},
      {"7-7", 7, 7, 2, 250, false},
      {"10", 10, 10, 1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--frames " + c.frames + " --scale " + std::to_string(c.scale));
    ExportOptions options;
    options.input = dir / "sprite.qba";
    options.output = dir / "anim.gif";
    options.frames = c.frames;
    options.scale = c.scale;
    options.delay = c.delay;
    options.transparent = c.transparent;
    ASSERT_EQ(runExport(options), 0);

    int error = 0;
    DecodedGif decoded{DGifOpenFileName(options.output.c_str(), &error)};
    ASSERT_NE(decoded.gif, nullptr) << GifErrorString(error);
    // Reads the whole file into memory. ImageCount and SavedImages are filled in by this call, so
    // it has to come before the checks on them.
    ASSERT_EQ(DGifSlurp(decoded.gif), GIF_OK) << GifErrorString(decoded.gif->Error);
    GifFileType* gif = decoded.gif;
    ASSERT_EQ(gif->SWidth, 30 * c.scale);
    ASSERT_EQ(gif->SHeight, 30 * c.scale);
    ASSERT_EQ(gif->ImageCount, c.last - c.first + 1);
    ASSERT_NE(gif->SColorMap, nullptr);
    // A GIF colour map has a power of two entries and may be larger than needed, so only the first
    // 16 are compared.
    ASSERT_GE(gif->SColorMap->ColorCount, 16);
    for (int i = 0; i < 16; ++i) {
      const GifColorType& g = gif->SColorMap->Colors[i];
      EXPECT_EQ((Rgb{g.Red, g.Green, g.Blue}), editorPalette()[i]) << "entry " << i;
    }
    // giflib attaches the extensions that precede an image to that image, so the loop block is
    // looked for on the first one.
    EXPECT_TRUE(loopsForever(gif->SavedImages[0]));
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      GraphicsControlBlock control;
      // This fails for an image without a graphics control block, so each frame must carry its own
      // delay and transparency.
      ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
      EXPECT_EQ(control.DelayTime, c.delay);
      EXPECT_EQ(control.TransparentColor, c.transparent ? 0 : NO_TRANSPARENT_COLOR);
      // Each image must be as large as the whole animation; none may be cut down to the part that
      // changed. The pixel index below depends on this width.
      ASSERT_EQ(image.ImageDesc.Width, 30 * c.scale);
      ASSERT_EQ(image.ImageDesc.Height, 30 * c.scale);
      // Image 0 of "4-6" is frame 4. At scale 3, its pixel column 50 belongs to cell 50 / 3 + 1 =
      // 17.
      const int f = c.first + i;
      for (int py = 0; py < 30 * c.scale; ++py)
        for (int px = 0; px < 30 * c.scale; ++px)
          ASSERT_EQ(image.RasterBits[py * 30 * c.scale + px],
                    patternColour(f, px / c.scale + 1, py / c.scale + 1))
              << "frame " << f << " pixel " << px << "," << py;
    }
  }
}

// --- Errors --------------------------------------------------------------------------------

TEST_F(ConvertTest, ErrorsHaveTheirStatusAndLeaveNothingBehind) {
  const fs::path d = dir.path();
  // The start of a real sprite file, so it is the missing remainder that must be noticed.
  writeWholeFile(d / "short.qba", Bytes(sprite.begin(), sprite.begin() + 100));
  // One pixel short of ten frames, and filled with a palette colour, so the size is the one thing
  // wrong with it.
  writeTrueColourPng(d / "narrow.png", 299, 30, {}, [](int, int) { return opaque(1); });
  // Pixel (45, 7) lies in frame 45 / 30 + 1 = 2, cell 45 % 30 + 1 = 16 across and 8 down, which is
  // the place the message in the table must name.
  writeTrueColourPng(d / "offpalette.png", 300, 30, {}, [](int x, int y) {
    return x == 45 && y == 7 ? std::array<std::uint8_t, 4>{1, 2, 3, 255} : opaque(2);
  });
  writeTrueColourPng(d / "halfalpha.png", 300, 30, {.alpha = true}, [](int x, int y) {
    return x == 0 && y == 29 ? std::array<std::uint8_t, 4>{0, 0, 0, 128} : opaque(0);
  });
  // At scale 2 pixel (3, 4) belongs to the block of cell 3 / 2 + 1 = 2, 4 / 2 + 1 = 3. Both
  // colours are in the palette, so what must be refused is the mixture inside one block.
  writeTrueColourPng(d / "ragged.png", 600, 60, {},
                     [](int x, int y) { return x == 3 && y == 4 ? opaque(9) : opaque(14); });
  writeWholeFile(d / "text.png", Bytes{'h', 'e', 'l', 'l', 'o'});
  writeWholeFile(d / "afile", Bytes{'x'});
  // The output of most failing exports below. Its four bytes are compared at the end of the test
  // to show that no failed command touched it.
  writeWholeFile(d / "existing.png", Bytes{'k', 'e', 'e', 'p'});
  const std::string q = "'" + (d / "sprite.qba").string() + "'";
  const std::string out = "'" + (d / "existing.png").string() + "'";
  const std::string qbaOut = "'" + (d / "out.qba").string() + "'";
  // Quotes the full path of a name in the test folder, ready to be put into a command's arguments.
  auto path = [&](const char* name) { return "'" + (d / name).string() + "'"; };

  struct Case {
    std::string name, arguments;
    // The statuses follow sysexits.h: 64 for wrong usage, 65 for bad input data, 66 for an input
    // that cannot be opened and 73 for an output that cannot be created.
    int status;
    std::string mentions;  // a part of the message
  };
  // Two cases also fix the order of the checks. narrow.png would fail with 65 by itself, yet
  // without an output option the status must be 64, and with a missing output folder 73. Options
  // and output folder are therefore checked before the picture's size is refused.
  const Case cases[] = {
      {"no such sprite", "export " + path("missing.qba") + " -o " + out, 66, "missing.qba"},
      {"truncated sprite", "export " + path("short.qba") + " -o " + out, 65, "short.qba"},
      {"not a sprite at all", "export " + path("text.png") + " -o " + out, 65, "text.png"},
      {"frames backwards", "export " + q + " --frames 5-3 -o " + out, 64, "5-3"},
      {"frame 0", "export " + q + " --frames 0-3 -o " + out, 64, "0-3"},
      {"frame 11", "export " + q + " --frames 1-11 -o " + out, 64, "1-11"},
      {"frames not a number", "export " + q + " --frames x -o " + out, 64, "\"x\""},
      {"one frame beyond 10", "export " + q + " --frames 11 -o " + out, 64, "--frames 11"},
      {"one frame 0", "export " + q + " --frames 0 -o " + out, 64, "--frames 0"},
      {"scale 0, the option parser's own check", "export " + q + " --scale 0 -o " + out, 64,
       "--scale"},
      {"an unknown option", "export " + q + " --colour 3 -o " + out, 64, "--colour"},
      {"no input", "export -o " + out, 64, "input"},
      {"no output for import", "import " + path("narrow.png"), 64, "output"},
      {"scale 17", "export " + q + " --scale 17 -o " + out, 64, "scale"},
      {"delay 1", "export " + q + " --delay 1 -o " + path("a.gif"), 64, "delay"},
      {"unknown format", "export " + q + " -o " + path("out.bmp"), 64, "out.bmp"},
      {"no output option", "export " + q, 64, "output"},
      {"output folder missing", "export " + q + " -o " + path("nofolder/out.png"), 73,
       "the folder " + (d / "nofolder").string() + " does not exist"},
      {"output under a file", "export " + q + " -o " + path("afile/out.gif"), 73,
       (d / "afile").string() + " is not a folder"},
      {"import into a missing folder", "import " + path("narrow.png") + " -o " + path("no/x.qba"),
       73, "the folder " + (d / "no").string() + " does not exist"},
      {"no such PNG", "import " + path("missing.png") + " -o " + qbaOut, 66, "missing.png"},
      {"not a PNG", "import " + path("text.png") + " -o " + qbaOut, 65, "not a PNG"},
      {"299 x 30", "import " + path("narrow.png") + " -o " + qbaOut, 65, "299 x 30"},
      {"off-palette pixel", "import " + path("offpalette.png") + " -o " + qbaOut, 65,
       "pixel (45, 7) (frame 2, cell 16,8) has colour #010203"},
      {"half transparent", "import " + path("halfalpha.png") + " -o " + qbaOut, 65,
       "pixel (0, 29) (frame 1, cell 1,30) has colour #000000 with alpha 128"},
      {"block of two colours", "import " + path("ragged.png") + " -o " + qbaOut, 65,
       "pixel (3, 4) (frame 1, cell 2,3)"},
  };
  // Taken after all the input files are written, so that anything new in the list comes from a
  // command.
  const std::vector<std::string> before = dir.names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // One line, the option parser's errors too, naming the program and the command.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    // The first word of the arguments, such as "export", which the message must repeat after the
    // program name.
    const std::string command = c.arguments.substr(0, c.arguments.find(' '));
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // test.
    EXPECT_EQ(run.err.rfind("vgasprite " + command + ": ", 0), 0u) << run.err;
    EXPECT_EQ(dir.names(), before) << "a failed command left a file behind";
  }
  // The list of names would not show an overwritten file, so the contents are checked as well.
  EXPECT_EQ(readWholeFileBytes(d / "existing.png"), (Bytes{'k', 'e', 'e', 'p'}));
}

// The picture here is a valid one, unlike narrow.png in the table above, so the missing folder is
// the one reason to fail.
TEST_F(ConvertTest, ImportToAMissingFolderIsCannotCreate) {
  writeTrueColourPng(dir / "good.png", 300, 30, {}, [](int, int) { return opaque(3); });
  const std::vector<std::string> before = dir.names();
  const test::ProgramRun run = runProgram("import '" + (dir / "good.png").string() + "' -o '" +
                                          (dir / "nofolder/x.qba").string() + "'");
  EXPECT_EQ(run.status, 73) << run.err;
  EXPECT_EQ(dir.names(), before);
}

// The old files hold ten bytes of junk. If an output were appended to or left alone, the decode or
// the byte comparison would fail.
TEST_F(ConvertTest, AnExistingOutputIsReplaced) {
  writeWholeFile(dir / "old.png", Bytes(10, 'x'));
  writeWholeFile(dir / "old.qba", Bytes(10, 'x'));
  ASSERT_EQ(runProgram("export '" + (dir / "sprite.qba").string() + "' -o '" +
                       (dir / "old.png").string() + "'")
                .status,
            0);
  // Ten frames of 30 pixels: without options the export takes all frames at scale 1.
  EXPECT_EQ(decodePalettePng(dir / "old.png").width, 300);
  // Reads the PNG that the export has just put in place of the junk, so this step depends on the
  // one before it.
  ASSERT_EQ(runProgram("import '" + (dir / "old.png").string() + "' -o '" +
                       (dir / "old.qba").string() + "'")
                .status,
            0);
  EXPECT_EQ(readWholeFileBytes(dir / "old.qba"), sprite);
  // Replacing must leave neither a backup nor a working file next to the outputs.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"old.png", "old.qba", "sprite.qba"}));
}

}  // namespace
}  // namespace vgasprite
