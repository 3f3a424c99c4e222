// The page's host: the editor in a browser tab, on a canvas element, with the page's pointer,
// keyboard, clock and Web Audio bell. The core's loops block; the host keeps the tab alive by
// giving the browser its main thread back in every wait (Asyncify), so nothing spins.
#pragma once

#include <string>

#include "core/language.h"

namespace vgasprite {

struct PageOptions {
  bool comfort = true;       // the page's default; "?classic" asks for classic mode
  std::string spriteFolder;  // Load and Save work here (kept in the browser's storage)
  // Comfort mode's texts, in the language the page chose.
  Language language = Language::English;
};

// Runs editors one after the other: when one ends (Esc, "Ende"), the page offers a new start.
// Never returns while the page is open.
void runPage(const PageOptions& options);

}  // namespace vgasprite
