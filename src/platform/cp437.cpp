// UTF-8 and code page 437 conversion over the shared code page table.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437_table.h"

namespace vgasprite {

namespace {

// Unicode to byte, sorted by code point, built once from the byte-to-Unicode table.
const std::array<std::pair<char32_t, unsigned char>, 256>& reverseTable() {
  static const auto table = [] {
    std::array<std::pair<char32_t, unsigned char>, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {kCp437ToUnicode[b], static_cast<unsigned char>(b)};
    // Pairs sort by code point first and byte second, so if two bytes shared a character, the
    // lower byte would come first and be the one found.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// Writes the shortest form for the code point's size: U+00E4 becomes C3 A4, and U+2588 becomes E2
// 96 88. The value is not checked here.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<unsigned char> cp437FromCodePoint(char32_t codePoint) {
  // Control characters keep their byte (Esc is 27, Enter 13), as the keyboard gives them.
  if (codePoint < 0x20 || codePoint == 0x7F) return static_cast<unsigned char>(codePoint);
  const auto& table = reverseTable();
  // Byte 0 is the smallest second value, so the search stops at the first entry for this code
  // point, or at the next larger one if there is none. That is why equality is tested afterwards.
  const auto it =
      std::lower_bound(table.begin(), table.end(), std::pair{codePoint, (unsigned char)0});
  if (it != table.end() && it->first == codePoint) return it->second;
  return std::nullopt;
}

std::optional<unsigned char> cp437FromTypedCharacter(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return std::nullopt;
  const auto code = cp437FromCodePoint(codePoint);
  // Control characters have already been turned away, so a 0 here can only come from the table.
  if (!code || *code == 0) return std::nullopt;
  return code;
}

std::optional<DecodedChar> decodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t c;
  if (b0 < 0x80) return DecodedChar{b0, 1};
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    c = b0 & 0x07;
  } else {
    // A continuation byte (80..BF) or F8 and above cannot start a sequence.
    return std::nullopt;
  }
  // A sequence cut off at the end of the text is refused before the loop could read past it.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    c = (c << 6) | (b & 0x3F);
  }
  // Indexed by sequence length; single bytes have returned already. The minimum refuses overlong
  // forms, such as C0 80 for 0, and the other tests refuse surrogates and values beyond Unicode's
  // end.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return DecodedChar{c, length};
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decodeUtf8(text);
    if (!decoded) return false;
    // The decoded length is at least 1, so the loop ends; empty text counts as valid.
    text.remove_prefix(decoded->length);
  }
  return true;
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  // Every output byte uses up at least one input byte, so this capacity is enough.
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto decoded = decodeUtf8(utf8);
    if (!decoded) {
      out += '?';
      // Only one byte is skipped, so decoding can resume at the next good character. A cut-off E2
      // 82 therefore gives two question marks.
      utf8.remove_prefix(1);
      continue;
    }
    const auto byte = cp437FromCodePoint(decoded->codePoint);
    out += byte ? static_cast<char>(*byte) : '?';
    utf8.remove_prefix(decoded->length);
  }
  return out;
}

std::string utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char ch : cp437) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would index
    // before the table. Keeping control bytes unchanged matches cp437FromCodePoint, so they
    // survive a round trip.
    const auto b = static_cast<unsigned char>(ch);
    // Bytes below 0x20 stay control characters in UTF-8 text.
    appendUtf8(out, b < 0x20 || b == 0x7F ? char32_t{b} : kCp437ToUnicode[b]);
  }
  return out;
}

}  // namespace vgasprite
