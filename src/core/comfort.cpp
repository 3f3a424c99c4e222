// The press bookkeeping of comfort mode and its once-per-press and key-like repeat rule.
#include "core/comfort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/editor.h"
#include "core/layout.h"

namespace vgasprite {

namespace {

// The grid's cells span 7..365 on both axes, the lines between them included.
constexpr int kGridFirstPixel = 7, kGridLastPixel = 12 * kFrameSize + 5;

// A key-like repeat: the first after half a second, then one every tenth, counted in passes.
std::int64_t passesFor(const Editor& editor, double seconds) {
  const double passes = std::round(seconds * editor.settings.passesPerSecond);
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(passes));
}

bool repeatDue(const Editor& editor, std::int64_t heldPasses) {
  const std::int64_t delay = passesFor(editor, 0.5), interval = passesFor(editor, 0.1);
  return heldPasses >= delay && (heldPasses - delay) % interval == 0;
}

void noteButton(ButtonPress& press, std::int16_t status, const EditorState& s, bool counts) {
  press.wasHeld = press.held;
  press.held = status == -1;
  press.began = press.held && !press.wasHeld;
  press.letGo = false;
  if (press.began) {
    press.pressX = s.mouseX;
    press.pressY = s.mouseY;
    press.heldPasses = 0;
    press.onGrid = false;
  } else if (press.held && counts) {
    // Only comfort mode's repeats read the count; classic mode leaves a held pass idle.
    ++press.heldPasses;
  }
  if (press.held && pointerOnGrid(s.mouseX, s.mouseY)) press.onGrid = true;
  if (!press.held) press.onGrid = false;
}

// One button in the pass's input: whether a press began since the last pass (the first one,
// where it went down) and whether the button is down now.
struct ButtonOfPass {
  bool began = false;
  bool down = false;
  std::size_t order = 0;  // of the press among the pass's presses and releases
  std::int16_t x = 0, y = 0;
};

// The presses and releases in the order they came, from the button as the last pass left it. A
// press while it is down or a release while it is up changes nothing: the other half came while
// the editor was not taking presses (a prompt, playback). What is down now settles such a gap; a
// press seen only so begins where the pointer is.
ButtonOfPass buttonOfPass(const ButtonPress& press, PointerButton button, const PassInput& input) {
  ButtonOfPass b;
  b.down = press.held && !press.letGo;
  for (std::size_t i = 0; i < input.buttons.size(); ++i) {
    const PointerEvent& e = input.buttons[i];
    if (e.button != button || e.pressed == b.down) continue;
    b.down = e.pressed;
    if (e.pressed && !b.began) b = {true, true, i, e.x, e.y};
  }
  if (input.isDown(button) != b.down) {
    b.down = !b.down;
    if (b.down && !b.began) b = {true, true, input.buttons.size(), input.x, input.y};
  }
  return b;
}

std::int16_t withinLimits(std::int16_t v, int low, int high) {
  return static_cast<std::int16_t>(std::clamp<int>(v, low, high));
}

// As noteButton does for classic mode's samples, from the button in the pass's input.
void notePress(ButtonPress& press, const ButtonOfPass& b, const EditorState& s) {
  // A new press is no stroke from the last one, even where no pass saw the button up.
  press.wasHeld = press.held && !press.letGo && !b.began;
  press.held = b.began || b.down;
  press.letGo = b.began && !b.down;
  press.began = b.began;
  if (press.began) {
    press.pressX = withinLimits(b.x, kPointerMinX, kPointerMaxX);
    press.pressY = withinLimits(b.y, kPointerMinY, kPointerMaxY);
    press.heldPasses = 0;
    press.onGrid = false;
  } else if (press.held) {
    ++press.heldPasses;
  }
  if (press.held && pointerOnGrid(s.mouseX, s.mouseY)) press.onGrid = true;
  if (!press.held) press.onGrid = false;
}

}  // namespace

void takePassInput(Editor& editor, const PassInput& input) {
  PressState& p = editor.press;
  EditorState& s = editor.state;
  const ButtonOfPass left = buttonOfPass(p.left, PointerButton::Left, input);
  const ButtonOfPass right = buttonOfPass(p.right, PointerButton::Right, input);
  ButtonPress middleBefore;
  middleBefore.held = p.middleHeld;
  const ButtonOfPass middle = buttonOfPass(middleBefore, PointerButton::Middle, input);
  // The pass sees the pointer where its first press went down: a click counts where it was made.
  const ButtonOfPass* first = nullptr;
  for (const ButtonOfPass* b : {&left, &right, &middle})
    if (b->began && (!first || b->order < first->order)) first = b;
  s.mouseX = withinLimits(first ? first->x : input.x, kPointerMinX, kPointerMaxX);
  s.mouseY = withinLimits(first ? first->y : input.y, kPointerMinY, kPointerMaxY);
  notePress(p.left, left, s);
  notePress(p.right, right, s);
  s.leftButton = p.left.held ? -1 : 0;
  s.rightButton = p.right.held ? -1 : 0;
  // The colour pick acts on a middle click that began and ended within the pass too.
  p.middleHeld = middle.began || middle.down;
  p.altHeld = input.alt;
  p.lastX = p.x;
  p.lastY = p.y;
  p.x = s.mouseX;
  p.y = s.mouseY;
  if (!p.right.held) p.rightCompletedShape = false;
}

std::optional<EditorMode> modeFromName(std::string_view name) {
  if (name == "classic") return EditorMode::Classic;
  if (name == "comfort") return EditorMode::Comfort;
  return std::nullopt;
}

void setEditorMode(Editor& editor, EditorMode mode) {
  if (editor.settings.mode == mode) return;
  editor.settings.mode = mode;
  editor.history = FrameHistory{};
  editor.press.rightCompletedShape = false;
}

bool pointerOnGrid(int x, int y) {
  return x >= kGridFirstPixel && x <= kGridLastPixel && y >= kGridFirstPixel && y <= kGridLastPixel;
}

void notePointerRead(Editor& editor) {
  PressState& p = editor.press;
  const EditorState& s = editor.state;
  p.lastX = p.x;
  p.lastY = p.y;
  p.x = s.mouseX;
  p.y = s.mouseY;
  noteButton(p.left, s.leftButton, s, editor.comfort());
  noteButton(p.right, s.rightButton, s, editor.comfort());
  if (!p.right.held) p.rightCompletedShape = false;
}

bool pressBegins(const Editor& editor, const ButtonPress& press) {
  return !editor.comfort() || press.began;
}

bool leftButtonActs(const Editor& editor, WidgetCentre centre, HitZone zone, Repeat repeat) {
  const EditorState& s = editor.state;
  if (!pointerOver(s, centre, zone)) return false;
  if (!editor.comfort()) return true;
  const ButtonPress& press = editor.press.left;
  if (press.began) return true;
  if (repeat == Repeat::No || !press.held) return false;
  // The repeat belongs to the widget the press began on.
  if (!inHitZone(press.pressX, press.pressY, centre, zone)) return false;
  return repeatDue(editor, press.heldPasses);
}

}  // namespace vgasprite
