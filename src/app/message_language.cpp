// The language of the quiet modes' messages from the locale: Italian when it says Italian, English otherwise.
#include "app/message_language.h"

#include <cstdlib>
#include <string_view>

std::uint8_t LocaleLanguage() {
  for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Variable);
    if (Value == nullptr || *Value == '\0') continue;
    const std::string_view Locale(Value);
    const bool Italian = Locale.substr(0, 2) == "it" && (Locale.size() == 2 || Locale[2] == '_' || Locale[2] == '.' ||
                                                         Locale[2] == '@');
    return Italian ? 0 : 1;
  }
  return 1;
}
