// Text to whole number the way Turbo Pascal's Val reads an integer.
#include "platform/number.h"

namespace platform {

namespace {

int DigitValue(char c, int base) {
  int v;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else {
    return -1;
  }
  return v < base ? v : -1;
}

}  // namespace

bool TextToNumber(std::string_view text, std::int32_t& value, int& bad_position) {
  value = 0;
  std::size_t i = 0;
  auto fail = [&](std::size_t at) {
    value = 0;
    bad_position = static_cast<int>(at + 1);
    return false;
  };

  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // At least one digit; a missing one is reported where it was expected, past the end if need be.
  if (i >= text.size()) return fail(i);

  // Decimal must fit the signed range; hexadecimal may use all 32 bits, as a Longint's bit pattern.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull
                              : negative ? 0x80000000ull
                                         : 0x7FFFFFFFull;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], base);
    if (d < 0) return fail(i);
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (magnitude > limit) return fail(i);
  }
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  bad_position = 0;
  return true;
}

}  // namespace platform
