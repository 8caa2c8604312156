// Whether a text's indentation shows its block structure: each block's closing word at its opener's column, the lines between deeper.
#pragma once

#include <string>
#include <string_view>

#include "support/fpc_tokens.h"

// The blocks, read with the Free Pascal token reader (strings, comments and assembler
// operands open nothing):
//   - openers closed by END: BEGIN, CASE (not a record's variant part, that is a CASE
//     directly inside a RECORD, OBJECT, CLASS or INTERFACE body), RECORD (not a generic
//     constraint: one followed by ">" "," ";"), OBJECT after "=" ":" PACKED or BITPACKED
//     (not "of object"), CLASS, INTERFACE and DISPINTERFACE after "=" PACKED or
//     BITPACKED (not "class of", not a forward declaration: the word, optional ABSTRACT
//     or SEALED and an optional parenthesised ancestor list, then ";"), TRY, ASM;
//   - REPEAT, closed by UNTIL;
//   - EXCEPT and FINALLY part a TRY: each closes the part before it and opens the next;
//   - an END followed by "." with no block open ends a unit and closes nothing.
// The blocks balance when every closing word closes a block of its kind and none is left
// open. The structure is shown when, for every block:
//   - each of its closing words (END, UNTIL, EXCEPT, FINALLY) begins its line at the
//     opener's column, which is the column of the first token of the opener's line or of
//     the opener itself (both styles show the block), or stands on the line where the
//     part it closes began («begin x := 1 end»);
//   - every line that begins between the opener's line and the closing word (a line's
//     first token, unless it is a comment or a directive, which many write at the
//     margin on purpose) is deeper than that column.
// Columns count from 0, a tab advancing to the next multiple of 8.
struct BlockStructure {
  bool Balanced = true;
  bool Shown = true;    // meaningful only when Balanced
  std::string Problem;  // the first unbalanced or misplaced word, with its line
};

BlockStructure MeasureBlockStructure(std::string_view text, const FpcLexOptions& options = {});
