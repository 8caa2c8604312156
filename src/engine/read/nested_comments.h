// Free Pascal's nested comments: where a comment or directive ends when braces nest in braces and "(*" in "(*".
#pragma once

#include <cstddef>
#include <string_view>

namespace nested_comments {

// Where the comment or directive that opens at Open ("{" or "(*") ends, read as
// Free Pascal reads it in its own and its objfpc mode: a "{" inside it opens a
// deeper level that its own "}" closes, and so does a "(*" inside a "(*" comment,
// but for «(*)», whose "*)" closes. The other kind nests nothing («{ (* }» ends at
// its "}»). The offset after the closer of the outermost level, or npos when the
// text ends first.
std::size_t End(std::string_view Text, std::size_t Open);

// The same, nested where Nested says and else ended by the first closer of its kind.
std::size_t ClosedEnd(std::string_view Text, std::size_t Open, bool Nested);

}  // namespace nested_comments
