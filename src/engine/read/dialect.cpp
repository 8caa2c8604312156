// Turbo Pascal or Object Pascal for a text, decided once before the layout, and the names an Object Pascal text declares.
#include "engine/read/dialect.h"

#include "engine/read/nested_comments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace dialect {

namespace {

constexpr char Up(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

constexpr std::array<bool, 256> MakeWordChars() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return t;
}
constexpr std::array<bool, 256> WordChars = MakeWordChars();
constexpr bool IsWordChar(char C) { return WordChars[static_cast<std::uint8_t>(C)]; }

// The words the decisions below look for: each name token is matched against them
// once, by a hash of its first and last letters and its length, when it is read.
constexpr std::string_view Words[] = {
    "",          "ASM",       "BEGIN",     "CASE",           "CLASS",          "CONSTRUCTOR", "DESTRUCTOR",
    "DISPINTERFACE", "END",   "EXCEPT",    "FINALIZATION",   "FINALLY",        "FUNCTION",    "IMPLEMENTATION",
    "INITIALIZATION", "INTERFACE", "LIBRARY", "OBJECT",      "OF",             "OPERATOR",    "PACKED",
    "PROCEDURE", "PROGRAM",   "PROPERTY",  "RECORD",         "REPEAT",         "TRY",         "UNIT",
    "UNTIL",     "USES",      "ABSTRACT",  "SEALED"};
constexpr std::size_t WordBuckets = 128;

constexpr std::size_t WordBucket(char First, char Last, std::size_t Length) {
  return (static_cast<std::size_t>(static_cast<std::uint8_t>(First)) * 7 +
          static_cast<std::size_t>(static_cast<std::uint8_t>(Last)) * 13 + Length * 5) & (WordBuckets - 1);
}

constexpr std::array<std::uint8_t, WordBuckets> MakeWordIndex() {
  std::array<std::uint8_t, WordBuckets> t{};
  for (std::size_t i = 1; i < std::size(Words); ++i) {
    std::size_t b = WordBucket(Words[i][0], Words[i].back(), Words[i].size());
    while (t[b] != 0) b = (b + 1) & (WordBuckets - 1);
    t[b] = static_cast<std::uint8_t>(i);
  }
  return t;
}
constexpr std::array<std::uint8_t, WordBuckets> WordIndex = MakeWordIndex();

// For each first letter, in either case, the lengths of the words that begin with it,
// one bit each: most names are ruled out by these alone.
constexpr std::array<std::uint16_t, 256> MakeWordLengths() {
  std::array<std::uint16_t, 256> t{};
  for (std::size_t i = 1; i < std::size(Words); ++i) {
    const auto first = static_cast<std::uint8_t>(Words[i][0]);
    t[first] |= static_cast<std::uint16_t>(1u << Words[i].size());
    t[first + 32] |= static_cast<std::uint16_t>(1u << Words[i].size());
  }
  return t;
}
constexpr std::array<std::uint16_t, 256> WordLengths = MakeWordLengths();

// The number of the word among Words, 0 for any other name.
std::uint8_t WordNumber(std::string_view Name) {
  const std::size_t n = Name.size();
  if (n < 2 || n > 14 || !((WordLengths[static_cast<std::uint8_t>(Name[0])] >> n) & 1)) return 0;
  for (std::size_t b = WordBucket(Up(Name[0]), Up(Name[n - 1]), n);; b = (b + 1) & (WordBuckets - 1)) {
    const std::uint8_t w = WordIndex[b];
    if (w == 0) return 0;
    const std::string_view word = Words[w];
    if (word.size() != n) continue;
    std::size_t i = 0;
    while (i < n && Up(Name[i]) == word[i]) ++i;
    if (i == n) return w;
  }
}

bool SameUpper(std::string_view Text, std::string_view Upper) {
  if (Text.size() != Upper.size()) return false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Up(Text[i]) != Upper[i]) return false;
  }
  return true;
}

enum class TKind : std::uint8_t { Name, Number, String, Symbol, Directive };

// The number of a word of Words, for the comparisons below: a name's Word is set once.
consteval std::uint8_t W(std::string_view Upper) {
  for (std::size_t i = 1; i < std::size(Words); ++i) {
    if (Words[i] == Upper) return static_cast<std::uint8_t>(i);
  }
  throw "no such word";
}

