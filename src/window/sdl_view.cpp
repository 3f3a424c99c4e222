// Scale, letterbox, pointer mapping and palette conversion for the window.
#include "window/sdl_view.h"

#include <algorithm>

#include "platform/cp437.h"

namespace vgasprite {

// Places the canvas in the window, names the window and turns colour indices into texture pixels.
// fitCanvas takes its scale from wholeScale, and the rectangle it returns is the view that
// canvasPointAt needs to map a pointer position back. markedWindowTitle edits the text built by
// windowTitle. The table made by texturePalette is the one convertCanvas looks indices up in.
int wholeScale(int canvasWidth, int canvasHeight, int areaWidth, int areaHeight) {
  if (canvasWidth <= 0 || canvasHeight <= 0) return 1;
  return std::max(1, std::min(areaWidth / canvasWidth, areaHeight / canvasHeight));
}

ViewRect fitCanvas(int canvasWidth, int canvasHeight, int outputWidth, int outputHeight) {
  ViewRect view;
  if (canvasWidth <= 0 || canvasHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return view;
  const int scale = wholeScale(canvasWidth, canvasHeight, outputWidth, outputHeight);
  view.w = canvasWidth * scale;
  view.h = canvasHeight * scale;
  // A 640x480 canvas in a 1500x1000 output gets scale 2 and lands at (110, 20). In a 600 pixel
  // wide output the scale stays 1 and x becomes -20, so callers must accept negative offsets.
  view.x = (outputWidth - view.w) / 2;
  view.y = (outputHeight - view.h) / 2;
  return view;
}

std::string windowTitle(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::string title;
  for (std::string_view rest = name; !rest.empty();) {
    const auto decoded = decodeUtf8(rest);
    const std::size_t length = decoded ? decoded->length : 1;
    // A byte that is no UTF-8 would garble the whole title on some desktops.
    title += decoded ? std::string(rest.substr(0, length)) : std::string("\xEF\xBF\xBD");
    rest.remove_prefix(length);
  }
  const std::string program(kProgramTitle);
  // An ASCII separator: without a UTF-8 locale X keeps only ASCII titles as they are.
  return title.empty() ? program : title + " - " + program;
}

std::string markedWindowTitle(const std::filesystem::path& file, const TitleMarks& marks) {
  std::string title = windowTitle(file);
  if (!marks.recoveredNote.empty() && !file.filename().empty()) {
    // The search runs from the end because the file name may hold " - " itself: "a - b.qba -
    // vgasprite" must get its note after "b.qba".
    const std::size_t end = title.rfind(" - ");
    title.insert(end == std::string::npos ? title.size() : end, " (" + marks.recoveredNote + ")");
  }
  return marks.unsaved ? "*" + title : title;
}

CanvasPixel canvasPointAt(const ViewRect& view, int canvasWidth, int canvasHeight, double outputX,
                          double outputY) {
  if (view.w <= 0 || view.h <= 0) return {};
  return {canvasPixelAlong(outputX, view.x, view.w, canvasWidth),
          canvasPixelAlong(outputY, view.y, view.h, canvasHeight)};
}

TexturePalette texturePalette(const Palette& palette) {
  TexturePalette colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb c = palette[i];
    colours[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  return colours;
}

void convertCanvas(const std::uint8_t* indices, int width, int height,
                   const TexturePalette& colours, void* pixels, int pitch) {
  auto* rowStart = static_cast<std::uint8_t*>(pixels);
  // The target steps by pitch bytes, not by width pixels, because texture rows may carry padding;
  // the source rows are packed.
  for (int y = 0; y < height; ++y, rowStart += pitch, indices += width) {
    auto* row = reinterpret_cast<std::uint32_t*>(rowStart);
    for (int x = 0; x < width; ++x) row[x] = colours[indices[x]];
  }
}

}  // namespace vgasprite
