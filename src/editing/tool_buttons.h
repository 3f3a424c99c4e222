// The eight tool buttons, their frames, and the one-level undo they arm.
#pragma once

#include <cstdint>

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

using ToolFlag = std::int16_t EditorState::*;

// That tool 1, the other seven 0, and toolButtonHit 1: an anchored tool loses its anchor.
void selectTool(Editor& editor, ToolFlag flag);
// The current frame into the undo frame; remembers which frame it came from.
void takeUndoSnapshot(Editor& editor);
// The snapshot back into the frame it was taken from; nothing before the first snapshot.
void restoreUndo(Editor& editor);
// Every tool frame in 15, then the frames of the active tools in 1, pointer hidden.
void drawToolFrames(Editor& editor);

// Pass steps, left button held: the Undo button; the tool buttons with the snapshot and frames.
void handleUndoButton(Editor& editor);
void handleToolButtons(Editor& editor);

}  // namespace vgasprite