// A symbol of one or two characters as one number, compared in one step.
constexpr std::uint16_t SymbolCode(char C, char D) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(C) | (static_cast<std::uint8_t>(D) << 8));
}
consteval std::uint16_t S(std::string_view Symbol) { return SymbolCode(Symbol[0], Symbol.size() > 1 ? Symbol[1] : '\0'); }

struct TToken {
  const char* Start;
  std::uint32_t Length;
  TKind Kind;
  std::uint8_t Word = 0;     // WordNumber of a name, 0 for any other token
  std::uint16_t Symbol = 0;  // SymbolCode of a symbol, 0 for any other token
  std::string_view Text() const { return {Start, Length}; }
  bool Is(std::uint8_t Number) const { return Word == Number; }
  bool IsSymbol(std::uint16_t Code) const { return Symbol == Code; }
};

// What a byte starts, for the scan below.
enum TStart : std::uint8_t { Blank, Name, Digit, Brace, Paren, Slash, Quote, Sigil, Ampersand, Other };

constexpr std::array<std::uint8_t, 256> MakeStarts() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = Other;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') t[c] = Name;
    if (c >= '0' && c <= '9') t[c] = Digit;
  }
  for (char c : {' ', '\t', '\r', '\n', '\f', '\0'}) t[static_cast<std::uint8_t>(c)] = Blank;
  t['{'] = Brace;
  t['('] = Paren;
  t['/'] = Slash;
  t['\''] = Quote;
  t['#'] = Quote;
  t['$'] = Sigil;
  t['%'] = Sigil;
  t['&'] = Ampersand;
  return t;
}
constexpr std::array<std::uint8_t, 256> Starts = MakeStarts();

// The end of the comment or directive that opens at P ("{" or "(*"), its levels
// nested where Nested says; the end of the text when it has no closer.
std::size_t CommentEnd(std::string_view T, std::size_t P, bool Nested) {
  const std::size_t end = nested_comments::ClosedEnd(T, P, Nested);
  return end == std::string_view::npos ? T.size() : end;
}

// What a read of a text found beside its tokens.
struct TReadMarks {
  bool StrayCloser = false;  // a "}" or "*)" outside comments and strings
  bool OpenComment = false;  // a comment or directive without its closer
};

// The end of the comment at P for Tokens, noting one without its closer.
std::size_t MarkedCommentEnd(std::string_view T, std::size_t P, bool Nested, TReadMarks* Marks) {
  const std::size_t end = nested_comments::ClosedEnd(T, P, Nested);
  if (end != std::string_view::npos) return end;
  if (Marks != nullptr) Marks->OpenComment = true;
  return T.size();
}

// The tokens of a text as Free Pascal reads them, comments left out (nested where
// Nested says), up to its final «end.» (where the layout's text ends too), in one
// pass over its bytes. Enough for the decisions here: names, literals, directives
// and the symbols that matter.
// Marks, where given, learns what the read found beside the tokens.
std::vector<TToken> Tokens(std::string_view T, bool Nested, TReadMarks* Marks = nullptr) {
  std::vector<TToken> out;
  // About as many as the text has tokens (one each four bytes or more), so that the
  // vector rarely grows.
  out.reserve(T.size() / 4 + 16);
  const char* const text = T.data();
  const std::size_t n = T.size();
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
  auto push = [&](std::size_t Start, TKind Kind, std::uint8_t Word = 0, std::uint16_t Symbol = 0) {
    out.push_back({text + Start, static_cast<std::uint32_t>(p - Start), Kind, Word, Symbol});
  };
  bool afterEnd = false;  // the token before is END
  while (p < n) {
    const char c = text[p];
    const std::size_t start = p;
    switch (Starts[static_cast<std::uint8_t>(c)]) {
      case Blank:
        ++p;
        while (p < n && Starts[static_cast<std::uint8_t>(text[p])] == Blank) ++p;
        continue;
      case Name: {
        ++p;
        while (p < n && IsWordChar(text[p])) ++p;
        const std::uint8_t word = WordNumber({text + start, p - start});
        push(start, TKind::Name, word);
        afterEnd = word == W("END");
        continue;
      }
      case Digit:
        ++p;
        while (p < n && (IsWordChar(text[p]) || (text[p] == '.' && at(p + 1) != '.'))) ++p;
        push(start, TKind::Number);
        break;
      case Brace: {
        p = MarkedCommentEnd(T, p, Nested, Marks);
        if (at(start + 1) != '$') continue;
        push(start, TKind::Directive);
        break;
      }
      case Paren:
        if (at(p + 1) == '*') {
          p = MarkedCommentEnd(T, p, Nested, Marks);
          if (at(start + 2) != '$') continue;
          push(start, TKind::Directive);
          break;
        }
        ++p;
        push(start, TKind::Symbol, 0, S("("));
        break;
      case Slash:
        if (at(p + 1) == '/') {
          while (p < n && text[p] != '\n' && text[p] != '\r') ++p;
          continue;
        }
        ++p;
        push(start, TKind::Symbol, 0, S("/"));
        break;
      case Quote:
        // Quoted pieces and character codes run together as one string.
        while (p < n && (text[p] == '\'' || text[p] == '#')) {
          if (text[p] == '\'') {
            const std::size_t close = T.find('\'', p + 1);
            p = close == std::string_view::npos ? n : close + 1;
          } else {
            ++p;
            if (at(p) == '$') ++p;
            while (p < n && IsWordChar(text[p])) ++p;
          }
        }
        push(start, TKind::String);
        break;
      case Sigil:
      case Ampersand:
        if (IsWordChar(at(p + 1))) {
          ++p;
          while (p < n && IsWordChar(text[p])) ++p;
          push(start, TKind::Number);
          break;
        }
        [[fallthrough]];
      default: {
        // The pairs that matter: ":=", "..", "<=", ">=", "<>".
        const char d = at(p + 1);
        const bool pair = (c == ':' && d == '=') || (c == '.' && d == '.') || ((c == '<' || c == '>') && d == '=') ||
                          (c == '<' && d == '>');
        if (Marks != nullptr && (c == '}' || (c == '*' && d == ')'))) Marks->StrayCloser = true;
        p += pair ? 2 : 1;
        push(start, TKind::Symbol, 0, SymbolCode(c, pair ? d : '\0'));
        if (!pair && c == '.' && afterEnd) return out;
        break;
      }
    }
    afterEnd = false;
  }
  return out;
}

