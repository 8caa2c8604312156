// Kept blank lines (--keep-blank-lines): the look at the output that lets a kept empty line stand only at a line start, never doubled.
#pragma once

#include "store/text_stream.h"

namespace blank_lines {

// Out stands at the start of a line, and the line before is not empty: the place a
// kept empty line goes (where the layout already wrote one, nothing is added).
inline bool WantsBlankLine(const TTextStream& Out) {
  return Out.Behind(1) == '\n' && Out.Behind(2) == '\r' && !(Out.Behind(3) == '\n' && Out.Behind(4) == '\r');
}

}  // namespace blank_lines
