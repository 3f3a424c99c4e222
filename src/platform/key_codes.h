// The keys of the keyboard queue as every host produces them and the editor reads them: one
// code page 437 character, or character 0 followed by the scan code for an extended key.
#pragma once

#include <string>

namespace vgasprite {

inline constexpr unsigned char kBackspaceCode = 8;
inline constexpr unsigned char kTabCode = 9;
inline constexpr unsigned char kEnterCode = 13;
inline constexpr unsigned char kEscCode = 27;
inline constexpr unsigned char kSpaceCode = 32;
// Comfort mode's undo and redo: the control characters of Ctrl+Z and Ctrl+Y. Ctrl+Shift+Z gives
// the redo code too. Classic mode has no command for them.
inline constexpr unsigned char kUndoCode = 26;
inline constexpr unsigned char kRedoCode = 25;
// Comfort mode's quick save, frame copy and paste and export: Ctrl+S, Ctrl+C, Ctrl+V, Ctrl+E.
// Ctrl+Shift+S (save under a new name) has no control character: it is character 0 and the
// scan code of S, as the PC keyboard gives Alt+S.
inline constexpr unsigned char kQuickSaveCode = 19;
inline constexpr unsigned char kCopyFrameCode = 3;
inline constexpr unsigned char kPasteFrameCode = 22;
inline constexpr unsigned char kExportCode = 5;
inline constexpr unsigned char kSaveAsScan = 31;

// Scan codes of the extended keys: the cursor block and F1..F10 (consecutive).
inline constexpr unsigned char kF1Scan = 59;
inline constexpr unsigned char kF10Scan = 68;
inline constexpr unsigned char kHomeScan = 71;
inline constexpr unsigned char kUpScan = 72;
inline constexpr unsigned char kPageUpScan = 73;
inline constexpr unsigned char kLeftScan = 75;
inline constexpr unsigned char kRightScan = 77;
inline constexpr unsigned char kEndScan = 79;
inline constexpr unsigned char kDownScan = 80;
inline constexpr unsigned char kPageDownScan = 81;
inline constexpr unsigned char kInsertScan = 82;
inline constexpr unsigned char kDeleteScan = 83;

// The key string of a plain character and of an extended key.
inline std::string plainKey(unsigned char code) { return std::string(1, static_cast<char>(code)); }
inline std::string extendedKey(unsigned char scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

inline const std::string kEscKey = plainKey(kEscCode);
inline const std::string kEnterKey = plainKey(kEnterCode);
inline const std::string kBackspaceKey = plainKey(kBackspaceCode);
inline const std::string kTabKey = plainKey(kTabCode);
inline const std::string kRightArrowKey = extendedKey(kRightScan);
inline const std::string kLeftArrowKey = extendedKey(kLeftScan);
inline const std::string kDownArrowKey = extendedKey(kDownScan);
inline const std::string kUpArrowKey = extendedKey(kUpScan);
inline const std::string kUndoKey = plainKey(kUndoCode);
inline const std::string kRedoKey = plainKey(kRedoCode);
inline const std::string kQuickSaveKey = plainKey(kQuickSaveCode);
inline const std::string kSaveAsKey = extendedKey(kSaveAsScan);
inline const std::string kCopyFrameKey = plainKey(kCopyFrameCode);
inline const std::string kPasteFrameKey = plainKey(kPasteFrameCode);
inline const std::string kExportKey = plainKey(kExportCode);

}  // namespace vgasprite