// What the text's head says: the layout its mode directives ask for (1 Object
// Pascal, 0 Turbo Pascal, -1 none asks) and whether its comments nest.
struct THead {
  int Mode = -1;
  bool Nested = false;
};

// The next word of a directive from P on, past blanks, in capital letters.
std::string DirectiveWord(std::string_view Directive, std::size_t& P) {
  while (P < Directive.size() && (Directive[P] == ' ' || Directive[P] == '\t')) ++P;
  std::string word;
  while (P < Directive.size() && IsWordChar(Directive[P])) word += Up(Directive[P++]);
  return word;
}

// A mode directive's effect on Head: {$mode} sets the layout (fpc, objfpc, delphi and
// delphiunicode are Object Pascal) and, as Free Pascal's modes do, the nesting
// (fpc and objfpc nest); any {$modeswitch} asks for Object Pascal, and
// {$modeswitch nestedcomments} sets the nesting («-» or «off» after it: none).
void FollowMode(std::string_view Directive, THead& Head) {
  std::size_t p = Directive[0] == '{' ? 2 : 3;
  const std::string word = DirectiveWord(Directive, p);
  if (word == "MODESWITCH") {
    Head.Mode = 1;
    if (DirectiveWord(Directive, p) != "NESTEDCOMMENTS") return;
    const bool minus = p < Directive.size() && Directive[p] == '-';
    Head.Nested = !minus && DirectiveWord(Directive, p) != "OFF";
    return;
  }
  if (word != "MODE") return;
  const std::string mode = DirectiveWord(Directive, p);
  if (mode.empty()) return;
  // Free Pascal's own default mode too: what it adds to Turbo Pascal is Object Pascal's.
  const bool objectPascal = mode == "OBJFPC" || mode == "DELPHI" || mode == "DELPHIUNICODE" || mode == "FPC";
  // An Object Pascal mode wins over a Turbo Pascal one, as it always has here.
  if (objectPascal) Head.Mode = 1;
  else if (Head.Mode < 0) Head.Mode = 0;
  Head.Nested = mode == "FPC" || mode == "OBJFPC";
}

