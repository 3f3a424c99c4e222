// The two-point shape tools: a left click anchors every selected tool, a right click completes
// every anchored one.
#pragma once

namespace vgasprite {

struct Editor;
struct EditorState;

// Places the shared anchor at (x, y) for every tool whose flag is 1, in the order circle,
// ellipse, filled ellipse, filled circle, line, box, filled box.
void anchorShapes(Editor& editor, int x, int y);
// Draws every anchored tool's shape from the anchor to (x, y) into the current frame, in the
// order circle, ellipse, box, filled box, line, filled circle, filled ellipse; sets
// shapeCompleted when it drew one.
void completeShapes(Editor& editor, int x, int y);
// Comfort mode: every anchored tool goes back to waiting for its anchor, without drawing.
// Returns whether one was anchored.
bool dropAnchors(EditorState& state);
// Whether a shape tool waits for its completing click.
bool shapeAnchored(const EditorState& state);

}  // namespace vgasprite
