// The names of the widgets and the line that shows the one under the pointer.
#include "screen/widget_names.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/comfort.h"
#include "core/editor.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "screen/pointer.h"
#include "screen/status.h"

namespace vgasprite {

namespace {

// The tools, as their buttons and the grid are named.
constexpr Phrase kPen{"Pen", "Stift"};
constexpr Phrase kLine{"Line", "Linie"};
constexpr Phrase kBox{"Box", "Rechteck"};
constexpr Phrase kFilledBox{"Filled box", "Gef\u00fclltes Rechteck"};
constexpr Phrase kCircle{"Circle: k", "Kreis: k"};
constexpr Phrase kFilledCircle{"Filled circle", "Gef\u00fcllter Kreis"};
constexpr Phrase kEllipse{"Ellipse", "Ellipse"};
constexpr Phrase kFilledEllipse{"Filled ellipse", "Gef\u00fcllte Ellipse"};
constexpr Phrase kFill{"Fill: f", "F\u00fcllen: f"};

constexpr Phrase kFlipLeftRight{"Flip left-right: s", "Links-rechts wenden: s"};
constexpr Phrase kFlipTopBottom{"Flip top-bottom", "Oben-unten wenden"};
constexpr Phrase kMirrorLeftRight{"Mirror left-right (symmetric)",
                                  "Links-rechts spiegeln (symmetrisch)"};
constexpr Phrase kMirrorTopBottom{"Mirror top-bottom (symmetric)",
                                  "Oben-unten spiegeln (symmetrisch)"};
constexpr Phrase kUndo{"Undo (Ctrl+Z undoes step by step)",
                       "R\u00fcckg\u00e4ngig (Strg+Z: Schritt f\u00fcr Schritt)"};
constexpr Phrase kPlay{"Play the preview", "Vorschau abspielen"};
constexpr Phrase kStop{"Stop the preview", "Vorschau anhalten"};
constexpr Phrase kPause{"Pause; again: one frame on", "Pause; noch einmal: ein Bild weiter"};
constexpr Phrase kFaster{"Faster: +", "Schneller: +"};
constexpr Phrase kSlower{"Slower: -", "Langsamer: -"};
constexpr Phrase kShiftLeft{"Shift the frame left", "Bild nach links schieben"};
constexpr Phrase kShiftRight{"Shift the frame right", "Bild nach rechts schieben"};
constexpr Phrase kShiftUp{"Shift the frame up", "Bild nach oben schieben"};
constexpr Phrase kShiftDown{"Shift the frame down", "Bild nach unten schieben"};
constexpr Phrase kHelp{"Help", "Hilfe"};
constexpr Phrase kNew{"New: clear all frames", "Neu: alle Bilder leeren"};
constexpr Phrase kLoad{"Load a sprite file", "Sprite-Datei laden"};
constexpr Phrase kSave{"Save the sprite file", "Sprite-Datei speichern"};
constexpr Phrase kQuit{"Quit: Esc", "Beenden: Esc"};
constexpr Phrase kPreview{"Preview; full screen: p", "Vorschau; Vollbild: p"};
constexpr Phrase kRange{"Range: left click starts, right click ends",
                        "Bereich: links Anfang, rechts Ende"};
constexpr Phrase kCell{"The cell under the pointer", "Die Zelle unter dem Zeiger"};
constexpr Phrase kFrameReadout{"The frame on the grid", "Das Bild im Raster"};
constexpr Phrase kColourReadout{"The drawing colour", "Die Malfarbe"};
constexpr Phrase kRangeReadout{"The preview's range (the slots)", "Der Vorschaubereich (Schlitze)"};
// Texts with a number: "%d" is the number, in the order given.
constexpr Phrase kColour{"Colour %d (right click: replace it)", "Farbe %d (rechts: ersetzen)"};
constexpr Phrase kSwatch{"Current colour %d", "Aktuelle Farbe %d"};
constexpr Phrase kFrame{"Frame %d (right click clears it)", "Bild %d (rechts: leeren)"};
constexpr Phrase kPreviousFrame{"Frame %d; copy the previous frame: y",
                                "Bild %d; vorheriges Bild kopieren: y"};
constexpr Phrase kNextFrame{"Frame %d; copy the next frame: x",
                            "Bild %d; n\u00e4chstes Bild kopieren: x"};
constexpr Phrase kBall{"Marked frame %d: \u2190 \u2192 move, \u2193 \u2191 copy",
                       "Markiertes Bild %d: \u2190 \u2192 bewegen, \u2193 \u2191 kopieren"};
// The only phrase here with a %s: its caller has to pass withNumber a text as well, in this order.
constexpr Phrase kSpeed{"Speed %d (frames per second: %s)", "Tempo %d (Bilder pro Sekunde: %s)"};

// Fills the phrase in the editor's language. Number and text are both passed each time; a phrase
// with only %d ignores the text. As the phrase is the format string, a new one may hold no other
// conversions, and a percent sign to be shown must be doubled. Results of more than 127 bytes are
// cut.
std::string withNumber(const Editor& editor, Phrase phrase, int number,
                       std::string_view text = {}) {
  const std::string format(editor.say(phrase));
  char out[128];
  std::snprintf(out, sizeof out, format.c_str(), number, std::string(text).c_str());
  return out;
}

// The preview's whole frames a second at the pass rate; below one frame a second, in tenths.
std::string framesPerSecond(const Editor& editor) {
  // The speed counts passes per preview frame, so a larger speed plays more slowly. Rates are
  // rounded down: 8.57 shows as 8 and 0.67 as 0.6. The 1e-9 added before rounding keeps a quotient
  // that falls a hair short of a whole number, such as 14.9999999999, from showing one less.
  const double fps = editor.settings.passesPerSecond / editor.state.speed;
  char out[32];
  if (fps >= 1.0)
    std::snprintf(out, sizeof out, "%d", static_cast<int>(std::floor(fps + 1e-9)));
  else
    std::snprintf(out, sizeof out, "%.1f", std::floor(fps * 10.0 + 1e-9) / 10.0);
  std::string text = out;
  // German writes a decimal comma; a whole number has no point and passes through unchanged.
  if (editor.language() == Language::German)
    for (char& c : text)
      if (c == '.') c = ',';
  return text;
}

// Fill is tested first, so its name wins even if one of the state's tool flags is set. The point
// tool's flag is not read: the pen is the answer when no other flag is set.
Phrase toolName(const Editor& editor) {
  const EditorState& s = editor.state;
  if (editor.tools.fill) return kFill;
  if (s.lineTool) return kLine;
  if (s.boxTool) return kBox;
  if (s.filledBoxTool) return kFilledBox;
  if (s.circleTool) return kCircle;
  if (s.filledCircleTool) return kFilledCircle;
  if (s.ellipseTool) return kEllipse;
  if (s.filledEllipseTool) return kFilledEllipse;
  return kPen;
}

// The centre is a pointer to member, not a position: the table can then be built at compile time,
// while the position is read from the state's widgets at each lookup.
struct NamedButton {
  WidgetCentre WidgetCentres::*centre;
  HitZone zone;
  Phrase name;
};

// Searched from the top and the first hit wins, so order matters wherever two zones overlap. A
// button without an entry here falls through to the later tests of widgetName.
constexpr NamedButton kButtons[] = {
    {&WidgetCentres::playButton, kHitZones.playButton, kPlay},
    {&WidgetCentres::stopButton, kHitZones.stopButton, kStop},
    {&WidgetCentres::pauseButton, kHitZones.pauseButton, kPause},
    {&WidgetCentres::fasterButton, kHitZones.fasterButton, kFaster},
    {&WidgetCentres::slowerButton, kHitZones.slowerButton, kSlower},
    {&WidgetCentres::pointButton, kHitZones.toolButton, kPen},
    {&WidgetCentres::lineButton, kHitZones.toolButton, kLine},
    {&WidgetCentres::boxButton, kHitZones.toolButton, kBox},
    {&WidgetCentres::filledBoxButton, kHitZones.toolButton, kFilledBox},
    {&WidgetCentres::circleButton, kHitZones.toolButton, kCircle},
    {&WidgetCentres::filledCircleButton, kHitZones.toolButton, kFilledCircle},
    {&WidgetCentres::ellipseButton, kHitZones.toolButton, kEllipse},
    {&WidgetCentres::filledEllipseButton, kHitZones.toolButton, kFilledEllipse},
    {&WidgetCentres::flipLeftRightButton, kHitZones.transformButton, kFlipLeftRight},
    {&WidgetCentres::flipTopBottomButton, kHitZones.transformButton, kFlipTopBottom},
    {&WidgetCentres::mirrorLeftRightButton, kHitZones.transformButton, kMirrorLeftRight},
    {&WidgetCentres::mirrorTopBottomButton, kHitZones.transformButton, kMirrorTopBottom},
    {&WidgetCentres::undoButton, kHitZones.undoButton, kUndo},
    {&WidgetCentres::helpButton, kHitZones.helpButton, kHelp},
    {&WidgetCentres::leftArrow, kHitZones.arrow, kShiftLeft},
    {&WidgetCentres::rightArrow, kHitZones.arrow, kShiftRight},
    {&WidgetCentres::downArrow, kHitZones.arrow, kShiftDown},
    {&WidgetCentres::upArrow, kHitZones.arrow, kShiftUp},
};

// Refers to the label objects of the status code, so the name appears over the same zone that
// turns the menu entry blue.
struct NamedLabel {
  const MenuLabel& label;
  Phrase name;
};

constexpr NamedLabel kMenu[] = {
    {kNewLabel, kNew}, {kLoadLabel, kLoad}, {kSaveLabel, kSave}, {kQuitLabel, kQuit}};

bool within(int v, int low, int high) { return v >= low && v <= high; }

// Whether the pointer lies on text row `row` from column `column` for `columns` cells.
bool onText(const EditorState& s, int row, int column, int columns) {
  // Rows and columns count from 1 and a cell is 8 x 16 pixels. Row 4 from column 60 for 20 cells
  // covers y 48 to 63 and x 472 to 631, ends included.
  return within(s.mouseY, (row - 1) * 16, row * 16 - 1) &&
         within(s.mouseX, (column - 1) * 8, (column - 1 + columns) * 8 - 1);
}

}  // namespace

// Runs through the hit tests in a fixed order and returns at the first match, so a test placed
// earlier takes precedence over a later one. It changes nothing in the editor. The result is UTF-8
// and is empty when the pointer is over nothing that has a name.
std::string widgetName(const Editor& editor) {
  const EditorState& s = editor.state;
  const int x = s.mouseX, y = s.mouseY;
  const auto say = [&](Phrase phrase) { return std::string(editor.say(phrase)); };
  for (const NamedButton& button : kButtons)
    if (pointerOver(s, s.widgets.*button.centre, button.zone)) return say(button.name);
  for (const NamedLabel& entry : kMenu)
    if (pointerOverLabel(s, entry.label)) return say(entry.name);
  // The grid has no name of its own; it shows the tool that is active.
  if (pointerOnGrid(x, y)) return say(toolName(editor));
  // The palette's zone, as colour picking tests it; colour 0 has no box.
  if (x >= 385 && x <= 445 && y > 70 && y < 170) {
    // Colours run down the columns, five to each: (410, 95) gives j = 1, i = 1 and colour 7. The
    // zone includes x = 445, where the division yields 3; the limit of 2 keeps that edge in the
    // last column and the colour at 15 or below.
    const int j = std::min((x - 385) / 20, 2), i = std::min((y - 70) / 20, 4);
    return withNumber(editor, kColour, 1 + 5 * j + i);
  }
  if (within(x, 398, 432) && within(y, 8, 42)) return withNumber(editor, kSwatch, s.currentColour);
  // The margin of 3 pixels lets the bevel around the box count as part of the preview.
  if (within(x, kPreviewX1 - 3, kPreviewX2 + 3) && within(y, kPreviewY1 - 3, kPreviewY2 + 3))
    return say(kPreview);
  // These are the row and column where printSpeedReadout prints; the two places have to change
  // together.
  if (onText(s, 12, 51, 3))
    // The speed itself, not the readout's 100 - speed: the number the + and - buttons change.
    return withNumber(editor, kSpeed, s.speed, framesPerSecond(editor));
  // The ball follows the marked frame, so its centre is worked out anew at each call. The zone
  // reaches 4 pixels each way, one more than the radius of the drawn ball.
  if (std::abs(x - ballX(s.markedFrame)) <= 4 && std::abs(y - kBallY) <= 4)
    return withNumber(editor, kBall, s.markedFrame);
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (std::abs(ballX(f) - x) < 15 && std::abs(kStripCentreY - y) < 15) {
      // Only the direct neighbours of the current frame offer the copy keys. With frame 5 current,
      // 4 names y and 6 names x, while 5 itself gets the plain text. At either end of the strip
      // the missing neighbour is simply never reached by the loop.
      const Phrase name = f == s.currentFrame - 1   ? kPreviousFrame
                          : f == s.currentFrame + 1 ? kNextFrame
                                                    : kFrame;
      return withNumber(editor, name, f);
    }
    // The slot's zone is 2 pixels above and below its middle and 7 to either side. The text is the
    // same for each slot, so the frame number is not passed on.
    if (std::abs(ballX(f) - x) < 8 && std::abs((kMarkerSlotTop + kMarkerSlotBottom) / 2 - y) < 3)
      return say(kRange);
  }
  if (onText(s, 2, 60, 20)) return say(kCell);
  if (onText(s, 4, 60, 20)) return say(kFrameReadout);
  if (onText(s, 6, 60, 20)) return say(kColourReadout);
  if (onText(s, 10, 60, 20) || onText(s, 11, 60, 20)) return say(kRangeReadout);
  // Not an error: showWidgetName turns the empty name into a line of blanks, which wipes the
  // previous one.
  return "";
}

