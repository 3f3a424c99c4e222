// Placeholder until the script host lands; removed with it.
#include <cstdio>

#include "app/script_host.h"

namespace vgasprite {
int runScript(const std::string&) {
  std::fputs("vgasprite: the script host is not built yet\n", stderr);
  return 70;
}
}  // namespace vgasprite
