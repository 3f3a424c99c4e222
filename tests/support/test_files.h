// Files of the tests: an empty output folder for the running test, and a file read whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vgasprite::test {

// GROUP/TEST.NAME under the tests' output folder, emptied.
inline std::filesystem::path emptyTestFolder(const std::string& group, const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder = std::filesystem::path(VGASPRITE_TEST_OUTPUT_DIR) / group /
                                       (std::string(info->name()) + "." + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vgasprite::test
