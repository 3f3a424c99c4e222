// The fixed chrome of the editor screen: bevelled frames, buttons, palette, menu row.
#pragma once

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

// Where every button sits; the full redraw records these centres in the editor state.
inline constexpr WidgetCentres kWidgetLayout = {
    .playButton = {390, 250},
    .stopButton = {415, 250},
    .pauseButton = {440, 250},
    .fasterButton = {445, 208},
    .slowerButton = {445, 222},
    .pointButton = {390, 300},
    .lineButton = {415, 300},
    .boxButton = {390, 325},
    .filledBoxButton = {415, 325},
    .circleButton = {390, 350},
    .filledCircleButton = {415, 350},
    .ellipseButton = {390, 375},
    .filledEllipseButton = {415, 375},
    .flipLeftRightButton = {390, 400},
    .flipTopBottomButton = {415, 400},
    .mirrorLeftRightButton = {390, 425},
    .mirrorTopBottomButton = {415, 425},
    .undoButton = {402, 460},
    .helpButton = {612, 440},
    .leftArrow = {170, 375},
    .rightArrow = {180, 375},
    .downArrow = {375, 180},
    .upArrow = {375, 170},
    .newButton = {45, 440},
    .loadButton = {98, 440},
    .saveButton = {172, 440},
    .quitButton = {265, 440},
};

// The bevel around a face box: its outline in 15, one pixel outside in 7, two outside in 8.
void drawButtonFrame(Editor& editor, int x1, int y1, int x2, int y2);

// The current colour's box: the face in currentColour, then its bevel.
void drawColourSwatch(Editor& editor);

// Everything of the screen that is not frame contents, pointer or status text, in the order
// whose overlaps the screen shows. Records the button centres and selects the point tool.
void drawChrome(Editor& editor);

}  // namespace vgasprite
