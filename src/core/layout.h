// Where everything sits on the 640 x 480 editor screen: every region without a button centre,
// and beside each button centre the size of its hit zone. The drawing and the hit tests read
// their numbers from here.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace vgasprite {

inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The pointer range given to the pointer source, and the clamp applied to what it reports.
inline constexpr int kMouseRangeX1 = 0, kMouseRangeY1 = 0, kMouseRangeX2 = 630, kMouseRangeY2 = 478;
inline constexpr int kPointerMinX = 6, kPointerMaxX = 634, kPointerMinY = 6, kPointerMaxY = 473;

// Grid cell c (1..30) along either axis: centre 12c, a 13-pixel box from 12c - 6 to 12c + 6.
// Neighbouring cells share their border line.
inline constexpr int kCellPitch = 12, kCellHalf = 6;
constexpr int cellCentre(int c) { return kCellPitch * c; }

// The strip of thumbnails: frame f's box, its pixel for cell (x, y), and the strip as a whole.
constexpr int thumbnailLeft(int frame) { return 32 * frame - 16; }
constexpr int thumbnailRight(int frame) { return 32 * frame + 16; }
inline constexpr int kThumbnailTop = 384, kThumbnailBottom = 416;
constexpr int thumbnailPixelX(int frame, int x) { return thumbnailLeft(frame) + x; }
constexpr int thumbnailPixelY(int y) { return kThumbnailTop + 1 + y; }
inline constexpr int kStripX1 = 16, kStripY1 = kThumbnailTop, kStripX2 = 336,
                     kStripY2 = kThumbnailBottom;
inline constexpr int kStripCentreY = 400;

// The marker slot under frame f (start, end and the other frames) and the ball above it.
constexpr int markerSlotLeft(int frame) { return 32 * frame - 8; }
constexpr int markerSlotRight(int frame) { return 32 * frame + 8; }
inline constexpr int kMarkerSlotTop = 419, kMarkerSlotBottom = 423;
constexpr int ballX(int frame) { return 32 * frame; }
inline constexpr int kBallY = 375;

// The preview box, filled with noise while no preview plays.
inline constexpr int kPreviewX1 = 400, kPreviewY1 = 200, kPreviewX2 = 430, kPreviewY2 = 230;

// The information panel right of the tools, where the file commands write.
inline constexpr int kInfoPanelX1 = 468, kInfoPanelY1 = 5, kInfoPanelX2 = 636, kInfoPanelY2 = 476;

// Comfort mode's line that names what the pointer is on: below the menu row and left of the Undo
// button, a strip of the screen nothing else draws on, clear of the grid and the info panel.
inline constexpr int kNameLineX = 8, kNameLineY = 456, kNameLineColumns = 45;

// The fixed centre of a button, read by every hit test.
struct WidgetCentre {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const WidgetCentre&) const = default;
};

struct WidgetCentres {
  WidgetCentre playButton, stopButton, pauseButton, fasterButton, slowerButton;
  WidgetCentre pointButton, lineButton, boxButton, filledBoxButton;
  WidgetCentre circleButton, filledCircleButton, ellipseButton, filledEllipseButton;
  WidgetCentre flipLeftRightButton, flipTopBottomButton, mirrorLeftRightButton,
      mirrorTopBottomButton;
  WidgetCentre undoButton, helpButton;
  WidgetCentre leftArrow, rightArrow, downArrow, upArrow;
  WidgetCentre newButton, loadButton, saveButton, quitButton;
  bool operator==(const WidgetCentres&) const = default;
};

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

// A button's hit zone around its centre: |mouseX - cx| < x and |mouseY - cy| < y.
struct HitZone {
  int x = 0;
  int y = 0;
};

// Whether the point (px, py) lies strictly inside the zone around the centre.
inline bool inHitZone(int px, int py, WidgetCentre c, HitZone zone) {
  return std::abs(px - c.x) < zone.x && std::abs(py - c.y) < zone.y;
}

struct WidgetZones {
  HitZone playButton, stopButton, pauseButton, fasterButton, slowerButton;
  HitZone toolButton;       // the eight shape tools
  HitZone transformButton;  // the flips and mirrors
  HitZone undoButton, helpButton;
  HitZone arrow;  // the four shift arrows
  HitZone newButton, loadButton, saveButton, quitButton;
};

inline constexpr WidgetZones kHitZones = {
    .playButton = {10, 10},
    .stopButton = {10, 10},
    .pauseButton = {10, 10},
    .fasterButton = {5, 5},
    .slowerButton = {5, 5},
    .toolButton = {10, 10},
    .transformButton = {10, 10},
    .undoButton = {20, 10},
    .helpButton = {10, 10},
    .arrow = {4, 4},
    .newButton = {20, 10},
    .loadButton = {25, 10},
    .saveButton = {40, 10},
    .quitButton = {30, 10},
};

}  // namespace vgasprite
