// The enlarged grid of the current frame and the thumbnail strip: the only way frame contents
// reach the editor screen.
#pragma once

namespace vgasprite {

class Canvas;
struct Editor;

int cellOutlineColour(int colour);
// Fill of cell (x, y) in the colour, then its outline in the outline colour.
void drawGridCell(Editor& editor, int x, int y, int colour);
void plotThumbnailPixel(Editor& editor, int frame, int x, int y, int colour);
// Sets cell (x, y) of the frame to the colour and shows it: in the frame's thumbnail, and on the
// grid when the frame is the current one. The one way an edit reaches the store and the screen.
void writeCell(Editor& editor, int frame, int x, int y, int colour);
// Every cell and thumbnail pixel of the current frame, column by column.
void redrawGrid(Editor& editor);
void redrawThumbnail(Editor& editor, int frame);
// All ten thumbnails, with the current frame's grid drawn during the pass over frame 1.
void drawAllFrames(Editor& editor);
// The box around frame f's thumbnail, and the marker slot under it, in the colour.
void outlineThumbnail(Canvas& canvas, int frame, int colour);
void fillMarkerSlot(Canvas& canvas, int frame, int colour);
// The ten thumbnail outlines in 15, then the current frame's in 4.
void markCurrentThumbnail(Editor& editor);
// The ball above the marked frame.
void markedFrameBall(Editor& editor);
// Draws every grid cell of the current frame (no thumbnail), column by column.
void drawGridCells(Editor& editor);

}  // namespace vgasprite
