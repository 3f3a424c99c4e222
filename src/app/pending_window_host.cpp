// Placeholder until the window host lands; removed with it.
#include <cstdio>

#include "app/sdl_host.h"

namespace vgasprite {
int runWindow(const WindowOptions&) {
  std::fputs("vgasprite: the window host is not built yet\n", stderr);
  return 70;
}
}  // namespace vgasprite
