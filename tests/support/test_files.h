// Files of the tests: folders of their own, files read and written whole, a scope that runs in
// another folder, and the program under test run with its output captured.
// Header-only on the standard library and POSIX, so that the tests of every level may use it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vgasprite::test {

// GROUP/SUITE.TEST (with NAME: GROUP/SUITE.TEST.NAME) under the tests' output folder: a folder
// of the running test's own, as ctest runs the tests side by side. Left as it is.
inline std::filesystem::path testFolder(const std::string& group, const std::string& name = "") {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
  if (!name.empty()) leaf += "." + name;
  return std::filesystem::path(VGASPRITE_TEST_OUTPUT_DIR) / group / leaf;
}

// The test's folder as testFolder names it, emptied.
inline std::filesystem::path emptyTestFolder(const std::string& group,
                                             const std::string& name = "") {
  const std::filesystem::path folder = testFolder(group, name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The names in a folder, sorted.
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The line of a state file (the script host's `state`) that names `name`: "NAME VALUE", or NAME
// alone when the value is empty; "(no NAME)" when there is none.
inline std::string stateLine(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + " ", 0) == 0 || line == name) return line;
  return "(no " + name + ")";
}

// The kind of file at the path itself, links not followed (S_IFREG, S_IFLNK, ...); 0 when
// there is none.
inline mode_t kindOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

// Fails the test for every temporary file of a safe write (".vgasprite-*") left in the folder
// or below it.
inline void expectNoTemporaryLeft(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().rfind(".vgasprite-", 0), 0u)
        << "a temporary file was left behind: " << entry.path();
}

// A fresh folder under the system's temporary folder, "vgasprite-PURPOSE-XXXXXX", removed with
// everything in it at the end, folders a case made unreadable or read-only too.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("vgasprite-" + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code code;
    std::filesystem::permissions(path_, std::filesystem::perms::all, code);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, code))
      if (entry.is_directory(code))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all, code);
    std::filesystem::remove_all(path_, code);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::vector<std::string> names() const { return fileNames(path_); }

 private:
  std::filesystem::path path_;
};

// A file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::vector<std::uint8_t> readWholeFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Creates or replaces the file with exactly these bytes.
inline void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeWholeFile(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
  writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Sets an environment variable (or, with no value, removes it) for the life of the object and
// puts the old value back at its end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// For its life the process works in `folder`, and with `state` its recovery copies go there
// (XDG_STATE_HOME); both come back as they were at its end. For the script host run in process.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder,
                    const std::optional<std::filesystem::path>& state = std::nullopt)
      : before_(std::filesystem::current_path()) {
    if (state) state_.emplace("XDG_STATE_HOME", state->string());
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code code;
    std::filesystem::current_path(before_, code);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
  std::optional<ScopedEnv> state_;
};

// The text as one word of a shell command line.
inline std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out, err;
};

// How runProgram runs it, e.g. ProgramOptions().in(folder).stateIn(folder / "state").
struct ProgramOptions {
  std::filesystem::path folder;                // where it runs; empty: here
  std::optional<std::filesystem::path> state;  // its XDG_STATE_HOME; none: the test's own
  std::filesystem::path input = "/dev/null";   // its standard input
  int timeoutSeconds = 0;                      // ended after this long; 0: no limit
  bool errorsIntoOutput = false;               // standard error into `out`, in the order written
  std::string shellFirst;                      // run first in the same shell, e.g. "ulimit -f 4; "
  std::string outputTo;        // standard output's redirection, e.g. ">/dev/full"; "": captured
  bool noStateFolder = false;  // neither HOME nor XDG_STATE_HOME set

  ProgramOptions& in(const std::filesystem::path& where) {
    folder = where;
    return *this;
  }
  ProgramOptions& stateIn(const std::filesystem::path& where) {
    state = where;
    return *this;
  }
  ProgramOptions& inputFrom(const std::filesystem::path& file) {
    input = file;
    return *this;
  }
  ProgramOptions& endedAfter(int seconds) {
    timeoutSeconds = seconds;
    return *this;
  }
  ProgramOptions& errorsInOutput() {
    errorsIntoOutput = true;
    return *this;
  }
};

// Runs the program under test (VGASPRITE_BINARY) with `arguments` as a shell reads them (paths
// quoted by the caller), without a display: export, import and the script host never need a
// window. Its output is captured in a temporary folder of its own.
inline ProgramRun runProgram(const std::string& arguments, const ProgramOptions& options = {}) {
  const char* binary = std::getenv("VGASPRITE_BINARY");
  if (binary == nullptr) {
    ADD_FAILURE() << "VGASPRITE_BINARY names the program under test";
    return {};
  }
  const TemporaryFolder capture("run");
  std::string command = options.shellFirst;
  if (!options.folder.empty()) command += "cd " + shellQuoted(options.folder.string()) + " && ";
  command += "env -u DISPLAY -u WAYLAND_DISPLAY ";
  if (options.noStateFolder) command += "-u HOME -u XDG_STATE_HOME ";
  command += "SDL_VIDEODRIVER=none ";
  if (!options.noStateFolder && options.state) {
    command += "XDG_STATE_HOME=" + shellQuoted(options.state->string()) + " ";
  }
  if (options.timeoutSeconds > 0)
    command += "timeout " + std::to_string(options.timeoutSeconds) + " ";
  command += shellQuoted(binary) + " " + arguments;
  command += " <" + shellQuoted(options.input.string());
  command += options.outputTo.empty() ? " >" + shellQuoted((capture / "out").string())
                                      : " " + options.outputTo;
  command += options.errorsIntoOutput ? " 2>&1" : " 2>" + shellQuoted((capture / "err").string());
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(capture / "out"),
          readWholeFile(capture / "err")};
}

}  // namespace vgasprite::test
