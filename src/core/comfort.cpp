// The press bookkeeping of comfort mode and its once-per-press and key-like repeat rule.
#include "core/comfort.h"

#include <algorithm>
#include <cmath>

#include "core/editor.h"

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

}  // namespace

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
