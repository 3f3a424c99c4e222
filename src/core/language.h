// Comfort mode's two languages. Classic mode always speaks German, as the old editor did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vgasprite {

enum class Language { German, English };

// "de" and "en", the names of --lang, the page's ?lang= and the script command.
std::optional<Language> languageFromName(std::string_view name);

// A locale name (LC_ALL, LC_MESSAGES, LANG, navigator.language): German for "de…", English for
// everything else, empty or unset included.
Language languageFromLocale(std::string_view locale);

// One text of comfort mode in both languages, as UTF-8. Each module keeps its own phrases
// beside the code that shows them, so a text and its place are read together.
struct Phrase {
  std::string_view en;
  std::string_view de;
};

inline std::string_view inLanguage(Language language, Phrase phrase) {
  return language == Language::English ? phrase.en : phrase.de;
}

}  // namespace vgasprite
