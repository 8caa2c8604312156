// A Free Pascal token reader for tests: the tokens the compiler reads, to tell whether formatting kept them.
#include "support/fpc_tokens.h"

#include <algorithm>

#include "support/pascal_chars.h"

namespace {

using namespace pascal_chars;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// Bytes an assembler operand or label is made of: %eax, $1, .Lloop, @@1, 0FFh.
bool IsAsmWordByte(char c) {
  return IsWordChar(c) || c == '@' || c == '.' || c == '$' || c == '%' || c == '&';
}

class Lexer {
 public:
  Lexer(std::string_view text, const FpcLexOptions& options)
      : Text(text), KeepComments(options.KeepComments), Nested(options.NestedComments),
        ModesSetNesting(options.ModesSetNesting) {
    // The compiler stops reading at Ctrl-Z, the old end-of-file mark.
    const std::size_t eof = Text.find('\x1a');
    if (eof != std::string_view::npos) Text = Text.substr(0, eof);
  }

  FpcLexResult Run() {
    while (Result.Complete && !Stopped) {
      while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
      if (Pos >= Text.size()) break;
      if (!ReadCommentOrDirective()) {
        if (InAsm) ReadAsm();
        else ReadToken();
      }
    }
    return std::move(Result);
  }

 private:
  char At(std::size_t i) const { return i < Text.size() ? Text[i] : '\0'; }

  void Fail(std::size_t at, const char* what) {
    Result.Complete = false;
    Result.Problem = what;
    Result.ProblemOffset = at;
  }

  void Add(FpcTokenKind kind, std::size_t start) {
    Result.Tokens.push_back({kind, std::string(Text.substr(start, Pos - start)), start});
  }

  // Comments and directives, in and out of assembler blocks; false when none starts here.
  bool ReadCommentOrDirective() {
    const std::size_t start = Pos;
    const char c = Text[Pos];
    if (c == '/' && At(Pos + 1) == '/') {
      while (Pos < Text.size() && Text[Pos] != '\r' && Text[Pos] != '\n') ++Pos;
      if (KeepComments) Add(FpcTokenKind::Comment, start);
      return true;
    }
    std::string_view open, close;
    if (c == '{') {
      open = "{";
      close = "}";
    } else if (c == '(' && At(Pos + 1) == '*') {
      open = "(*";
      close = "*)";
    } else {
      return false;
    }
    const bool directive = At(Pos + open.size()) == '$';
    std::size_t at = Pos + open.size();
    int depth = 1;
    while (depth > 0) {
      if (at >= Text.size()) {
        Fail(start, directive ? "unterminated directive" : "unterminated comment");
        return true;
      }
      if (Text.substr(at, close.size()) == close) {
        --depth;
        at += close.size();
      } else if (Nested && Text.substr(at, open.size()) == open && !(open == "(*" && At(at + 2) == ')')) {
        // A directive nests as a comment does; «(*)» inside is a closer, not an opener.
        ++depth;
        at += open.size();
      } else {
        ++at;
      }
    }
    Pos = at;
    if (directive) {
      Add(FpcTokenKind::Directive, start);
      // Elsewhere the compiler ignores a mode directive ("misplaced global compiler switch").
      if (Head)
        FollowMode(Text.substr(start + open.size() + 1, Pos - start - open.size() - 1 - close.size()));
    } else if (KeepComments) {
      Add(FpcTokenKind::Comment, start);
    }
    return true;
  }

  // {$mode ...} and {$modeswitch nestedcomments} decide whether comments nest from here on.
  void FollowMode(std::string_view body) {
    auto word = [&](std::size_t& i) {
      while (i < body.size() && IsBlank(body[i])) ++i;
      const std::size_t from = i;
      while (i < body.size() && IsWordChar(body[i])) ++i;
      return Upper(body.substr(from, i - from));
    };
    if (!ModesSetNesting) return;
    std::size_t i = 0;
    const std::string name = word(i);
    const std::string value = word(i);
    if (name == "MODE") {
      Nested = value == "FPC" || value == "OBJFPC";
    } else if (name == "MODESWITCH" && value == "NESTEDCOMMENTS") {
      const bool minus = i < body.size() && body[i] == '-';
      Nested = !minus && word(i) != "OFF";
    }
  }

  // The text's head, where mode directives count: up to the first token other than a
  // program, unit, library or package heading through its ";" and a unit's INTERFACE.
  void FollowHead() {
    const FpcToken& t = Result.Tokens.back();
    const std::string word = t.Kind == FpcTokenKind::Word ? Upper(t.Text) : std::string();
    if (InHeading) {
      InHeading = !(t.Kind == FpcTokenKind::Operator && t.Text == ";");
    } else if (word == "PROGRAM" || word == "UNIT" || word == "LIBRARY" || word == "PACKAGE") {
      InHeading = true;
    } else if (word != "INTERFACE") {
      Head = false;
    }
  }