// What the mode directives of the text's head say, its comments read nested from
// the start where Nested says (as the name tells): Free Pascal takes {$mode} and
// {$modeswitch} only before anything but the program, unit or library heading (and
// a unit's INTERFACE), so the look ends at the first other token and costs a long
// text nothing.
THead ReadHead(std::string_view T, bool Nested) {
  const std::size_t n = T.size();
  std::size_t p = 0;
  THead head;
  head.Nested = Nested;
  auto at = [&](std::size_t i) { return i < n ? T[i] : '\0'; };
  while (p < n) {
    const char c = T[p];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      ++p;
    } else if (c == '{' || (c == '(' && at(p + 1) == '*')) {
      const bool brace = c == '{';
      const std::size_t end = CommentEnd(T, p, head.Nested);
      if (at(p + (brace ? 1 : 2)) == '$') FollowMode(T.substr(p, end - p), head);
      p = end;
    } else if (c == '/' && at(p + 1) == '/') {
      while (p < n && T[p] != '\n' && T[p] != '\r') ++p;
    } else if (IsWordChar(c)) {
      std::size_t e = p;
      while (e < n && IsWordChar(T[e])) ++e;
      const std::string_view word = T.substr(p, e - p);
      // A unit's INTERFACE may stand before its mode directive too.
      if (SameUpper(word, "INTERFACE")) {
        p = e;
        continue;
      }
      if (!(SameUpper(word, "PROGRAM") || SameUpper(word, "UNIT") || SameUpper(word, "LIBRARY") ||
            SameUpper(word, "PACKAGE"))) {
        break;
      }
      // The heading through its ";" (a program's parameters and a dotted name included).
      const std::size_t semicolon = T.find(';', e);
      p = semicolon == std::string_view::npos ? n : semicolon + 1;
    } else {
      break;
    }
  }
  return head;
}

// Not one of these after a word: the word is no name in an expression or a declaration.
bool StartsNoOperand(const TToken* Next) {
  if (Next == nullptr) return false;
  if (Next->Kind != TKind::Symbol) return true;
  switch (Next->Symbol) {
    case S(":="): case S(":"): case S("."): case S(","): case S("("): case S(")"): case S("["): case S("]"):
    case S("^"): case S("="): case S(";"): case S("+"): case S("-"): case S("*"): case S("/"): case S("<"):
    case S(">"): case S("<="): case S(">="): case S("<>"): case S("@"):
      return false;
    default:
      break;
  }
  return true;
}

