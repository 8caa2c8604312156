// An independent list of the ordinary comments of a Pascal text, for checking that comments are kept in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/pascal_tokens.h"

// Every "{" comment not followed by "$" and every "(*" comment not followed by "$",
// opener through closer (or to the end of the text), in text order. Strings are
// stepped over, and inside an ASM ... END block double-quoted ones too; directives
// are no comments. With `crlf`, each line end inside a comment (CR LF, CR or LF) is
// given as CR LF.
std::vector<std::string> ListComments(std::string_view text, bool crlf = false);

// `text` with comments put in front of some of its tokens (as LexPascal found them),
// each perhaps with a line end before or after it; `seed` picks the places.
std::string WithComments(std::string_view text, const std::vector<PascalToken>& tokens, std::uint32_t seed);
