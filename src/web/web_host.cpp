// The page's host over emscripten's HTML5 interface: events from the browser, the canvas shown
// through putImageData at whole-number scale (the page's CSS), passes paced by the browser's
// timers, and the storage kept in step with the files the editor writes.
#include "web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "files/strip_file.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/paced_host.h"
#include "session/loop.h"
#include "session/recovery.h"
#include "session/recovery_journal.h"
#include "session/recovery_store.h"
#include "web/page_exchange.h"
#include "web/page_recovery.h"
#include "web/page_screen.h"
#include "web/web_input.h"

namespace vgasprite {

// clang-format off
// Gives the main thread back to the browser for at most `ms`, or until wakePage() is called.
EM_ASYNC_JS(void, sleepOnPage, (double ms), {
  await new Promise(resolve => {
    const timer = setTimeout(resolve, ms);
    Module.vgaspriteWake = () => { clearTimeout(timer); resolve(); };
  });
  Module.vgaspriteWake = null;
});

EM_JS(void, wakePage, (), {
  if (Module.vgaspriteWake) Module.vgaspriteWake();
});

// The pointer's place on the canvas element as fractions of its size.
EM_JS(void, elementPoint, (double clientX, double clientY, double* out), {
  const r = Module.canvas.getBoundingClientRect();
  HEAPF64[out >> 3] = r.width > 0 ? (clientX - r.left) / r.width : 0;
  HEAPF64[(out >> 3) + 1] = r.height > 0 ? (clientY - r.top) / r.height : 0;
});

EM_JS(void, toggleFullScreen, (), { Module.vgaspriteToggleFullScreen(); });

EM_JS(void, ringPageBell, (), { Module.vgaspriteBeep(); });

EM_JS(void, editorHasEnded, (int status), { Module.vgaspriteEnded(status); });

EM_JS(void, showTitle, (const char* titleUtf8), { document.title = UTF8ToString(titleUtf8); });
// The offer above the picture goes once the editor has opened the copy itself.
EM_JS(void, recoveryOfferTaken, (), {
  if (Module.vgaspriteOfferTaken) Module.vgaspriteOfferTaken();
});
// clang-format on

namespace {

constexpr double kRefreshPeriod = 1.0 / 60.0;

// The page's answer to the offer of kept frames, noted by the editor's own wait: a call from the
// page comes while the editor sleeps, and nothing that writes a file runs inside it.
bool recoveryAnswered = false;

void takePageRequests() {
  if (!recoveryAnswered) return;
  recoveryAnswered = false;
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  if (store) store->noteSave(wallTimeNow());
}

class PageHost final : public Host {
 public:
  explicit PageHost(bool undoKeys) : pacing_(kDefaultPassesPerSecond), undoKeys_(undoKeys) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &PageHost::onKey);
    emscripten_set_mousedown_callback("#screen", this, true, &PageHost::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                    &PageHost::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                      &PageHost::onMouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &PageHost::onBlur);
  }
  ~PageHost() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousedown_callback("#screen", nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  }

  void attachCanvas(const Canvas& canvas) override { canvas_ = &canvas; }

