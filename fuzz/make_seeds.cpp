// fuzz_seeds DIR: writes the seed inputs of every fuzz target into DIR/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "seeds.h"

// Writes each seed byte for byte under its set's folder, replacing a file of the same name and
// leaving other files there; a wrong argument count returns 64, the first failed write 73.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_seeds DIR\n", stderr);
    return 64;
  }
  for (const auto& set : vgasprite::fuzz::allSeeds()) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / set.target;
    std::filesystem::create_directories(folder);
    for (const auto& seed : set.seeds) {
      std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                static_cast<std::streamsize>(seed.bytes.size()));
      // A file that could not be opened also ends here, because the write then leaves the stream
      // failed.
      if (!out) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (folder / seed.name).c_str());
        return 73;
      }
    }
  }
  return 0;
}
