// libFuzzer target: arbitrary text as a script for the script host, parsed but never run.
#include <cstdio>
#include <cstdlib>

#include "script_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = vgasprite::fuzz::checkScriptParse({data, size});
  if (!broken.empty()) {
    std::fprintf(stderr, "script_parse: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
