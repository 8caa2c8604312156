// An independent Turbo Pascal lexer for tests: tells whether two texts hold the same program tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class PascalTokenKind {
  Word,       // identifier or keyword; Text upper-cased
  Number,     // decimal, real, $hex or an assembler number such as 0FFh; Text upper-cased
  String,     // adjacent quoted pieces, #nn and ^X codes; Text is the value
  Directive,  // {$...} or (*$...*); Text exactly as written
  Operator,   // := <= >= <> .. (. .) or one character (also a control or 8-bit byte)
};

struct PascalToken {
  PascalTokenKind Kind;
  std::string Text;
  std::size_t Offset;  // where the token starts in the text, for messages
};

struct PascalLexResult {
  std::vector<PascalToken> Tokens;
  // False when the text is not lexable Pascal: an unterminated comment, directive or
  // string, or a string that runs into a line end.
  bool Complete = true;
  std::string Problem;
  std::size_t ProblemOffset = 0;
  // Tokens follow the final "end." (notes, prose), which the compiler never reads.
  bool TextAfterEnd = false;
};

// Comments are dropped, directives kept. Ctrl-Z ends the text, as it does for the
// compiler. After the word ASM and up to the next END, "..." is also a string.
PascalLexResult LexPascal(std::string_view text);

struct TokenComparison {
  bool Same = true;
  // ";" tokens of the original, each directly before an END, that the output left out.
  int DroppedSemicolons = 0;
  // Where the streams part (indexes into the two token lists) and a readable account.
  std::size_t OriginalIndex = 0;
  std::size_t OutputIndex = 0;
  std::string Explanation;
};

// Equal token streams, except that a ";" directly before END may be missing in the
// output (the optional semicolon that closes a record's variant part). With
// `originalIsPrefix` (an original that stopped lexing part way) the output may go on
// after the original's last token.
TokenComparison CompareTokens(const std::vector<PascalToken>& original,
                              const std::vector<PascalToken>& output,
                              bool originalIsPrefix = false);

// Lexes both texts and compares them; an output that does not lex while the
// original does counts as different.
TokenComparison ComparePrograms(std::string_view original, std::string_view output);

// True when every run that the formatter reads as one token fits its 255-character
// token text (words, literals, directives, and operator runs with their added
// spaces). Longer runs are cut by design, so token checks skip such texts.
bool FitsShortTokens(std::string_view text);

std::string DescribeToken(const PascalToken& token);
