// Turbo Pascal or Object Pascal for a text, decided once before the layout, and the names an Object Pascal text declares.
#include "engine/read/dialect.h"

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

bool EndsWithUpper(std::string_view Name, std::string_view Upper) {
  return Name.size() >= Upper.size() && SameUpper(Name.substr(Name.size() - Upper.size()), Upper);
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

// The tokens of a text as Free Pascal reads them, comments left out, up to its
// final «end.» (where the layout's text ends too), in one pass over its bytes.
// Enough for the decisions here: names, literals, directives and the symbols that
// matter.
std::vector<TToken> Tokens(std::string_view T) {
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
        const std::size_t close = T.find('}', p + 1);
        p = close == std::string_view::npos ? n : close + 1;
        if (at(start + 1) != '$') continue;
        push(start, TKind::Directive);
        break;
      }
      case Paren:
        if (at(p + 1) == '*') {
          const std::size_t close = T.find("*)", p + 2);
          p = close == std::string_view::npos ? n : close + 2;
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

// What a mode directive says: 1 Object Pascal, 0 Turbo Pascal, -1 nothing.
int ModeOf(std::string_view Directive) {
  std::size_t p = Directive[0] == '{' ? 2 : 3;
  std::string word;
  while (p < Directive.size() && IsWordChar(Directive[p])) word += Up(Directive[p++]);
  if (word == "MODESWITCH") return 1;
  if (word != "MODE") return -1;
  while (p < Directive.size() && (Directive[p] == ' ' || Directive[p] == '\t')) ++p;
  std::string mode;
  while (p < Directive.size() && IsWordChar(Directive[p])) mode += Up(Directive[p++]);
  if (mode == "OBJFPC" || mode == "DELPHI" || mode == "DELPHIUNICODE") return 1;
  return mode.empty() ? -1 : 0;
}

// What the mode directives of the text's head say (1 Object Pascal, 0 Turbo
// Pascal, -1 nothing): Free Pascal takes {$mode} and {$modeswitch} only before
// anything but the program, unit or library heading (and a unit's INTERFACE), so
// the look ends at the first other token and costs a long text nothing.
int HeadMode(std::string_view T) {
  const std::size_t n = T.size();
  std::size_t p = 0;
  int mode = -1;
  auto at = [&](std::size_t i) { return i < n ? T[i] : '\0'; };
  while (p < n) {
    const char c = T[p];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      ++p;
    } else if (c == '{' || (c == '(' && at(p + 1) == '*')) {
      const bool brace = c == '{';
      const std::size_t close = brace ? T.find('}', p + 1) : T.find("*)", p + 2);
      const std::size_t end = close == std::string_view::npos ? n : close + (brace ? 1 : 2);
      if (at(p + (brace ? 1 : 2)) == '$') {
        const int m = ModeOf(T.substr(p, end - p));
        if (m == 1) return 1;
        if (m == 0) mode = 0;
      }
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
  return mode;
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

// A construct Turbo Pascal lacks, where a Turbo Pascal program would have a name.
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

bool ReadsAsObjectPascal(std::string_view Text, std::string_view Name, TDialect Setting) {
  if (Setting != TDialect::Auto) return Setting == TDialect::ObjectPascal;
  const int mode = HeadMode(Text);
  if (mode >= 0) return mode == 1;
  if (EndsWithUpper(Name, ".LPR") || EndsWithUpper(Name, ".DPR") || EndsWithUpper(Name, ".DPK")) return true;
  // Turbo Pascal's own extension, which Delphi shares: there only a mode directive
  // decides, as Turbo Pascal programs use these words as names.
  if (EndsWithUpper(Name, ".PAS")) return false;
  return UsesObjectPascalConstruct(Tokens(Text));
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

std::vector<std::string> DeclaredNames(std::string_view Text, bool (*Matters)(std::string_view Upper)) {
  const std::vector<TToken> ts = Tokens(Text);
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