  void ReadToken() {
    ReadOneToken();
    if (Head && !Result.Tokens.empty()) FollowHead();
  }

  void ReadOneToken() {
    const std::size_t start = Pos;
    const char c = Text[Pos];
    if (c == '\'' || (c == '#' && StartsCharCode(Pos)) || (c == '^' && CaretStartsString(Pos))) {
      ReadString();
    } else if (IsLetter(c) || (c == '&' && IsLetter(At(Pos + 1)))) {
      ++Pos;
      while (IsWordChar(At(Pos))) ++Pos;
      Add(FpcTokenKind::Word, start);
      if (c != '&' && Upper(Result.Tokens.back().Text) == "ASM") InAsm = true;
    } else if (IsDigit(c)) {
      ReadDecimal();
    } else if ((c == '$' && IsHexDigit(At(Pos + 1))) || (c == '%' && (At(Pos + 1) == '0' || At(Pos + 1) == '1')) ||
               (c == '&' && At(Pos + 1) >= '0' && At(Pos + 1) <= '7')) {
      ++Pos;
      while (IsWordChar(At(Pos))) ++Pos;
      Add(FpcTokenKind::Number, start);
    } else {
      static constexpr std::string_view pairs[] = {":=", "<=", ">=", "<>", "..", "**", "><", "+=",
                                                   "-=", "*=", "/=", "<<", ">>", "(.", ".)"};
      const std::string_view two = Text.substr(Pos, 2);
      Pos += std::any_of(std::begin(pairs), std::end(pairs), [&](std::string_view p) { return p == two; }) ? 2 : 1;
      const bool afterEnd = !Result.Tokens.empty() && Result.Tokens.back().Kind == FpcTokenKind::Word &&
                            Upper(Result.Tokens.back().Text) == "END";
      Add(FpcTokenKind::Operator, start);
      // The final "end.": the compiler reads no further.
      if (afterEnd && Pos - start == 1 && c == '.') Stopped = true;
    }
  }

  void ReadAsm() {
    const std::size_t start = Pos;
    const char c = Text[Pos];
    if (c == '\'' || c == '"') {
      ++Pos;
      for (;;) {
        if (Pos >= Text.size() || Text[Pos] == '\r' || Text[Pos] == '\n')
          return Fail(start, "unterminated string");
        if (Text[Pos++] != c) continue;
        if (At(Pos) != c) break;
        ++Pos;
      }
      Add(FpcTokenKind::String, start);
    } else if (IsAsmWordByte(c)) {
      while (IsAsmWordByte(At(Pos))) ++Pos;
      if (Upper(Text.substr(start, Pos - start)) == "END") {
        InAsm = false;
        Add(FpcTokenKind::Word, start);
      } else {
        Add(FpcTokenKind::Asm, start);
      }
    } else {
      ++Pos;
      Add(FpcTokenKind::Asm, start);
    }
  }

  bool StartsCharCode(std::size_t at) const {
    const char next = At(at + 1);
    return IsDigit(next) || (next == '$' && IsHexDigit(At(at + 2))) ||
           (next == '%' && (At(at + 2) == '0' || At(at + 2) == '1')) ||
           (next == '&' && At(at + 2) >= '0' && At(at + 2) <= '7');
  }

  // After a name (or a reserved word that no operand follows), a number, ")", "]" or
  // "^" the caret dereferences a pointer; elsewhere ^X is a character code unless a
  // name follows the caret (the pointer type ^Name).
  bool CaretStartsString(std::size_t at) const {
    if (!IsControlLetter(At(at + 1))) return false;
    if (!Result.Tokens.empty()) {
      const FpcToken& prev = Result.Tokens.back();
      if (prev.Kind == FpcTokenKind::Word && !pascal_chars::OperandMayFollow(Upper(prev.Text))) return false;
      if (prev.Kind == FpcTokenKind::Number) return false;
      if (prev.Kind == FpcTokenKind::Operator && (prev.Text == ")" || prev.Text == "]" || prev.Text == "^"))
        return false;
    }
    return !(IsLetter(Text[at + 1]) && IsWordChar(At(at + 2)));
  }

