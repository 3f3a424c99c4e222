// The export from the editor: the frames as the host's encoders take them, and the note.
#include "files/export_key.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/editor.h"
#include "core/read_line.h"
#include "files/file_error_causes.h"
#include "files/file_list.h"
#include "files/panel_note.h"
#include "files/strip_file.h"
#include "files/strip_load_save.h"
#include "platform/cp437.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// Turns the editor's frames into a SpriteExport and hands it to the host, which writes the files.
// exportSprite first settles the base path, from the sprite file or a prompt, and only then has
// spriteExportOf copy the pixels, the frame range and the delay. The outcome appears in the info
// panel, as a failure with its cause or as the two file names.
constexpr Phrase kExported{"Exported:", "Exportiert:"};
constexpr Phrase kNotExported{"Not exported:", "Nicht exportiert:"};
constexpr Phrase kPrompt{"Export: ", "Export: "};

// Cells count from 1 and pixels from 0, row by row: cell (1, 1) goes to index 0 and cell (3, 2) to
// kFrameSize + 2. The mask keeps the low four bits, so the values stay within 0 to 15.
std::vector<std::uint8_t> framePixels(const Editor& editor, int f) {
  constexpr int kCells = kFrameSize * kFrameSize;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kCells));
  forEachCell([&](int x, int y) {
    const int index = (y - 1) * kFrameSize + (x - 1);
    pixels[static_cast<std::size_t>(index)] =
        static_cast<std::uint8_t>(editor.frames.at(f, x, y) & 0x0F);
  });
  return pixels;
}

// Appends instead of replacing, so a base "cat.v2" becomes "cat.v2.gif" and keeps its ".v2".
std::filesystem::path withExtension(std::filesystem::path base, const char* extension) {
  base += extension;
  return base;
}

// The base of the two files: the sprite file without ".qba", or a typed name in the editor's
// folder; nothing when the prompt is cancelled.
std::optional<std::filesystem::path> exportBase(Editor& editor) {
  if (editor.spriteFile) {
    std::filesystem::path base = *editor.spriteFile;
    return base.replace_extension();
  }
  hidePointer(editor);
  Canvas& canvas = editor.canvas;
  const std::string blanks(20, ' ');
  canvas.setCursor(27, 60);
  canvas.printText(blanks, LineBreak::No);
  // Printing the blanks moved the cursor, so it is set again before the input starts.
  canvas.setCursor(27, 60);
  std::optional<std::string> typed =
      readCancellableLine(editor, cp437FromUtf8(editor.say(kPrompt)));
  canvas.setCursor(27, 60);
  canvas.printText(blanks, LineBreak::No);
  showPointer(editor);
  if (!typed || typed->empty()) return std::nullopt;
  // Only the last extension is dropped, leaving a base to which both endings can be added.
  return (editor.fileFolder / stripFilePath(*typed)).replace_extension();
}

}  // namespace

int previewFrameDelay(const Editor& editor) {
  // The preview moves on every `speed` passes.
  const double hundredths = editor.state.speed * 100.0 / editor.settings.passesPerSecond;
  // The floor of 1 keeps a very short delay from rounding to 0: speed 5 at 50 passes a second
  // gives 10 hundredths, while speed 1 at 300 passes gives 0.33, which rounds to 0 and is raised
  // to 1.
  return std::max(1, static_cast<int>(std::lround(hundredths)));
}

SpriteExport spriteExportOf(const Editor& editor, const std::filesystem::path& base) {
  const EditorState& s = editor.state;
  SpriteExport sprite;
  sprite.gifPath = withExtension(base, ".gif");
  sprite.pngPath = withExtension(base, ".png");
  sprite.frameSize = kFrameSize;
  sprite.delay = previewFrameDelay(editor);
  const int first = std::clamp<int>(s.startFrame, 1, kSpriteFrames);
  // The lower bound is the first frame, so the range is never empty: a start of 6 with an end of 3
  // exports frame 6 alone.
  const int last = std::clamp(static_cast<int>(std::lround(s.endFrame)), first, kSpriteFrames);
  for (int f = first; f <= last; ++f) sprite.frames.push_back(framePixels(editor, f));
  constexpr int kWidth = kSpriteFrames * kFrameSize, kStripPixels = kWidth * kFrameSize;
  sprite.strip.assign(static_cast<std::size_t>(kStripPixels), 0);
  // The strip takes every frame, whatever the preview's range is.
  for (int f = 1; f <= kSpriteFrames; ++f) {
    forEachCell([&](int x, int y) {
      // A row spans all frames side by side, and each frame starts kFrameSize pixels after the one
      // before: cell (1, 1) of frame 2 lands at kFrameSize, cell (1, 2) at kWidth + kFrameSize.
      const int index = (y - 1) * kWidth + (f - 1) * kFrameSize + (x - 1);
      sprite.strip[static_cast<std::size_t>(index)] =
          static_cast<std::uint8_t>(editor.frames.at(f, x, y) & 0x0F);
    });
  }
  return sprite;
}

void exportSprite(Editor& editor) {
  const std::optional<std::filesystem::path> base = exportBase(editor);
  // A cancelled prompt ends here without a note, before the host is asked to write.
  if (!base) return;
  const SpriteExport sprite = spriteExportOf(editor, *base);
  const FileResult result = editor.host.exportSprite(sprite);
  if (!result.ok()) {
    // Its own failure: the last load's or save's would name another cause.
    postFileFailure(editor, cp437FromFileName(sprite.gifPath.filename().string()),
                    {kNotExported, result.message(), germanCause(result)});
    return;
  }
  showPanelNote(editor, editor.say(kExported),
                {cp437FromFileName(sprite.gifPath.filename().string()),
                 cp437FromFileName(sprite.pngPath.filename().string())});
}

}  // namespace vgasprite
