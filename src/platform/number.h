// Text to whole number, read the way the platform's standard conversion reads it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Leading spaces skipped, optional sign, decimal digits or "$" and hexadecimal digits.
// Returns true and sets `value` when the whole text is such a number; otherwise
// `bad_position` is the 1-based position of the first bad character.
bool TextToNumber(std::string_view text, std::int32_t& value, int& bad_position);

}  // namespace platform
