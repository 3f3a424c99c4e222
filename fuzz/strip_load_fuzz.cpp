// libFuzzer target: arbitrary bytes as a ".qba" file through check, paste and read-back.
#include <cstdio>
#include <cstdlib>

#include "strip_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = vgasprite::fuzz::checkStripLoad({data, size});
  if (!broken.empty()) {
    std::fprintf(stderr, "strip_load: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