  // Quoted pieces, character codes and control characters with nothing between: one constant.
  void ReadString() {
    const std::size_t start = Pos;
    for (;;) {
      const char c = At(Pos);
      if (c == '\'') {
        ++Pos;
        for (;;) {
          if (Pos >= Text.size() || Text[Pos] == '\r' || Text[Pos] == '\n')
            return Fail(start, "unterminated string");
          if (Text[Pos++] != '\'') continue;
          if (At(Pos) != '\'') break;
          ++Pos;
        }
      } else if (c == '#' && StartsCharCode(Pos)) {
        Pos += At(Pos + 1) == '$' || At(Pos + 1) == '%' || At(Pos + 1) == '&' ? 2 : 1;
        while (IsHexDigit(At(Pos))) ++Pos;
      } else if (c == '^' && IsControlLetter(At(Pos + 1)) && Pos > start) {
        Pos += 2;
      } else if (c == '^' && Pos == start) {
        Pos += 2;  // CaretStartsString said so
      } else {
        break;
      }
    }
    Add(FpcTokenKind::String, start);
  }

  void ReadDecimal() {
    const std::size_t start = Pos;
    Pos = pascal_chars::DecimalEnd(Text, Pos);
    Add(FpcTokenKind::Number, start);
  }

  std::string_view Text;
  std::size_t Pos = 0;
  bool KeepComments;
  bool Nested;
  bool ModesSetNesting;
  bool InAsm = false;
  bool Head = true;        // mode directives still count
  bool InHeading = false;  // between PROGRAM (UNIT, ...) and its ";"
  bool Stopped = false;  // the final "end." has been read
  FpcLexResult Result;
};

// A comment's lines end as the output's lines do: CR LF, LF and CR are one line end.
std::string WithLineFeeds(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r') r += s[i];
    else if (i + 1 == s.size() || s[i + 1] != '\n') r += '\n';
  }
  return r;
}

bool SameToken(const FpcToken& a, const FpcToken& b) {
  if (a.Kind != b.Kind) return false;
  if (a.Kind == FpcTokenKind::Word || a.Kind == FpcTokenKind::Asm) return Upper(a.Text) == Upper(b.Text);
  if (a.Kind == FpcTokenKind::Comment) return a.Text == b.Text || WithLineFeeds(a.Text) == WithLineFeeds(b.Text);
  return a.Text == b.Text;
}

std::string Shown(const FpcToken& t) {
  return pascal_chars::Printable(t.Text.substr(0, 60)) + (t.Text.size() > 60 ? "..." : "");
}

std::string Around(std::string_view text, const std::vector<FpcToken>& tokens, std::size_t index) {
  std::string r = index < tokens.size() ? "line " + std::to_string(LineOf(text, tokens[index].Offset)) + ": "
                                        : "at the end: ";
  const std::size_t from = index >= 3 ? index - 3 : 0;
  for (std::size_t i = from; i < tokens.size() && i < index + 4; ++i) {
    if (i > from) r += ' ';
    r += i == index ? "»" + Shown(tokens[i]) + "«" : Shown(tokens[i]);
  }
  return r;
}

// The divider line the formatter writes above a routine heading replaces one that an
// earlier run wrote: it comes and goes with -p, so it is not compared.
FpcLexResult WithoutDividers(FpcLexResult r) {
  static const std::string divider = "{" + std::string(76, '=') + "}";
  std::erase_if(r.Tokens, [](const FpcToken& t) { return t.Kind == FpcTokenKind::Comment && t.Text == divider; });
  return r;
}

}  // namespace

FpcLexResult LexFreePascal(std::string_view text, const FpcLexOptions& options) {
  return Lexer(text, options).Run();
}

std::size_t LineOf(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

FpcTokenComparison CompareFpcTokens(std::string_view original, std::string_view output,
                                    const FpcLexOptions& options) {
  const FpcLexResult a = WithoutDividers(LexFreePascal(original, options));
  const FpcLexResult b = WithoutDividers(LexFreePascal(output, options));
  FpcTokenComparison r;
  const std::size_t n = a.Tokens.size();
  std::size_t i = 0;
  while (i < n && i < b.Tokens.size() && SameToken(a.Tokens[i], b.Tokens[i])) ++i;
  // A cut original is held to as far as it reads.
  if (i == n && (!a.Complete || (i == b.Tokens.size() && b.Complete))) return r;
  r.Same = false;
  if (i == b.Tokens.size() && !b.Complete) {
    r.Explanation = "the output stops being readable (" + b.Problem + ", line " +
                    std::to_string(LineOf(output, b.ProblemOffset)) + ") where the original has " +
                    Around(original, a.Tokens, i);
  } else {
    r.Explanation = "original " + Around(original, a.Tokens, i) + "; output " + Around(output, b.Tokens, i);
  }
  return r;
}