  std::int16_t mouseReset() override { return pacing_.mouseReset(canvasWidth(), canvasHeight()); }
  MouseStatus mouseStatus() override {
    return pacing_.mouseStatus(
        canvasPixelAt(pacing_.pointer().placeToReport(), canvasWidth(), canvasHeight()));
  }
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    pacing_.mouseSetRange(x1, y1, x2, y2);
  }
  std::string readKey() override { return pacing_.readKey(); }
  void beep() override {
    pacing_.beeped();
    ringPageBell();
  }

  // The pass's input: what the browser delivered while the page slept up to the pass's beat.
  PassInput takeInput() override {
    pacing_.startPassWait(now(), pendingOpen_.has_value());
    sleepUntilWaitEnds();
    PassInput input = pacing_.passInput(
        [this](PointerPlace at) { return canvasPixelAt(at, canvasWidth(), canvasHeight()); });
    input.alt = altHeld_;  // Alt with the left button picks a colour
    return input;
  }
  void present() override {
    pacing_.editorDrew();
    look(now());
  }
  void waitForKey() override {
    present();
    pacing_.startKeyWait(std::numeric_limits<double>::infinity());
    sleepUntilWaitEnds();
  }
  void waitSecondsOrKey(double seconds) override {
    present();
    pacing_.startKeyWait(now() + std::max(0.0, seconds));
    sleepUntilWaitEnds();
  }

  bool skipsIdlePasses() const override { return true; }
  void passChangedNothing() override { pacing_.passChangedNothing(); }

  // Ctrl+E, Ctrl+C and Ctrl+V: the page downloads the files and keeps the system clipboard.
  FileResult exportSprite(const SpriteExport& sprite) override {
    downloadExport(sprite);
    return {};
  }
  void frameCopied(const FramePixels& pixels) override { putFrameOnClipboard(pixels); }
  std::optional<FramePixels> takePastedFrame() override {
    return std::exchange(pasted_, std::nullopt);
  }

  // The page has read the system clipboard for a Ctrl+V: its frame, if it held one, then the key.
  void pasted(const std::uint8_t* pixels) {
    if (pixels != nullptr) pasted_ = FramePixels(pixels, pixels + kFrameSize * kFrameSize);
    pacing_.keyQueue().push_back(kPasteFrameKey);
    pageInput(/*showAtOnce=*/true);
  }

  // A sprite the page put into the folder (dropped or picked): opened at the next pass.
  void openSprite(std::string nameUtf8) {
    pendingOpen_ = std::move(nameUtf8);
    eventArrived();
  }

  // A sprite the page put into the folder: the editor opens it as Load would, between passes.
  std::optional<std::filesystem::path> takeDroppedFile() override {
    if (!pendingOpen_) return std::nullopt;
    std::filesystem::path path = std::filesystem::current_path() / (*pendingOpen_ + ".qba");
    pendingOpen_.reset();
    return path;
  }

  void showFileName(const std::filesystem::path& path) override {
    titleName_ = path.filename().string();
    showMarkedTitle();
  }
  // The tab's title as the window's: "*ship.qba (recovered copy) - vgasprite".
  void markTitle(bool unsaved, std::string_view recoveredNoteUtf8) override {
    titleUnsaved_ = unsaved;
    // A recovered copy opened from the editor (Enter on the panel's offer) answers the page's.
    if (!recoveredNoteUtf8.empty() && titleNote_.empty()) recoveryOfferTaken();
    titleNote_ = recoveredNoteUtf8;
    showMarkedTitle();
  }

  void editorEnded(int status) override {
    showCanvas();
    editorHasEnded(status);
  }

  // Another tab edits now: this editor takes no more input (and lets go of held buttons).
  void holdInput() {
    held_ = true;
    pacing_.pointer().releaseAll();
    eventArrived();
  }

  // A request of the page, to be taken by the editor's wait.
  void wake() { wakePage(); }

 private:
  static double now() { return emscripten_get_now() / 1000.0; }

  // The page's events come in while it sleeps, through the callbacks below: the page sleeps,
  // and shows the pictures the editor drew meanwhile, while the pacing says the wait goes on.
  void sleepUntilWaitEnds() {
    for (;;) {
      const double time = now();
      if (pacing_.waitEnds(time)) break;
      look(time);
      const std::optional<double> sleep = pacing_.sleepFor(time, nextPresentCheckAt_);
      if (!sleep) break;
      sleepOnPage(*sleep * 1000.0);
      takePageRequests();
    }
    pacing_.endWait();
  }

  // At most one picture a refresh period, counted from the last one shown (as the window's): a
  // look that finds nothing new leaves the next look due after the next pass.
  void look(double time) {
    if (pacing_.lookDue(time, nextPresentCheckAt_) && showCanvas())
      nextPresentCheckAt_ = time + kRefreshPeriod;
  }

  int canvasWidth() const { return canvas_ ? canvas_->width() : 640; }
  int canvasHeight() const { return canvas_ ? canvas_->height() : 480; }

  // Shows the canvas where it differs from what is shown, whole when the pacing asks for it.
  // Whether anything was shown.
  bool showCanvas() {
    if (!canvas_ || !screen_.show(*canvas_, pacing_.presentForced())) return false;
    pacing_.clearForcePresent();
    return true;
  }

  // An event for the editor: counted, and it ends a rest at once.
  void eventArrived() {
    pacing_.eventCame();
    if (pacing_.resting()) wakePage();
  }

  // Pointer or key input: it runs a pass waiting for its beat at once, as the window's does,
  // and a press, a release or a key is shown as soon as that pass has drawn it, not at the
  // next beat of the looks (the browser shows the canvas at its next frame either way).
  void pageInput(bool showAtOnce) {
    pacing_.inputCame();
    if (showAtOnce) nextPresentCheckAt_ = 0;
    eventArrived();
    wakePage();
  }

  static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void* data) {
    auto& host = *static_cast<PageHost*>(data);
    if (host.held_) return false;
    BrowserKey key;
    key.key = event->key;
    key.ctrl = event->ctrlKey;
    key.shift = event->shiftKey;
    key.alt = event->altKey;
    key.meta = event->metaKey;
    key.repeat = event->repeat;
    const BrowserKeyResult result = translateBrowserKey(key, host.undoKeys_);
    if (result.action == BrowserKeyAction::ToggleFullScreen) toggleFullScreen();
    if (result.action == BrowserKeyAction::Key && result.key == kPasteFrameKey) {
      // The key follows once the page has looked at the system clipboard.
      readFrameFromClipboard();
      return result.takeFromPage;
    }
    if (result.action == BrowserKeyAction::Key) {
      host.pacing_.keyQueue().push_back(result.key);
      host.pageInput(/*showAtOnce=*/true);  // a wait for a key ends at once too
    }
    return result.takeFromPage;
  }

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto& host = *static_cast<PageHost*>(data);
    if (host.held_) return false;
    double at[2] = {0, 0};
    elementPoint(static_cast<double>(event->clientX), static_cast<double>(event->clientY), at);
    const ElementPoint point{at[0], at[1]};
    const std::optional<PointerButton> button = pageButton(event->button);
    host.altHeld_ = event->altKey;
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        host.pacing_.pointer().moved(point);
        host.pageInput(/*showAtOnce=*/false);
        return false;
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (!button) {
          host.eventArrived();
          return false;
        }
        host.pacing_.pointer().pressed(*button, point);
        host.pageInput(/*showAtOnce=*/true);
        return true;  // no text selection or drag of the picture
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!button) {
          host.eventArrived();
          return false;
        }
        host.pacing_.pointer().released(*button);
        host.pageInput(/*showAtOnce=*/true);
        return false;
      default:
        host.eventArrived();
        return false;
    }
  }

  static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* data) {
    auto& host = *static_cast<PageHost*>(data);
    host.pacing_.pointer().releaseAll();
    host.eventArrived();
    return false;
  }

  void showMarkedTitle() {
    std::string title = titleName_;
    if (!title.empty() && !titleNote_.empty()) title += " (" + titleNote_ + ")";
    title = (titleUnsaved_ ? "*" : "") + (title.empty() ? "" : title + " - ") + "vgasprite";
    showTitle(title.c_str());
  }

  PassPacing pacing_;
  const Canvas* canvas_ = nullptr;
  bool undoKeys_;
  bool altHeld_ = false;               // as the latest pointer event had it
  std::optional<FramePixels> pasted_;  // read from the system clipboard for the next Ctrl+V
  std::string titleName_, titleNote_;
  bool titleUnsaved_ = false;
  bool held_ = false;
  double nextPresentCheckAt_ = 0;
  std::optional<std::string> pendingOpen_;
  PageScreen screen_;
};

