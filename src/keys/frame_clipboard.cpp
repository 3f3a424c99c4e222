// The frame clipboard: kept in the editor, offered to the host.
#include "keys/frame_clipboard.h"

#include <cstddef>
#include <string>

#include "core/editor.h"
#include "files/panel_note.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

constexpr Phrase kCopied{"Frame copied:", "Frame kopiert:"};
constexpr Phrase kPasted{"Frame pasted:", "Frame eingefügt:"};
constexpr Phrase kNothingCopied{"Nothing copied yet", "Nichts kopiert"};

// Cells count from 1 and the index from 0, row by row: with 30 cells to a row, cell (3, 2) gives
// 30 + 3 - 1 = 32.
std::size_t rowIndex(int x, int y) {
  return static_cast<std::size_t>((y - 1) * kFrameSize + x - 1);
}

}  // namespace

void copyCurrentFrame(Editor& editor) {
  const int f = editor.state.currentFrame;
  FrameImage image{};
  FramePixels pixels(image.size());
  std::size_t i = 0;
  forEachCell([&](int x, int y) {
    // `image` takes the cells in forEachCell's order, `pixels` in rows for the host, so a paste
    // must walk `image` with forEachCell too.
    image[i++] = pixels[rowIndex(x, y)] =
        static_cast<std::uint8_t>(editor.frames.at(f, x, y) & 0x0F);
  });
  editor.copiedFrame = image;
  editor.host.frameCopied(pixels);
  showPanelNote(editor, editor.say(kCopied), {std::to_string(f)});
}

void pasteOverCurrentFrame(Editor& editor) {
  std::optional<FrameImage> image;
  // The host's clipboard first (what the user copied there last), then the editor's own copy.
  if (const std::optional<FramePixels> pasted = editor.host.takePastedFrame();
      pasted && pasted->size() == FrameImage{}.size()) {
    image.emplace();
    std::size_t i = 0;
    // Brings the host's rows into forEachCell's order, so the write below reads either source with
    // one running counter.
    forEachCell([&](int x, int y) { (*image)[i++] = (*pasted)[rowIndex(x, y)]; });
  }
  // A host frame of the wrong size leaves `image` empty and ends up here too.
  if (!image) image = editor.copiedFrame;
  if (!image) {
    showPanelNote(editor, editor.say(kNothingCopied), {});
    return;
  }
  const int f = editor.state.currentFrame;
  hidePointer(editor);
  std::size_t i = 0;
  // The mask holds the host's bytes to colours 0..15: 0x1F is written as 15.
  forEachCell([&](int x, int y) { writeCell(editor, f, x, y, (*image)[i++] & 0x0F); });
  showPointer(editor);
  showPanelNote(editor, editor.say(kPasted), {std::to_string(f)});
}

}  // namespace vgasprite
