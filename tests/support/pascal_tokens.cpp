// An independent Turbo Pascal lexer for tests: tells whether two texts hold the same program tokens.
#include "support/pascal_tokens.h"

#include <algorithm>
#include <cstdint>

#include "support/pascal_chars.h"

namespace {

using namespace pascal_chars;

// The characters the formatter reads as part of a word.
bool IsFormatterWordChar(char c) { return IsWordChar(c) || c == '#' || c == '$' || c == '@' || c == '^'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : Text(text) {
    // The compiler stops reading at Ctrl-Z, the old end-of-file mark.
    std::size_t eof = Text.find('\x1a');
    if (eof != std::string_view::npos) Text = Text.substr(0, eof);
    CutAtCtrlZ = eof != std::string_view::npos;
  }

  PascalLexResult Run() {
    while (Result.Complete) {
      SkipBlanksAndComments();
      if (!Result.Complete || Pos >= Text.size()) break;
      ReadToken();
    }
    // Where a text ends inside a block, the formatter writes its last piece on a line of
    // its own, in the place of the missing END: a constant that it reads in pieces
    // (1.5, 'a'#13) may be parted there, so the last such token is not held to.
    if (Result.Complete) ReleaseLastConstant();
    return std::move(Result);
  }

  // An unterminated comment also ends the text for the formatter. Behind the final
  // "end." the formatter lays out on as before, so the same holds there.
  void ReleaseLastConstant() {
    if (Result.Tokens.empty()) return;
    const PascalToken& last = Result.Tokens.back();
    if ((last.Kind == PascalTokenKind::Number && last.Text.find('.') != std::string::npos) ||
        (last.Kind == PascalTokenKind::String && LastStringPieces > 1)) {
      const std::size_t at = last.Offset;
      Result.Tokens.pop_back();
      Fail(at, "the text ends in a constant of several pieces");
    }
  }

 private:
  char At(std::size_t i) const { return i < Text.size() ? Text[i] : '\0'; }

  void Fail(std::size_t at, const char* what) {
    if (!Result.Complete) return;
    Result.Complete = false;
    Result.Problem = what;
    Result.ProblemOffset = at;
  }

  void Add(PascalTokenKind kind, std::string text, std::size_t at) {
    LastEnd = Pos;
    if (FinalEnd) Result.TextAfterEnd = true;
    // The formatter writes nothing between a "." and the tokens on either side, so a
    // "." with a number on either side, or before ")" or ".", runs together with it
    // ("2 . 5" gives "2.5", ". )" gives ".)"). None of that is Pascal; from the "." on
    // (and from a number before it) the text is not held to.
    if (!Result.Tokens.empty() && Result.Tokens.back().Kind == PascalTokenKind::Operator &&
        Result.Tokens.back().Text == ".") {
      const std::size_t n = Result.Tokens.size();
      const bool numberBefore = n >= 2 && Result.Tokens[n - 2].Kind == PascalTokenKind::Number;
      const bool joins = kind == PascalTokenKind::Number ||
                         (kind == PascalTokenKind::Operator && (text[0] == ')' || text[0] == '.'));
      // After the final "end." (never compiled) a number runs into it but leaves it a
      // "." ("end.7"); a ")" makes one symbol with it ("end.)"). A "." does not: the
      // formatter keeps two dots apart ("end. .").
      if (FinalEnd && joins) {
        if (kind == PascalTokenKind::Operator && text[0] == ')') Result.Tokens.pop_back();
        return Fail(Pos, "text after the final end. runs into it");
      }
      if (joins || (numberBefore && kind != PascalTokenKind::Word)) {
        Result.Tokens.pop_back();
        std::size_t from = Pos;
        if (numberBefore) {
          from = Result.Tokens.back().Offset;
          Result.Tokens.pop_back();
        }
        return Fail(from, "a '.' that would run into a number or symbol");
      }
    }
    Result.Tokens.push_back({kind, std::move(text), at});
  }

  void SkipBlanksAndComments() {
    for (;;) {
      Pos = std::min(Text.size(), Text.find_first_not_of(" \t\r\n", Pos));
      if (At(Pos) == '{' && At(Pos + 1) != '$') {
        std::size_t close = Text.find('}', Pos + 1);
        if (close == std::string_view::npos) {
          ReleaseLastConstant();
          return Fail(Pos, "unterminated { comment");
        }
        Pos = close + 1;
      } else if (At(Pos) == '(' && At(Pos + 1) == '*' && At(Pos + 2) != '$') {
        std::size_t close = Text.find("*)", Pos + 2);
        if (close == std::string_view::npos) {
          ReleaseLastConstant();
          return Fail(Pos, "unterminated (* comment");
        }
        Pos = close + 2;
      } else if (At(Pos) == '/' && At(Pos + 1) == '/') {
        // Free Pascal's line comment, to the line end. Where Ctrl-Z cuts it, the
        // formatter drops the Ctrl-Z with the comment and reads on past it, as it
        // does past an unterminated comment.
        const std::size_t end = Text.find_first_of("\r\n", Pos + 2);
        if (end == std::string_view::npos && CutAtCtrlZ) {
          ReleaseLastConstant();
          return Fail(Pos, "a // comment cut at Ctrl-Z");
        }
        Pos = std::min(Text.size(), end);
      } else {
        return;
      }
    }
  }

  void ReadToken() {
    const std::size_t start = Pos;
    const char c = Text[Pos];
    if (c == '{') {  // a directive: comments were skipped above
      std::size_t close = Text.find('}', Pos + 1);
      if (close == std::string_view::npos) return Fail(Pos, "unterminated directive");
      Pos = close + 1;
      Add(PascalTokenKind::Directive, std::string(Text.substr(start, Pos - start)), start);
    } else if (c == '(' && At(Pos + 1) == '*') {
      std::size_t close = Text.find("*)", Pos + 3);
      if (close == std::string_view::npos) return Fail(Pos, "unterminated directive");
      Pos = close + 2;
      Add(PascalTokenKind::Directive, std::string(Text.substr(start, Pos - start)), start);
    } else if (c == '\'' || (c == '#' && StartsCharCode(Pos)) || (c == '"' && InAsm) ||
               (c == '^' && CaretStartsString(Pos))) {
      // A name, number, "@" or "^" right before "#": the formatter reads both as one
      // word and may then part the string's next piece from it (no Pascal).
      if (c == '#' && LastEnd == Pos && Pos > 0 && IsFormatterWordChar(Text[Pos - 1]) &&
          !Result.Tokens.empty()) {
        const std::size_t word = Result.Tokens.back().Offset;
        Result.Tokens.pop_back();
        return Fail(word, "a character code right behind a word character");
      }
      ReadString();
    } else if (c == '%' || c == '&') {
      // Free Pascal's binary and octal numbers and escaped names («%101», «&asm»), read
      // by the formatter as one token in every file, and a lone one («end&» before a
      // line end, which the next word may then touch): no Turbo Pascal, whose
      // compiler rejects the character.
      Fail(Pos, "a '%' or '&' outside a string");
    } else if (c == '^' && !Result.Tokens.empty() && Result.Tokens.back().Kind == PascalTokenKind::String) {
      // «'' ^No»: no dereference follows a string constant (no Pascal).
      const std::size_t first = Result.Tokens.back().Offset;
      Result.Tokens.pop_back();
      return Fail(first, "a caret after a string constant");
    } else if (IsLetter(c)) {
      while (IsWordChar(At(Pos))) ++Pos;
      std::string word = Upper(Text.substr(start, Pos - start));
      // Behind "^" or "@" the formatter reads one word («^asm»), no keyword.
      const bool joined = start > 0 && LastEnd == start && IsFormatterWordChar(Text[start - 1]);
      if (word == "ASM" && !joined) InAsm = true;
      else if (word == "END" && !joined) InAsm = false;
      Add(PascalTokenKind::Word, std::move(word), start);
    } else if (IsDigit(c)) {
      ReadNumber();
    } else if (c == '$' && IsHexDigit(At(Pos + 1))) {
      ++Pos;
      while (IsWordChar(At(Pos))) ++Pos;
      Add(PascalTokenKind::Number, Upper(Text.substr(start, Pos - start)), start);
    } else if (c == '#') {
      // As the compiler: "Illegal char constant".
      Fail(Pos, "a '#' that begins no character code");
    } else if (c == '$') {
      Fail(Pos, "a '$' without hexadecimal digits");
    } else {
      static constexpr std::string_view pairs[] = {":=", "<=", ">=", "<>", "..", "(.", ".)"};
      std::size_t length = 1;
      for (std::string_view p : pairs)
        if (Text.substr(Pos, 2) == p) length = 2;
      Pos += length;
      const bool final = length == 1 && c == '.' && !InAsm && !Result.Tokens.empty() &&
                         Result.Tokens.back().Kind == PascalTokenKind::Word &&
                         Result.Tokens.back().Text == "END";
      Add(PascalTokenKind::Operator, std::string(Text.substr(start, length)), start);
      if (final) FinalEnd = true;
    }
  }

  bool StartsCharCode(std::size_t at) const {
    return IsDigit(At(at + 1)) || (At(at + 1) == '$' && IsHexDigit(At(at + 2)));
  }

  // After a name (or a reserved word that no operand follows), a number, ")", "]" or
  // "^" the caret dereferences a pointer; elsewhere ^X is a character code unless a
  // name follows the caret (the pointer type ^Name).
  bool CaretStartsString(std::size_t at) const {
    if (!IsControlLetter(At(at + 1))) return false;
    if (!Result.Tokens.empty()) {
      const PascalToken& prev = Result.Tokens.back();
      if (prev.Kind == PascalTokenKind::Word && !pascal_chars::OperandMayFollow(prev.Text)) return false;
      if (prev.Kind == PascalTokenKind::Number) return false;
      if (prev.Kind == PascalTokenKind::Operator &&
          (prev.Text == ")" || prev.Text == "]" || prev.Text == "^"))
        return false;
    }
    return !(IsLetter(Text[at + 1]) && IsWordChar(At(at + 2)));
  }

  void ReadString() {
    const std::size_t start = Pos;
    std::string value;
    LastStringPieces = 0;
    bool doubleQuoted = false;  // the last piece was "...": the assembler joins nothing to it
    for (;;) {
      const char c = At(Pos);
      // Nor does it join a "..." piece to one before it.
      if (Pos > start && (doubleQuoted || c == '"')) break;
      ++LastStringPieces;
      if (c == '\'' || (c == '"' && InAsm)) {
        doubleQuoted = c == '"';
        const char quote = c;
        ++Pos;
        for (;;) {
          if (Pos >= Text.size() || Text[Pos] == '\r' || Text[Pos] == '\n') {
            // The formatter reads on to the next quote and may join the literal to a
            // string constant before it, so that one is not held to either.
            std::size_t at = start;
            if (!Result.Tokens.empty() && Result.Tokens.back().Kind == PascalTokenKind::String) {
              at = Result.Tokens.back().Offset;
              Result.Tokens.pop_back();
            }
            return Fail(at, "unterminated string");
          }
          if (Text[Pos] == quote) {
            if (At(Pos + 1) == quote) {
              // The formatter reads a doubled quote as the end of one literal and the
              // start of the next: a piece of its own.
              ++LastStringPieces;
              value += quote;
              Pos += 2;
              continue;
            }
            ++Pos;
            break;
          }
          value += Text[Pos++];
        }
      } else if (c == '#' && StartsCharCode(Pos)) {
        ++Pos;
        std::uint32_t code = 0;
        bool hex = At(Pos) == '$';
        if (hex) ++Pos;
        const std::size_t digits = Pos;
        while (hex ? IsHexDigit(At(Pos)) : IsDigit(At(Pos))) {
          const char d = Text[Pos++];
          const std::uint32_t v = IsDigit(d) ? static_cast<std::uint32_t>(d - '0')
                                             : static_cast<std::uint32_t>((d | 0x20) - 'a' + 10);
          if (code < 0x10000) code = code * (hex ? 16u : 10u) + v;
        }
        if (code <= 255) {
          value += static_cast<char>(code);
        } else {  // not a character; kept as written so that it still compares
          value += "#?";
          value += Upper(Text.substr(digits, Pos - digits));
        }
        if (CodeTouchesWord(false)) return Fail(start, "a character code right before a word character");
      } else if (c == '^' && IsControlLetter(At(Pos + 1))) {
        // Only reached at the start when CaretStartsString said so, or right behind a piece.
        char x = Text[Pos + 1];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        value += static_cast<char>(x ^ 0x40);
        Pos += 2;
        if (CodeTouchesWord(x == '[' || x == '\\' || x == ']'))
          return Fail(start, "a character code right before a word character");
      } else {
        --LastStringPieces;
        break;
      }
    }
    // Two constants with only blanks between are no Pascal, and the formatter may join
    // them: the text stops being Pascal at the first of them.
    if (!Result.Tokens.empty() && Result.Tokens.back().Kind == PascalTokenKind::String) {
      const std::size_t first = Result.Tokens.back().Offset;
      Result.Tokens.pop_back();
      return Fail(first, "two string constants in a row");
    }
    Add(PascalTokenKind::String, std::move(value), start);
  }

  // A word character right behind a character code that is not a further piece: the
  // formatter reads both as one word, which it may part or re-case (no Pascal). Its
  // word ends behind «^[», «^\» and «^]», so there any word character counts.
  bool CodeTouchesWord(bool endsFormatterWord) const {
    const char after = At(Pos);
    if (!IsFormatterWordChar(after)) return false;
    if (endsFormatterWord) return true;
    return after != '#' && !(after == '^' && IsControlLetter(At(Pos + 1)));
  }

  void ReadNumber() {
    const std::size_t start = Pos;
    Pos = pascal_chars::DecimalEnd(Text, Pos);
    Add(PascalTokenKind::Number, Upper(Text.substr(start, Pos - start)), start);
  }

  std::string_view Text;
  std::size_t Pos = 0;
  bool InAsm = false;
  bool FinalEnd = false;  // "end." has been read
  bool CutAtCtrlZ = false;  // the text was cut at a Ctrl-Z
  std::size_t LastEnd = 0;  // where the last token ended
  int LastStringPieces = 0;  // quoted pieces and codes of the last string read
  PascalLexResult Result;
};

std::string Around(const std::vector<PascalToken>& tokens, std::size_t index) {
  std::string r;
  const std::size_t from = index >= 3 ? index - 3 : 0;
  for (std::size_t i = from; i < tokens.size() && i < index + 4; ++i) {
    if (!r.empty()) r += ' ';
    if (i == index) r += ">>";
    r += DescribeToken(tokens[i]);
    if (i == index) r += "<<";
  }
  if (index >= tokens.size()) r += " >>(end)<<";
  return r;
}

bool IsEnd(const std::vector<PascalToken>& tokens, std::size_t i) {
  return i < tokens.size() && tokens[i].Kind == PascalTokenKind::Word && tokens[i].Text == "END";
}

bool IsSemicolon(const std::vector<PascalToken>& tokens, std::size_t i) {
  return i < tokens.size() && tokens[i].Kind == PascalTokenKind::Operator && tokens[i].Text == ";";
}

bool EndsLine(const PascalToken& t) {
  return t.Kind == PascalTokenKind::Directive || (t.Kind == PascalTokenKind::Operator && t.Text == ";") ||
         (t.Kind == PascalTokenKind::Word && t.Text == "OF");
}

bool SameToken(const PascalToken& a, const PascalToken& b) {
  return a.Kind == b.Kind && a.Text == b.Text;
}

}  // namespace

