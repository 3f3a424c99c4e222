// Conversions between the program's UTF-8 texts and the code page 437 bytes the screen shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vgasprite {

// The code page 437 byte for a Unicode character, if the code page has it.
std::optional<unsigned char> cp437FromCodePoint(char32_t codePoint);

// The code page 437 byte of a character typed as text; nullopt for a control character (its key
// comes as a key of its own), one the code page lacks, and the one at byte 0, which would read
// as the start of an extended key.
std::optional<unsigned char> cp437FromTypedCharacter(char32_t codePoint);

// UTF-8 to code page 437; a character the code page lacks becomes '?'.
std::string cp437FromUtf8(std::string_view utf8);

// Code page 437 to UTF-8.
std::string utf8FromCp437(std::string_view cp437);

// Decodes one UTF-8 sequence at the start of text; nullopt when it is not valid UTF-8.
struct DecodedChar {
  char32_t codePoint;
  std::size_t length;
};
std::optional<DecodedChar> decodeUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

}  // namespace vgasprite
