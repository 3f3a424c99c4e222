// The page's program: the folders in the browser's storage, the mode from the address and the
// language the page chose, then the editor until the tab is closed.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>

#include "web/web_host.h"

namespace {

// The page mounts its storage here before main runs (web/page.js).
constexpr const char* kStorage = "/vgasprite";

// clang-format off
EM_JS(int, addressAsksClassic, (), {
  return new URLSearchParams(location.search).has("classic") ? 1 : 0;
});
// web/page.js picks it from "?lang=" or the browser's language; without the page, the browser's.
EM_JS(int, pageSpeaksGerman, (), {
  var chosen = Module.vgaspriteLanguage || navigator.language || "";
  return /^de/i.test(chosen) ? 1 : 0;
});
// clang-format on

}  // namespace

int main() {
  const std::filesystem::path storage(kStorage);
  std::error_code ignored;
  std::filesystem::create_directories(storage / "sprites", ignored);
  std::filesystem::create_directories(storage / "state", ignored);
  // The recovery copy lives beside the sprites, in the same storage, not in the file list.
  setenv("XDG_STATE_HOME", (storage / "state").c_str(), 1);
  vgasprite::PageOptions options;
  options.comfort = addressAsksClassic() == 0;
  options.language =
      pageSpeaksGerman() == 1 ? vgasprite::Language::German : vgasprite::Language::English;
  options.spriteFolder = (storage / "sprites").string();
  vgasprite::runPage(options);
  return 0;
}
