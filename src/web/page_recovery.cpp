// The page's offer of kept frames and the info panel's notice of them.
#include "web/page_recovery.h"

#include <emscripten.h>

#include <memory>
#include <optional>

#include "platform/cp437.h"
#include "session/recovery.h"
#include "session/recovery_journal.h"
#include "session/recovery_store.h"

namespace vgasprite {

namespace {

// clang-format off
// The page's offer of the frames an earlier visit left unsaved (its buttons call back below).
EM_JS(void, offerRecoveredFrames, (const char* whenUtf8), {
  Module.vgaspriteOfferRecovered(UTF8ToString(whenUtf8));
});
// clang-format on

}  // namespace

std::vector<std::string> recoveryNoticeLines(Editor& editor) {
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  if (!store) return {};
  const std::optional<RecoveryNotice> notice = recoveryNotice(*store);
  if (!notice || notice->panelCp437.size() < 3) return {};
  const std::optional<RecoveredCopy> newest = recoveredCopy(*store, 1, error);
  if (!newest) return {};
  offerRecoveredFrames(localTimeText(newest->written).c_str());
  if (editor.comfort()) {
    // Comfort mode's panel offers the copy as the window's does (Enter opens it), in place of
    // classic mode's lines.
    editor.recoveryOffer = Editor::RecoveryOffer{
        newest->location, {newest->note.folder, newest->note.file}, localTimeText(newest->written)};
    return {};
  }
  std::vector<std::string> lines(notice->panelCp437.begin(), notice->panelCp437.begin() + 3);
  lines.push_back(cp437FromUtf8("Zur\u00fcckholen mit"));
  lines.push_back(cp437FromUtf8("\"Open them\" oben"));
  return lines;
}

}  // namespace vgasprite
