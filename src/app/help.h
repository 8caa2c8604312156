// ShowHelp: the usage line and the list of options, in Italian or English.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/front_end.h"

// Writes the screen of Front.Language and clears GoOn; any other language: nothing at all.
void ShowHelp(TFrontEnd& Front);

// The usage of every mode and option (--help), UTF-8 with LF line ends, in Italian
// (Language 0) or English (any other value).
std::string_view LongHelp(std::uint8_t Language);
