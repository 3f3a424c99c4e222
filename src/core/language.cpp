// The names of the two languages.
#include "core/language.h"

namespace vgasprite {

// Matches the whole name, case included: "DE" or "de_AT" gives nullopt here, though
// languageFromLocale takes both as German.
std::optional<Language> languageFromName(std::string_view name) {
  if (name == "en") return Language::English;
  if (name == "de") return Language::German;
  return std::nullopt;
}

Language languageFromLocale(std::string_view locale) {
  // The length test must come first: it keeps the indexing below inside an empty or one-letter
  // name.
  return locale.size() >= 2 && (locale[0] == 'd' || locale[0] == 'D') &&
                 (locale[1] == 'e' || locale[1] == 'E')
             ? Language::German
             : Language::English;
}

}  // namespace vgasprite
