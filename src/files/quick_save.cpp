// Quick save and save-as: Save's steps around the one strip writer, and the note of the file.
#include "files/quick_save.h"

#include <filesystem>
#include <utility>

#include "core/editor.h"
#include "files/file_list.h"
#include "files/menu_row.h"
#include "files/panel_note.h"
#include "files/strip_load_save.h"
#include "platform/cp437.h"
#include "platform/draw.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

constexpr Phrase kSaved{"Saved:", "Gespeichert:"};

void noteSaved(Editor& editor, const std::filesystem::path& path) {
  showPanelNote(editor, editor.say(kSaved), {cp437FromFileName(path.filename().string())});
}

}  // namespace

void saveAs(Editor& editor) {
  // Save sets the file only when it has written it.
  std::optional<std::filesystem::path> previous = std::exchange(editor.spriteFile, std::nullopt);
  saveSprite(editor);
  if (editor.spriteFile)
    noteSaved(editor, *editor.spriteFile);
  else
    editor.spriteFile = std::move(previous);
}

void quickSave(Editor& editor) {
  if (!editor.spriteFile) {
    saveAs(editor);
    return;
  }
  const std::filesystem::path path = *editor.spriteFile;
  Canvas& canvas = editor.canvas;
  // Save's capture: the thumbnails on black, without their outlines.
  for (int f = 1; f <= kSpriteFrames; ++f) outlineThumbnail(canvas, f, 0);
  hidePointer(editor);
  drawBox(canvas, kStripX1, kStripY1, kStripX2, kStripY2, 0);
  const FileResult result = saveStripFile(editor, path);
  showPointer(editor);
  markCurrentThumbnail(editor);
  if (!result.ok()) {
    // The writer has noted the failure in both languages.
    postFileFailure(editor, cp437FromFileName(path.filename().string()), editor.lastFileFailure);
    return;
  }
  editor.rememberStoredFrames();
  editor.frameListener->framesSaved(editor);
  editor.host.showFileName(path);
  noteSaved(editor, path);
}

}  // namespace vgasprite