PascalLexResult LexPascal(std::string_view text) { return Lexer(text).Run(); }

std::string DescribeToken(const PascalToken& token) {
  switch (token.Kind) {
    case PascalTokenKind::String:
      return "'" + Printable(token.Text) + "'";
    case PascalTokenKind::Directive:
      return Printable(token.Text.size() > 40 ? token.Text.substr(0, 40) + "..." : token.Text);
    default:
      return Printable(token.Text);
  }
}

TokenComparison CompareTokens(const std::vector<PascalToken>& original,
                              const std::vector<PascalToken>& output, bool originalIsPrefix) {
  TokenComparison r;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < original.size() || (j < output.size() && !originalIsPrefix)) {
    if (i < original.size() && j < output.size() && SameToken(original[i], output[j])) {
      ++i;
      ++j;
      continue;
    }
    // The last token of a cut original may stand before an END that was cut off. At
    // the end of the text a variant part's last ";" stands in the place of the
    // record's END: behind a line ended by ";", "of" or a directive it is left out
    // there too.
    if (IsSemicolon(original, i) &&
        (IsEnd(original, i + 1) || (originalIsPrefix && i + 1 == original.size()) ||
         (i + 1 == original.size() && i > 0 && EndsLine(original[i - 1])))) {
      ++i;
      ++r.DroppedSemicolons;
      continue;
    }
    r.Same = false;
    r.OriginalIndex = i;
    r.OutputIndex = j;
    r.Explanation = "original token " + std::to_string(i) + " (offset " +
                    std::to_string(i < original.size() ? original[i].Offset : 0) + "): " +
                    Around(original, i) + "\n  output token " + std::to_string(j) + " (offset " +
                    std::to_string(j < output.size() ? output[j].Offset : 0) +
                    "): " + Around(output, j);
    return r;
  }
  return r;
}