void showWidgetName(Editor& editor) {
  // Conversion comes before the resize because the line is measured in cells. In UTF-8 an umlaut
  // takes two bytes, so the length would be wrong and a cut could split a letter. Padding with
  // blanks overwrites what is left of a longer name; a name too long for the line loses its end.
  std::string text = cp437FromUtf8(widgetName(editor));
  text.resize(kNameLineColumns, ' ');
  Canvas& canvas = editor.canvas;
  hidePointer(editor);
  // Drawn pixel by pixel: the line sits between text rows, clear of the frames above and below.
  for (int c = 0; c < kNameLineColumns; ++c) {
    // Without the unsigned cast, letters above code 127, such as the u umlaut at 129, could become
    // negative indexes where char is signed.
    const auto& glyph = kVgaFont[static_cast<unsigned char>(text[static_cast<std::size_t>(c)])];
    // Each glyph row is one byte with its top bit leftmost. Clear bits are written as 0 instead of
    // being skipped, so the old letter disappears without a separate fill.
    for (int row = 0; row < Canvas::kCellHeight; ++row)
      for (int bit = 0; bit < Canvas::kCellWidth; ++bit)
        canvas.setPixel(kNameLineX + c * Canvas::kCellWidth + bit, kNameLineY + row,
                        (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) ? 15 : 0);
  }
  // Shown only after the last pixel is written, so that the next hide brings back the new text and
  // not the old.
  showPointer(editor);
}

}  // namespace vgasprite
