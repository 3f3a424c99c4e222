// Comfort mode's messages in the info panel (a failed open or save, a refused range slot, the
// quit question, the recovery offer): shown until the user's next key or click, so that the
// editor never waits and no input is lost. Also the question before unsaved frames are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"

namespace vgasprite {

struct Editor;

// The panel's message area: text rows 17..26, columns 60..79.
inline constexpr int kMessageFirstRow = 17, kMessageLastRow = 26;
inline constexpr int kMessageColumn = 60, kMessageColumns = 20;

// What brought the message: the quit question and the recovery offer wait for their answer.
enum class MessageKind { Note, QuitQuestion, RecoveryOffer };

struct PanelMessage {
  std::vector<std::string> linesCp437;  // empty: no message
  MessageKind kind = MessageKind::Note;
  // The pass it was posted in: that pass's own key or click does not take it away.
  std::uint64_t postedInPass = 0;
  bool drawn = false;  // on the screen now (the area is cleared when it goes)
  bool operator==(const PanelMessage&) const = default;
};

// The three ways of asking to end; the same one again ends.
enum class QuitRequest { EscKey, QuitEntry, CloseButton };

// UTF-8 text cut into panel lines at blanks, as code page 437; a word longer than a line is cut.
std::vector<std::string> panelLines(std::string_view utf8, int width = kMessageColumns);

// Shows the lines (code page 437) from the next message step on, until the next key or click.
void postMessage(Editor& editor, std::vector<std::string> linesCp437,
                 MessageKind kind = MessageKind::Note);
// The same for UTF-8 paragraphs, each starting on a line of its own.
void postMessageText(Editor& editor, const std::vector<std::string>& paragraphsUtf8,
                     MessageKind kind = MessageKind::Note);

// Whether the program ends now: always in classic mode and when every frame is saved; else the
// same request a second time in a row. Otherwise asks, and the next other action forgets it.
bool quitNow(Editor& editor, QuitRequest request);

}  // namespace vgasprite
