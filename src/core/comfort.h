// The editor's two modes and what comfort mode remembers between passes: the press of each
// button and the stroke on the grid (its undo history: core/history.h). None of it is part of
// `state` outputs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/editor_state.h"
#include "core/language.h"
#include "platform/pass_input.h"

namespace vgasprite {

struct Editor;

// Classic: every pass acts on what is held, exactly as the editor always has. Comfort: buttons
// act once per press, strokes have no gaps, the pointer stays visible, and there is an undo
// history. Neither changes a file byte, a key's meaning or the screen's layout.
enum class EditorMode { Classic, Comfort };

// "classic" and "comfort", the names the command line, the scripts and the README use.
std::optional<EditorMode> modeFromName(std::string_view name);

// Passes per second unless the user asks for another rate. At this rate `speed` is the
// preview's frame time in hundredths of a second (speed 50: two frames a second), and a brisk
// stroke across the grid is still sampled about once per cell. The README gives the reasoning.
inline constexpr double kDefaultPassesPerSecond = 100.0;

struct EditorSettings {
  EditorMode mode = EditorMode::Classic;
  // The host's pass rate: comfort mode's key-like repeats are counted in passes.
  double passesPerSecond = kDefaultPassesPerSecond;
  // Comfort mode's texts; classic mode shows its German texts whatever this says.
  Language language = Language::German;
};

// One mouse button as the pointer steps saw it: classic mode's from its samples, comfort mode's
// from the presses and releases the host delivered.
struct ButtonPress {
  bool held = false;
  bool began = false;       // the press began in the latest pointer step
  bool wasHeld = false;     // held at the pointer step before
  std::int16_t pressX = 0;  // where the press began
  std::int16_t pressY = 0;
  std::int64_t heldPasses = 0;  // pointer steps since the press began; 0 in its first pass
  bool onGrid = false;          // the pointer has been over the grid during this press
  // Comfort mode: a click, pressed and let go before its first pass; held for that pass only.
  bool letGo = false;
  bool operator==(const ButtonPress&) const = default;
};

struct PressState {
  ButtonPress left, right;
  // The pointer position of the latest pointer step and of the one before it.
  std::int16_t x = 0, y = 0, lastX = 0, lastY = 0;
  // A right click completed a shape: the right button erases again after its release.
  bool rightCompletedShape = false;
  // The middle button and the Alt key as the latest pointer step read them (the colour pick).
  bool middleHeld = false, altHeld = false;
  bool operator==(const PressState&) const = default;
};

// Comfort mode's tools that have no button of their own: the fill tool (key f; while it is on,
// every shape tool flag is off) and the onion skin (key o), which shows the previous frame
// faintly on the grid only.
struct ComfortTools {
  bool fill = false;
  bool onionSkin = false;
  bool operator==(const ComfortTools&) const = default;
};

// The grid cells that show something other than their frame's colour (an onion skin mark, a
// cell of a live shape), column by column, so that they can be drawn again as the frame has
// them once they are no longer shown so.
struct GridOverlay {
  std::array<bool, kFrameSize * kFrameSize> cells{};
  std::int16_t frame = 0;  // the frame they were shown over; another frame's grid is drawn whole
  bool operator==(const GridOverlay&) const = default;
};

// Whether a left-button widget acts in this pass: in classic mode whenever the pointer is over
// it; in comfort mode in the pass in which the press begins there, and for Repeat::Yes again
// after half a second and then every tenth of a second while the press stays on it.
enum class Repeat { No, Yes };
bool leftButtonActs(const Editor& editor, WidgetCentre centre, HitZone zone,
                    Repeat repeat = Repeat::No);
// For a button the caller has found held: in comfort mode whether its press began in the
// latest pointer step; in classic mode always.
bool pressBegins(const Editor& editor, const ButtonPress& press);

// Switches the mode; comfort mode's undo history starts afresh from the frames as they are.
void setEditorMode(Editor& editor, EditorMode mode);

// Classic mode's pointer step: the bookkeeping of the presses, after it has read the pointer
// source into the state.
void notePointerRead(Editor& editor);
// Comfort mode's pointer step: the pointer and the presses from the pass's input into the state
// (mouseX and mouseY within the pointer's limits, leftButton and rightButton) and the presses.
// A press counts where it went down, in the pass after it, even when it was let go already.
void takePassInput(Editor& editor, const PassInput& input);

// Whether the pointer lies on the grid's area (cells and the lines between them).
bool pointerOnGrid(int x, int y);

}  // namespace vgasprite
