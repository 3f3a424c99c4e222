// Key presses and text input to key strings.
#include "window/sdl_keys.h"

#include <string_view>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace vgasprite {

namespace {

// The scan code of an extended key, 0 for none.
unsigned char scanCodeFor(SDL_Keycode sym) {
  // clang-format off
  switch (sym) {
    case SDLK_HOME: return kHomeScan;
    case SDLK_UP: return kUpScan;
    case SDLK_PAGEUP: return kPageUpScan;
    case SDLK_LEFT: return kLeftScan;
    case SDLK_RIGHT: return kRightScan;
    case SDLK_END: return kEndScan;
    case SDLK_DOWN: return kDownScan;
    case SDLK_PAGEDOWN: return kPageDownScan;
    case SDLK_INSERT: return kInsertScan;
    case SDLK_DELETE: return kDeleteScan;
    default: break;
  }
  // clang-format on
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return static_cast<unsigned char>(kF1Scan + (sym - SDLK_F1));
  return 0;
}

// With Num Lock off the keypad digits are the cursor block, as on the PC keyboard; with it on
// they type digits, which arrive as text.
unsigned char keypadScanCode(SDL_Keycode sym) {
  // clang-format off
  switch (sym) {
    case SDLK_KP_7: return kHomeScan;
    case SDLK_KP_8: return kUpScan;
    case SDLK_KP_9: return kPageUpScan;
    case SDLK_KP_4: return kLeftScan;
    case SDLK_KP_6: return kRightScan;
    case SDLK_KP_1: return kEndScan;
    case SDLK_KP_2: return kDownScan;
    case SDLK_KP_3: return kPageDownScan;
    case SDLK_KP_0: return kInsertScan;
    case SDLK_KP_PERIOD: return kDeleteScan;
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
  if (enter) return key(kEnterKey);
  // Comfort mode's undo and redo. The letters with Ctrl give no text input of their own.
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    if (sym == SDLK_z) return key((mod & KMOD_SHIFT) ? kRedoKey : kUndoKey);
    if (sym == SDLK_y) return key(kRedoKey);
    // Quick save, save as, frame copy and paste, export (classic mode has no command for them).
    if (sym == SDLK_s) return key((mod & KMOD_SHIFT) ? kSaveAsKey : kQuickSaveKey);
    if (sym == SDLK_c) return key(kCopyFrameKey);
    if (sym == SDLK_v) return key(kPasteFrameKey);
    if (sym == SDLK_e) return key(kExportKey);
  }
  // clang-format off
  switch (sym) {
    case SDLK_ESCAPE: return key(kEscKey);
    case SDLK_BACKSPACE: return key(kBackspaceKey);
    case SDLK_TAB: return key(kTabKey);
    default: break;
  }
  // clang-format on
  if (const unsigned char code = scanCodeFor(sym)) return key(extendedKey(code));
  if (!(mod & KMOD_NUM)) {
    if (const unsigned char code = keypadScanCode(sym)) return key(extendedKey(code));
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
    const auto code = cp437FromTypedCharacter(decoded->codePoint);
    if (code) keys.emplace_back(1, static_cast<char>(*code));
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