TokenComparison ComparePrograms(std::string_view original, std::string_view output) {
  const PascalLexResult a = LexPascal(original);
  const PascalLexResult b = LexPascal(output);
  if (a.Complete && !b.Complete) {
    TokenComparison r;
    r.Same = false;
    r.Explanation = "the output does not lex: " + b.Problem + " at offset " +
                    std::to_string(b.ProblemOffset);
    return r;
  }
  return CompareTokens(a.Tokens, b.Tokens);
}

bool FitsShortTokens(std::string_view text) {
  // Follows the formatter's own token boundaries, not the language's.
  constexpr std::size_t limit = 255;
  auto ident = [](char c) {
    return IsWordChar(c) || c == '#' || c == '$' || c == '@' || c == '^';
  };
  std::size_t pos = 0;
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
  while (pos < n) {
    const char c = text[pos];
    const std::size_t start = pos;
    if (IsBlank(c) || c == ';') {
      ++pos;
    } else if (c == '\'' || c == '"') {
      std::size_t close = text.find(c, pos + 1);
      pos = close == std::string_view::npos ? n : close + 1;
      if (pos - start > limit) return false;
    } else if (ident(c)) {
      while (pos < n && ident(text[pos])) ++pos;
      if (pos - start > limit) return false;
    } else if (c == '{') {
      std::size_t close = text.find('}', pos + 1);
      pos = close == std::string_view::npos ? n : close + 1;
      if (at(start + 1) == '$' && pos - start > limit) return false;
    } else if (c == '(' && at(pos + 1) == '*') {
      std::size_t close = text.find("*)", pos + 2);
      pos = close == std::string_view::npos ? n : close + 2;
      if (at(start + 2) == '$' && pos - start > limit) return false;
    } else if (c == '/' && at(pos + 1) == '/') {
      pos = std::min(n, text.find_first_of("\r\n", pos + 2));
    } else {
      while (pos < n && !ident(text[pos]) && !IsBlank(text[pos]) && text[pos] != '{' &&
             text[pos] != '\'' && text[pos] != ';' && text[pos] != '"' &&
             !(text[pos] == '(' && at(pos + 1) == '*') && !(text[pos] == '/' && at(pos + 1) == '/'))
        ++pos;
      // Each character may gain a space, and a ")" a line end behind it.
      if (2 * (pos - start) + 2 > limit) return false;
    }
  }
  return true;
}