// The host and the editor running now, for the page's calls below (a file dropped or picked,
// the frames for a download, the tab taken over by another).
PageHost* pageHost = nullptr;
const Editor* pageEditor = nullptr;
bool inputHeld = false;

// clang-format off
EM_ASYNC_JS(void, waitForRestart, (), {
  await new Promise(resolve => { Module.vgaspriteRestart = resolve; });
  Module.vgaspriteRestart = null;
});

// clang-format on

}  // namespace

void runPage(const PageOptions& options) {
  std::error_code ignored;
  std::filesystem::current_path(options.spriteFolder, ignored);
  bool firstEditor = true;
  for (;;) {
    PageHost host(options.comfort);
    if (inputHeld) host.holdInput();
    Editor editor(host);
    setEditorMode(editor, options.comfort ? EditorMode::Comfort : EditorMode::Classic);
    editor.settings.language = options.language;
    if (firstEditor) editor.startupNotice = recoveryNoticeLines(editor);
    firstEditor = false;
    pageHost = &host;
    pageEditor = &editor;
    runEditor(editor);
    pageHost = nullptr;
    pageEditor = nullptr;
    takePageRequests();
    waitForRestart();
    takePageRequests();
  }
}

}  // namespace vgasprite

extern "C" {

// The page put NAME.qba into the sprite folder (a dropped or picked file): open it.
EMSCRIPTEN_KEEPALIVE void vgasprite_open(const char* nameUtf8) {
  if (vgasprite::pageHost && nameUtf8) vgasprite::pageHost->openSprite(nameUtf8);
}

// The page has read the system clipboard for Ctrl+V: 900 colour indices, row by row, or null
// when it held no frame (the editor's own copy is pasted then).
EMSCRIPTEN_KEEPALIVE void vgasprite_pasted(const std::uint8_t* pixels) {
  if (vgasprite::pageHost) vgasprite::pageHost->pasted(pixels);
}

// The user has answered the offer (opened or dismissed it): not offered again until frames are
// left unsaved anew. Noted by the editor's next wait, which this call ends.
EMSCRIPTEN_KEEPALIVE void vgasprite_recovery_answered() {
  vgasprite::recoveryAnswered = true;
  if (vgasprite::pageHost) vgasprite::pageHost->wake();
}

// 1 when the running editor holds frames that were never saved, else 0.
EMSCRIPTEN_KEEPALIVE int vgasprite_frames_unsaved() {
  return vgasprite::pageEditor && vgasprite::framesNeedRecovery(*vgasprite::pageEditor) ? 1 : 0;
}

// The running editor's frames into out as Save would write them: their size, or -1 when no
// editor runs or they do not fit.
EMSCRIPTEN_KEEPALIVE int vgasprite_editor_frames(std::uint8_t* out, int capacity) {
  using namespace vgasprite;
  if (!pageEditor) return -1;
  const std::span<const std::uint8_t> buffer(pageEditor->state.stripBuffer);
  const std::vector<std::uint8_t> bytes = stripFileFromFrames(
      pageEditor->frames, buffer.subspan(kStripImageBytes, kStripPayloadBytes - kStripImageBytes));
  if (bytes.size() > static_cast<std::size_t>(capacity)) return -1;
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

// Another tab has taken the editor over: this one takes no more input, now or after a restart.
EMSCRIPTEN_KEEPALIVE void vgasprite_hold_input() {
  vgasprite::inputHeld = true;
  if (vgasprite::pageHost) vgasprite::pageHost->holdInput();
}
}
