// A Free Pascal token reader for tests: the tokens the compiler reads, to tell whether formatting kept them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class FpcTokenKind {
  Word,       // identifier, keyword or &escaped identifier; compared case-insensitively
  Number,     // decimal, real, $hex, %binary, &octal, exactly as written
  String,     // adjacent '...' pieces, #nn/#$hh codes and ^X control characters, as written
  Directive,  // {$...} or (*$...*), as written
  Comment,    // { }, (* *) or // comment, as written (line ends aside); read only when comments are kept
  Operator,   // one of the two-character operators or one other character
  Asm,        // a piece of an assembler block: a run of word bytes or one other byte
};

struct FpcToken {
  FpcTokenKind Kind;
  std::string Text;  // as written
  std::size_t Offset;
};

struct FpcLexOptions {
  // Comments become tokens (they are compared as text when a formatter keeps them).
  bool KeepComments = false;
  // Whether { } inside { } (and (* *) inside (* *), but for «(*)», which closes) nest
  // at the start of the text, in comments and directives alike: so they do in Free
  // Pascal's default mode and in objfpc mode, not in Turbo Pascal's. {$mode ...} and
  // {$modeswitch nestedcomments...} at the text's head change it (elsewhere the
  // compiler ignores them).
  bool NestedComments = true;
  // False: mode directives leave the nesting as NestedComments set it (to tell whether
  // a text holds a comment inside a comment at all).
  bool ModesSetNesting = true;
};

struct FpcLexResult {
  std::vector<FpcToken> Tokens;
  // False when the text stops being readable: an unterminated comment, directive or
  // string. Tokens holds what came before the problem.
  bool Complete = true;
  std::string Problem;
  std::size_t ProblemOffset = 0;
};

// Reads up to the final "end." (the compiler reads nothing after it) or a Ctrl-Z.
// From ASM up to its END, pieces of assembler are read: each run of bytes between
// blanks is parted into runs of word bytes (letters, digits, _ @ . $ % &) and single
// other bytes, so that «mov eax,[x]» and «mov eax, [ x ]» agree and «%eax» and «% eax»
// do not; '...' and "..." are strings there.
FpcLexResult LexFreePascal(std::string_view text, const FpcLexOptions& options = {});

struct FpcTokenComparison {
  bool Same = true;
  std::string Explanation;  // where the two streams part, with line numbers
};

// Equal token streams: words and assembler word pieces compared case-insensitively
// (re-casing is intended), every other token byte for byte. An original that stops
// being readable is compared up to its problem; an output that does so while its
// original does not differs.
FpcTokenComparison CompareFpcTokens(std::string_view original, std::string_view output,
                                    const FpcLexOptions& options = {});

// The line (from 1) of an offset, for messages.
std::size_t LineOf(std::string_view text, std::size_t offset);
