// The list of ".qba" files in the info panel, read straight from the editor's folder.
#include "files/file_list.h"

#include <algorithm>
#include <system_error>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

constexpr int kListColumn = 60;
constexpr int kNamesPerColumn = 23;
constexpr int kColumnStep = 9;
constexpr int kLastColumn = 80;
// The list's heading at row 2, column 60, in colour 4.
constexpr Phrase kListHeading = Phrase{"Sprite files", "QBA-Dateien"};

bool isListedName(std::string_view name) {
  if (name.size() < 5) return false;  // at least one character before the dot
  const std::string_view extension = name.substr(name.size() - 4);
  return extension == ".qba" || extension == ".QBA";
}

}  // namespace

std::vector<std::string> listStripFiles(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // An unreadable folder lists nothing; an entry that cannot be examined is skipped.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    if (isListedName(name) && it->is_regular_file(typeError)) files.push_back(std::move(name));
  }
  std::sort(files.begin(), files.end());
  for (std::string& name : files) name.resize(name.size() - 4);
  return files;
}

std::string cp437FromFileName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    const auto decoded = decodeUtf8(name);
    if (!decoded) {
      out += '?';  // a byte that is not UTF-8 names no character
      name.remove_prefix(1);
      continue;
    }
    const auto byte = cp437FromCodePoint(decoded->codePoint);
    out += byte ? static_cast<char>(*byte) : '?';
    name.remove_prefix(decoded->length);
  }
  return out;
}

void showFileList(Editor& editor) {
  Canvas& canvas = editor.canvas;
  canvas.setTextColour(4);
  canvas.setCursor(2, kListColumn);
  canvas.printText(cp437FromUtf8(editor.say(kListHeading)), LineBreak::Yes);
  canvas.setTextColour(15);
  int count = 0;
  int columnOffset = 0;
  const std::filesystem::path folder = editor.fileFolder.empty() ? "." : editor.fileFolder;
  for (const std::string& name : listStripFiles(folder)) {
    ++count;
    if (count % (kNamesPerColumn + 1) == 0) {
      columnOffset += kColumnStep;
      count = 1;
    }
    const int column = kListColumn + columnOffset;
    if (column > kLastColumn) break;  // a fourth column would lie off the screen
    std::string shown = cp437FromFileName(name);
    shown.resize(std::min<std::size_t>(shown.size(), kLastColumn - column + 1));
    canvas.setCursor(count + 3, column);
    canvas.printText(shown, LineBreak::No);
    canvas.printText("", LineBreak::Yes);
  }
}

}  // namespace vgasprite