// A construct Turbo Pascal lacks, where a Turbo Pascal program would have a name
// (an include file's, a nameless text's).
bool UsesObjectPascalConstruct(const std::vector<TToken>& Ts) {
  bool sawTry = false;
  for (std::size_t i = 0; i < Ts.size(); ++i) {
    const TToken& t = Ts[i];
    if (t.Kind != TKind::Name) continue;
    const TToken* prev = i > 0 ? &Ts[i - 1] : nullptr;
    const TToken* next = i + 1 < Ts.size() ? &Ts[i + 1] : nullptr;
    if (t.Is(W("CLASS")) && prev && prev->IsSymbol(S("=")) && next &&
        (next->IsSymbol(S("(")) || next->IsSymbol(S(";")) || StartsNoOperand(next))) {
      return true;
    }
    // A method pointer type («procedure of object»): OBJECT is a reserved word of
    // Turbo Pascal, which has no such type.
    if (t.Is(W("OF")) && next && next->Is(W("OBJECT"))) return true;
    if (t.Is(W("TRY")) && StartsNoOperand(next)) sawTry = true;
    if (sawTry && (t.Is(W("EXCEPT")) || t.Is(W("FINALLY")))) return true;
    if (t.Is(W("PROPERTY")) && next && next->Kind == TKind::Name && i + 2 < Ts.size() &&
        (Ts[i + 2].IsSymbol(S(":")) || Ts[i + 2].IsSymbol(S("[")) || Ts[i + 2].IsSymbol(S(";")))) {
      return true;
    }
    if ((t.Is(W("INITIALIZATION")) || t.Is(W("FINALIZATION"))) && prev && (prev->IsSymbol(S(";")) || prev->Is(W("IMPLEMENTATION"))) &&
        StartsNoOperand(next)) {
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// What a text's name says of it.
enum class TNamed : std::uint8_t {
  TurboPascal,  // .pas: Turbo Pascal's, which Delphi shares
  FreePascal,   // .pp: Free Pascal's own mode
  Lazarus,      // .lpr: a Lazarus project, objfpc
  Delphi,       // .dpr, .dpk
  Unsaid,       // any other name (an include file), or none
};

TNamed NamedBy(std::string_view Name) {
  const std::size_t dot = Name.rfind('.');
  if (dot == std::string_view::npos) return TNamed::Unsaid;
  const std::string_view ext = Name.substr(dot);
  if (SameUpper(ext, ".PAS")) return TNamed::TurboPascal;
  if (SameUpper(ext, ".PP")) return TNamed::FreePascal;
  if (SameUpper(ext, ".LPR")) return TNamed::Lazarus;
  if (SameUpper(ext, ".DPR") || SameUpper(ext, ".DPK")) return TNamed::Delphi;
  return TNamed::Unsaid;
}

}  // namespace

TReading ReadingOf(std::string_view Text, std::string_view Name, TDialect Setting) {
  TReading r;
  if (Setting == TDialect::TurboPascal) return r;
  // Free Pascal's default mode nests, and so does Lazarus's objfpc; Turbo Pascal,
  // whose .pas Delphi shares, and Delphi's .dpr and .dpk do not.
  const TNamed named = NamedBy(Name);
  const THead head = ReadHead(Text, named == TNamed::FreePascal || named == TNamed::Lazarus);
  r.NestedComments = head.Nested;
  if (head.Mode < 0 && named == TNamed::Unsaid) {
    // Neither says (an include file, a nameless text): the text itself. Read flat, a
    // Turbo Pascal text leaves no closer outside its comments (the compiler would
    // refuse it); where one that does reads whole with its comments nested, Free
    // Pascal's default mode is what it was written for.
    TReadMarks flat;
    std::vector<TToken> ts = Tokens(Text, false, &flat);
    if (flat.StrayCloser) {
      TReadMarks nested;
      std::vector<TToken> nestedTokens = Tokens(Text, true, &nested);
      if (!nested.StrayCloser && !nested.OpenComment) {
        r.NestedComments = true;
        ts = std::move(nestedTokens);
      }
    }
    r.ObjectPascal = Setting == TDialect::ObjectPascal || UsesObjectPascalConstruct(ts);
    return r;
  }
  if (Setting == TDialect::ObjectPascal || head.Mode >= 0) {
    r.ObjectPascal = Setting == TDialect::ObjectPascal || head.Mode == 1;
  } else {
    // Turbo Pascal's own extension, which Delphi shares, is read as Object Pascal only
    // where a mode directive says so, as Turbo Pascal programs use its words as names.
    // Free Pascal reads a .pp file in its own default mode, not Turbo Pascal's: its
    // declared names (kept in the program's type information) and its layout are
    // Object Pascal's, as they are in a Lazarus or Delphi project.
    r.ObjectPascal = named != TNamed::TurboPascal;
  }
  return r;
}

bool ReadsAsObjectPascal(std::string_view Text, std::string_view Name, TDialect Setting) {
  if (Setting != TDialect::Auto) return Setting == TDialect::ObjectPascal;
  return ReadingOf(Text, Name, Setting).ObjectPascal;
}

namespace {

// Where the declaration reading stands: the blocks open around a token.
enum class TBlock : std::uint8_t { Code, Declarations, Assembler };

bool IsRoutineWord(const TToken& T) {
  return T.Is(W("PROCEDURE")) || T.Is(W("FUNCTION")) || T.Is(W("CONSTRUCTOR")) || T.Is(W("DESTRUCTOR")) || T.Is(W("PROPERTY")) ||
         T.Is(W("PROGRAM")) || T.Is(W("UNIT")) || T.Is(W("LIBRARY")) || T.Is(W("OPERATOR"));
}

// A "class", "object", "interface" or "record" at I that opens a body closed by END.
bool OpensTypeBody(const std::vector<TToken>& Ts, std::size_t I) {
  const TToken& t = Ts[I];
  const TToken* prev = I > 0 ? &Ts[I - 1] : nullptr;
  const TToken* next = I + 1 < Ts.size() ? &Ts[I + 1] : nullptr;
  if (t.Is(W("RECORD"))) return true;
  if (t.Is(W("OBJECT"))) return !(prev && prev->Is(W("OF")));
  if (!(t.Is(W("CLASS")) || t.Is(W("INTERFACE")) || t.Is(W("DISPINTERFACE")))) return false;
  if (t.Is(W("INTERFACE")) && !(prev && prev->IsSymbol(S("=")))) return false;
  if (t.Is(W("CLASS")) && !(prev && (prev->IsSymbol(S("=")) || prev->Is(W("PACKED"))))) return false;
  // «class abstract(TBase);», «class sealed»: the ancestors or body come after these.
  while (next != nullptr && (next->Is(W("ABSTRACT")) || next->Is(W("SEALED")))) {
    ++I;
    next = I + 1 < Ts.size() ? &Ts[I + 1] : nullptr;
  }
  if (next == nullptr || next->IsSymbol(S(";")) || next->Is(W("OF"))) return false;
  if (next->IsSymbol(S("("))) {
    // «class(Exception);» has no body.
    std::size_t j = I + 1;
    int depth = 0;
    for (; j < Ts.size(); ++j) {
      // No list of ancestors holds these: the look stays short on any text.
      if (Ts[j].IsSymbol(S(";")) || Ts[j].IsSymbol(S("=")) || Ts[j].IsSymbol(S(":"))) return false;
      if (Ts[j].IsSymbol(S("("))) ++depth;
      if (Ts[j].IsSymbol(S(")")) && --depth == 0) break;
    }
    return !(j + 1 < Ts.size() && Ts[j + 1].IsSymbol(S(";")));
  }
  return true;
}

}  // namespace

std::vector<std::string> DeclaredNames(std::string_view Text, bool NestedComments,
                                       bool (*Matters)(std::string_view Upper)) {
  const std::vector<TToken> ts = Tokens(Text, NestedComments);
  std::vector<std::string> names;
  std::vector<TBlock> blocks;
  bool inUses = false;
  bool afterRoutineWord = false;
  int parens = 0;
  int enumParens = -1;  // the depth of the enumeration's parenthesis, -1: none open
  // The upper case of a name made in place (no dictionary word is longer), a copy
  // kept only of what matters.
  char upper[64];
  auto declare = [&](std::string_view Name) {
    if (Name.size() > sizeof upper) {
      std::string u(Name);
      for (char& c : u) c = Up(c);
      if (Matters(u)) names.push_back(std::move(u));
      return;
    }
    for (std::size_t i = 0; i < Name.size(); ++i) upper[i] = Up(Name[i]);
    const std::string_view u(upper, Name.size());
    if (Matters(u)) names.emplace_back(u);
  };
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const TToken& t = ts[i];
    const TToken* prev = i > 0 ? &ts[i - 1] : nullptr;
    const TToken* next = i + 1 < ts.size() ? &ts[i + 1] : nullptr;
    const bool inCode = !blocks.empty() && blocks.back() != TBlock::Declarations;
    if (!blocks.empty() && blocks.back() == TBlock::Assembler) {
      if (t.Is(W("END"))) blocks.pop_back();
      continue;
    }
    // The text ends at its final «end.», as the layout's does.
    if (t.Is(W("END")) && next && next->IsSymbol(S("."))) break;
    if (t.Kind == TKind::Symbol) {
      if (t.IsSymbol(S("("))) {
        ++parens;
        if (!inCode && prev && (prev->IsSymbol(S("=")) || prev->IsSymbol(S(":")) || prev->Is(W("OF")))) enumParens = parens;
      } else if (t.IsSymbol(S(")"))) {
        if (enumParens == parens) enumParens = -1;
        if (parens > 0) --parens;
      } else if (t.IsSymbol(S(";")) && parens == 0) {
        inUses = false;
      }
      if (!(t.IsSymbol(S(".")) && afterRoutineWord)) afterRoutineWord = false;
      continue;
    }
    if (t.Kind != TKind::Name) {
      afterRoutineWord = false;
      continue;
    }
    // Only the words of Words open or close a block (most names are none of them).
    if (t.Word != 0) {
      if (t.Is(W("USES"))) {
        inUses = true;
        continue;
      }
      if (t.Is(W("BEGIN")) || t.Is(W("TRY")) || t.Is(W("REPEAT")) || (t.Is(W("CASE")) && inCode)) {
        blocks.push_back(TBlock::Code);
      } else if (t.Is(W("ASM"))) {
        blocks.push_back(TBlock::Assembler);
      } else if (OpensTypeBody(ts, i)) {
        blocks.push_back(TBlock::Declarations);
      } else if ((t.Is(W("END")) || t.Is(W("UNTIL"))) && !blocks.empty()) {
        blocks.pop_back();
      }
    }
    if (inUses) continue;
    if (afterRoutineWord || (enumParens >= 0 && enumParens == parens)) {
      declare(t.Text());
    } else if (!inCode && next &&
               (next->IsSymbol(S(":")) || next->IsSymbol(S(",")) || next->IsSymbol(S("=")) || next->IsSymbol(S("<")))) {
      declare(t.Text());
    }
    // «procedure TFoo.Bar»: every part of the dotted name.
    afterRoutineWord = IsRoutineWord(t) || (afterRoutineWord && next && next->IsSymbol(S(".")));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace dialect
