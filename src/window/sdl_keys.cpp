// Key presses and text input to key strings.
#include "window/sdl_keys.h"

#include <string_view>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

std::string extended(unsigned char scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// The scan code of an extended key, 0 for none.
unsigned char scanCodeFor(SDL_Keycode sym) {
  // clang-format off
  switch (sym) {
    case SDLK_HOME: return 71;
    case SDLK_UP: return 72;
    case SDLK_PAGEUP: return 73;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_END: return 79;
    case SDLK_DOWN: return 80;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    default: break;
  }
  // clang-format on
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<unsigned char>(59 + (sym - SDLK_F1));
  return 0;
}

// With Num Lock off the keypad digits are the cursor block, as on the PC keyboard; with it on
// they type digits, which arrive as text.
unsigned char keypadScanCode(SDL_Keycode sym) {
  // clang-format off
  switch (sym) {
    case SDLK_KP_7: return 71;
    case SDLK_KP_8: return 72;
    case SDLK_KP_9: return 73;
    case SDLK_KP_4: return 75;
    case SDLK_KP_6: return 77;
    case SDLK_KP_1: return 79;
    case SDLK_KP_2: return 80;
    case SDLK_KP_3: return 81;
    case SDLK_KP_0: return 82;
    case SDLK_KP_PERIOD: return 83;
    default: return 0;
  }
  // clang-format on
}

KeyDownResult key(std::string k) { return {KeyDownAction::Key, std::move(k)}; }

}  // namespace

KeyDownResult translateKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  const Uint16 mod = event.keysym.mod;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2;
  if (enter && (mod & KMOD_ALT)) {
    // Held Alt+Enter would flip the window back and forth with every repeat.
    return event.repeat ? KeyDownResult{} : KeyDownResult{KeyDownAction::ToggleFullScreen, {}};
  }
  if (enter) return key("\r");
  // clang-format off
  switch (sym) {
    case SDLK_ESCAPE: return key("\x1b");
    case SDLK_BACKSPACE: return key("\b");
    case SDLK_TAB: return key("\t");
    default: break;
  }
  // clang-format on
  if (const unsigned char code = scanCodeFor(sym)) return key(extended(code));
  if (!(mod & KMOD_NUM)) {
    if (const unsigned char code = keypadScanCode(sym)) return key(extended(code));
  }
  return {};
}

std::vector<std::string> translateTextInput(const char* utf8) {
  std::vector<std::string> keys;
  std::string_view rest = utf8 ? std::string_view(utf8) : std::string_view();
  while (!rest.empty()) {
    const auto decoded = decodeUtf8(rest);
    if (!decoded) {  // not UTF-8: skip the byte
      rest.remove_prefix(1);
      continue;
    }
    rest.remove_prefix(decoded->length);
    const char32_t c = decoded->codePoint;
    if (c < 0x20 || c == 0x7F) continue;
    const auto code = cp437FromCodePoint(c);
    if (!code || *code == 0) continue;
    keys.emplace_back(1, static_cast<char>(*code));
  }
  return keys;
}

KeyDownAction queueKeys(const SDL_Event& event, std::deque<std::string>& queue) {
  if (event.type == SDL_KEYDOWN) {
    KeyDownResult result = translateKeyDown(event.key);
    if (result.action == KeyDownAction::Key) queue.push_back(std::move(result.key));
    return result.action;
  }
  if (event.type == SDL_TEXTINPUT) {
    for (std::string& key : translateTextInput(event.text.text)) queue.push_back(std::move(key));
    return KeyDownAction::Key;
  }
  return KeyDownAction::None;
}

}  // namespace vgasprite
