// The language of the quiet modes' messages from the locale: Italian when it says Italian, English otherwise.
#pragma once

#include <cstdint>

// 0 (Italian) when the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// names Italian ("it", "it_IT.UTF-8", ...), 1 (English) otherwise.
std::uint8_t LocaleLanguage();
