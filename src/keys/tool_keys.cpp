// The tool and file keys of comfort mode, in one place before the key commands.
#include "keys/tool_keys.h"

#include "core/editor.h"
#include "editing/fill_tool.h"
#include "editing/shape_tools.h"
#include "files/export_key.h"
#include "files/quick_save.h"
#include "keys/frame_clipboard.h"
#include "platform/key_codes.h"

namespace vgasprite {

KeyTaken runToolKeys(Editor& editor) {
  if (!editor.comfort()) return KeyTaken::No;
  const std::string key = editor.state.lastKey;
  if (key == "f") selectFillTool(editor);
  // The circle key's tool ends the fill tool as a tool button does.
  if (key == "k") editor.tools.fill = false;
  if (key == "o") editor.tools.onionSkin = !editor.tools.onionSkin;
  if (key == kEscKey && dropAnchors(editor.state)) return KeyTaken::Yes;
  if (key == kQuickSaveKey) quickSave(editor);
  if (key == kSaveAsKey) saveAs(editor);
  if (key == kCopyFrameKey) copyCurrentFrame(editor);
  if (key == kPasteFrameKey) pasteOverCurrentFrame(editor);
  if (key == kExportKey) exportSprite(editor);
  return KeyTaken::No;
}

}  // namespace vgasprite
