// Turns SDL keyboard events into the editor's key strings. Printable characters come only from
// text input, so the user's keyboard layout decides what a key types; control and extended keys
// come only from key presses. A press produces both events, in that order, so taking each kind
// from one source keeps the keys in the order pressed.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

namespace vgasprite {

enum class KeyDownAction { None, Key, ToggleFullScreen };

struct [[nodiscard]] KeyDownResult {
  KeyDownAction action = KeyDownAction::None;
  std::string key;  // for KeyDownAction::Key
  bool operator==(const KeyDownResult&) const = default;
};

// Esc, Enter (also on the keypad), Backspace, Tab, and the extended keys as character 0 and the
// PC scan code; Alt+Enter toggles full screen. Keys that type a character give None: their
// character follows as text input.
KeyDownResult translateKeyDown(const SDL_KeyboardEvent& event);

// The characters of one text input event, one code page 437 key each. Characters the code page
// lacks, and control characters, are dropped.
std::vector<std::string> translateTextInput(const char* utf8);

// Adds the keys of one SDL event to the queue, in order; other events add nothing. Returns
// ToggleFullScreen when the event asks for it, which adds no key.
KeyDownAction queueKeys(const SDL_Event& event, std::deque<std::string>& queue);

}  // namespace vgasprite
