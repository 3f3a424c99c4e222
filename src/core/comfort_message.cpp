// Posting comfort mode's messages, and the question asked before unsaved frames are dropped.
#include "core/comfort_message.h"

#include "core/editor.h"
#include "platform/cp437.h"

namespace vgasprite {

namespace {

// The quit question is built from three paragraphs: this one, the "again" phrase that matches how
// the user asked, and kGoOn.
constexpr Phrase kNotSaved{"The frames are not saved.", "Die Bilder sind nicht gespeichert."};
constexpr Phrase kAgainEsc{"Esc again quits.", "Noch einmal Esc beendet."};
constexpr Phrase kAgainQuit{"Quit again quits.", "Noch einmal Ende beendet."};
constexpr Phrase kAgainClose{"Closing again quits.", "Noch einmal Schlie\u00dfen beendet."};
constexpr Phrase kGoOn{"Any other key or click goes on.",
                       "Jede andere Taste oder ein Klick arbeitet weiter."};

}  // namespace

// Wraps after the conversion to CP437, where each character is one byte, so that sizes count
// columns. Runs of spaces collapse, and blank text gives no lines. The width must be at least 1,
// since the split loop shortens a word by that much each round.
std::vector<std::string> panelLines(std::string_view utf8, int width) {
  const std::string text = cp437FromUtf8(utf8);
  const auto columns = static_cast<std::size_t>(width);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string_view word = std::string_view(text).substr(at, end - at);
    at = end;
    // Only spaces were left at the end of the text.
    if (word.empty()) break;
    // The 1 is the joining space: at width 10, words of 4 and 5 fill a line exactly.
    if (!line.empty() && line.size() + 1 + word.size() <= columns) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // At width 10 a word of 25 gives two full lines, and its last 5 characters start a line that
    // later words may join.
    while (word.size() > columns) {
      lines.emplace_back(word.substr(0, columns));
      word.remove_prefix(columns);
    }
    line = std::string(word);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void postMessage(Editor& editor, std::vector<std::string> linesCp437, MessageKind kind) {
  PanelMessage& m = editor.message;
  m.linesCp437 = std::move(linesCp437);
  m.kind = kind;
  m.postedInPass = editor.passCount;
  // Any other message withdraws a pending quit question, so the next quit request asks again.
  if (kind != MessageKind::QuitQuestion) editor.quitAsked.reset();
}

void postMessageText(Editor& editor, const std::vector<std::string>& paragraphsUtf8,
                     MessageKind kind) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphsUtf8)
    for (std::string& line : panelLines(paragraph)) lines.push_back(std::move(line));
  postMessage(editor, std::move(lines), kind);
}

bool quitNow(Editor& editor, QuitRequest request) {
  if (!editor.comfort() || !editor.framesDifferFromStored()) return true;
  // Only the same kind of request confirms: Esc followed by closing the window asks anew, with the
  // closing text.
  if (editor.quitAsked == request) return true;
  const Phrase again = request == QuitRequest::EscKey      ? kAgainEsc
                       : request == QuitRequest::QuitEntry ? kAgainQuit
                                                           : kAgainClose;
  postMessageText(editor,
                  {std::string(editor.say(kNotSaved)), std::string(editor.say(again)),
                   std::string(editor.say(kGoOn))},
                  MessageKind::QuitQuestion);
  editor.quitAsked = request;
  return false;
}

}  // namespace vgasprite
