// libFuzzer target: arbitrary bytes as the PNG strip of an import.
#include <cstdio>
#include <cstdlib>

#include "png_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = vgasprite::fuzz::checkPngImport({data, size});
  if (!broken.empty()) {
    std::fprintf(stderr, "png_import: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
