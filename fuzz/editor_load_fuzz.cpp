// libFuzzer target: arbitrary bytes as a ".qba" file loaded by the editor's Load command.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor_load.h"

namespace {

std::filesystem::path folder;
std::unique_ptr<vgasprite::fuzz::EditorLoadFixture> fixture;

void removeFolder() { std::filesystem::remove_all(folder); }

}  // namespace

// The file to load lives in a folder of its own; the file list the prompt shows is the current
// folder's, which stays as it is so that libFuzzer's relative corpus paths keep working.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/vgasprite-editor-load-XXXXXX";
  if (!mkdtemp(name)) {
    std::perror("editor_load: mkdtemp");
    std::abort();
  }
  folder = name;
  std::atexit(removeFolder);
  fixture = std::make_unique<vgasprite::fuzz::EditorLoadFixture>(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = fixture->check({data, size});
  if (!broken.empty()) {
    std::fprintf(stderr, "editor_load: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
