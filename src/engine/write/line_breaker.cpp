// --width: finds where an output line too long breaks, and passes every other line through untouched.
#include "engine/write/line_breaker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

using namespace std::string_view_literals;
using line_breaking::TCut;
using line_breaking::TLineScan;

namespace {

// The kinds of place a line may break, best first: after "," or ";", before a binary
// operator, after ":=", after an opening bracket; then any other space between tokens.
enum : std::uint8_t { AfterSeparator = 1, BeforeOperator, AfterAssign, AfterOpening, AtSpace };

bool IsNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

bool SameWord(std::string_view Word, std::string_view Lower) {
  if (Word.size() != Lower.size()) return false;
  for (std::size_t I = 0; I < Word.size(); ++I) {
    if ((Word[I] | 0x20) != Lower[I]) return false;
  }
  return true;
}

inline std::string_view LeadingName(std::string_view Text) {
  std::size_t N = 0;
  while (N < Text.size() && IsNameChar(Text[N])) ++N;
  return Text.substr(0, N);
}

bool IsOperatorChar(char C) {
  return C == '+' || C == '-' || C == '*' || C == '/' || C == '=' || C == '<' || C == '>';
}

bool IsOperatorWord(std::string_view W) {
  if (W.size() < 2 || W.size() > 3) return false;
  for (std::string_view Op : {"and"sv, "or"sv, "xor"sv, "div"sv, "mod"sv, "shl"sv, "shr"sv, "in"sv, "is"sv, "as"sv}) {
    if (SameWord(W, Op)) return true;
  }
  return false;
}

// "=" is left out: at the outer level it is a declaration's far more often than a
// comparison, and a typed constant's list breaks better inside its brackets.
bool StartsBinaryOperator(std::string_view Rest) {
  std::size_t N = 0;
  while (N < Rest.size() && IsOperatorChar(Rest[N])) ++N;
  if (N > 0) {
    const std::string_view Op = Rest.substr(0, N);
    return Op == "+"sv || Op == "-"sv || Op == "*"sv || Op == "/"sv || Op == "<>"sv || Op == "<"sv || Op == ">"sv ||
           Op == "<="sv || Op == ">="sv || Op == "><"sv || Op == "**"sv || Op == "<<"sv || Op == ">>"sv;
  }
  const std::string_view Word = LeadingName(Rest);
  return Word.size() == Rest.size() || (Word.size() < Rest.size() && !IsNameChar(Rest[Word.size()]))
             ? IsOperatorWord(Word)
             : false;
}

// A token after which a binary operator may follow: a name, a number, a literal, a
// closing bracket or "^", and no operator word.
bool EndsOperand(std::string_view Unit) {
  const char Last = Unit.back();
  if (Last == ')' || Last == ']' || Last == '^' || Last == '\'' || Last == '"') return true;
  if (!IsNameChar(Last)) return false;
  std::size_t From = Unit.size();
  while (From > 0 && IsNameChar(Unit[From - 1])) --From;
  const std::string_view Word = Unit.substr(From);
  return !IsOperatorWord(Word) && !SameWord(Word, "not"sv);
}

TOpenComment CommentAt(std::string_view L, std::size_t I) {
  if (L[I] == '{') return TOpenComment::Brace;
  if (I + 1 < L.size() && L[I] == '(' && L[I + 1] == '*') return TOpenComment::ParenStar;
  return TOpenComment::None;
}

bool LineCommentAt(std::string_view L, std::size_t I) { return I + 1 < L.size() && L[I] == '/' && L[I + 1] == '/'; }

// The same where comments nest: S.Levels of the comment's kind are open at I, and
// still open when the line ends first.
std::size_t NestedCommentEnd(std::string_view L, std::size_t I, TOpenComment Kind, TLineScan& S) {
  const bool Brace = Kind == TOpenComment::Brace;
  for (; I < L.size(); ++I) {
    const char C = L[I];
    const char Next = I + 1 < L.size() ? L[I + 1] : ' ';
    if (Brace ? C == '}' : C == '*' && Next == ')') {
      if (!Brace) ++I;
      if (--S.Levels == 0) return I + 1;
    } else if (Brace ? C == '{' : C == '(' && Next == '*' && !(I + 2 < L.size() && L[I + 2] == ')')) {
      if (!Brace) ++I;
      ++S.Levels;
    }
  }
  return std::string_view::npos;
}

// Where the comment that opens at I (of that kind) ends, or npos when the line ends first.
std::size_t CommentEnd(std::string_view L, std::size_t I, TOpenComment Kind, TLineScan& S) {
  if (Kind == TOpenComment::Quote) {
    const std::size_t E = L.find('\'', I);
    return E == std::string_view::npos ? E : E + 1;
  }
  if (S.Nested) [[unlikely]] return NestedCommentEnd(L, I, Kind, S);
  if (Kind == TOpenComment::Brace) {
    const std::size_t E = L.find('}', I);
    return E == std::string_view::npos ? E : E + 1;
  }
  const std::size_t E = L.find("*)"sv, I);
  return E == std::string_view::npos ? E : E + 2;
}

constexpr std::array<bool, 256> MakeOperatorFirsts() {
  std::array<bool, 256> T{};
  for (char C : std::string_view("+-*/<>aoxdmsiAOXDMSI")) T[static_cast<std::uint8_t>(C)] = true;
  return T;
}
// The first characters of the binary operators: most tokens start none.
constexpr std::array<bool, 256> OperatorFirsts = MakeOperatorFirsts();

std::uint8_t KindBetween(std::string_view Before, std::string_view Rest) {
  const char Last = Before.back();
  if (Last == ',' || Last == ';') return AfterSeparator;
  if (Last == '(' || Last == '[') return AfterOpening;
  if (OperatorFirsts[static_cast<std::uint8_t>(Rest[0])] && StartsBinaryOperator(Rest) && EndsOperand(Before)) {
    return BeforeOperator;
  }
  if (Before.ends_with(":="sv) || Before == "+="sv || Before == "-="sv || Before == "*="sv || Before == "/="sv) {
    return AfterAssign;
  }
  return AtSpace;
}

constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> T{};
  for (char C : std::string_view(" '\"{(/)[]")) T[static_cast<std::uint8_t>(C)] = true;
  return T;
}
// What the scan of a run of code stops at: a space, a literal's quote, a comment's
// opener and the brackets.
constexpr std::array<bool, 256> Special = MakeSpecial();

// The tokens of one line as the breaker sees them: runs of code between spaces
// (literals whole), and comments and directives, beside which no break goes: a
// comment stays beside the tokens it stood between.
// Without WantCuts only the states: a line that fits needs no places to break.
void ScanLine(std::string_view L, TOpenComment Open, bool Assembler, bool WantCuts, TLineScan& S) {
  S.Cuts.clear();
  S.StartsInComment = Open != TOpenComment::None;
  S.EndsOpen = TOpenComment::None;
  const char* const P = L.data();
  const std::size_t N = L.size();
  std::size_t I = 0;
  if (Open != TOpenComment::None) {
    I = CommentEnd(L, 0, Open, S);
    if (I == std::string_view::npos) {
      S.EndsOpen = Open;
      return;
    }
  }
  int Depth = 0;
  bool HavePrev = false, PrevComment = true;
  std::size_t PrevStart = 0, PrevEnd = 0;
  // For each bracket open at this point, the place after it (-1: none yet), so that
  // its closing bracket can be noted there.
  std::vector<int>& Brackets = S.OpenBrackets;
  Brackets.clear();
  while (I < N) {
    const char First = P[I];
    if (First == ' ') {
      ++I;
      continue;
    }
    const std::size_t Start = I;
    const bool MayOpen = First == '{' || First == '(' || First == '/';
    const TOpenComment Comment = MayOpen ? CommentAt(L, I) : TOpenComment::None;
    const bool IsComment = MayOpen && (Comment != TOpenComment::None || LineCommentAt(L, I));
    if (IsComment) {
      S.Levels = 1;
      I = Comment == TOpenComment::None ? N : CommentEnd(L, I + (Comment == TOpenComment::Brace ? 1 : 2), Comment, S);
      if (I == std::string_view::npos) {
        S.EndsOpen = Comment;
        I = N;
      }
    } else {
      if (WantCuts && HavePrev && !PrevComment && Start > PrevEnd && First != ')' && First != ']' && First != ',' &&
          First != ';' && First != '.') {
        const char Last = P[PrevEnd - 1];
        const std::uint8_t Kind = Last == ',' || Last == ';'
                                      ? std::uint8_t{AfterSeparator}
                                      : KindBetween({P + PrevStart, PrevEnd - PrevStart}, {P + Start, N - Start});
        if (Kind == AfterOpening && !Brackets.empty() && Brackets.back() < 0) {
          Brackets.back() = static_cast<int>(S.Cuts.size());
        }
        S.Cuts.push_back({static_cast<int>(PrevEnd), static_cast<int>(Start), Depth, Kind});
      }
      while (I < N) {
        // Most characters end nothing and open nothing.
        while (I < N && !Special[static_cast<std::uint8_t>(P[I])]) ++I;
        if (I >= N) break;
        const char C = P[I];
        if (C == ' ') break;
        // Double quotes make a literal only in an assembler block.
        if (C == '\'' || (C == '"' && Assembler)) {
          ++I;
          while (I < N && P[I] != C) ++I;
          if (I < N) {
            ++I;
          } else if (C == '\'') {
            S.EndsOpen = TOpenComment::Quote;
          }
          continue;
        }
        if (C == '(' || C == '[') {
          const char Next = I + 1 < N ? P[I + 1] : ' ';
          if (C == '(' && Next == '*') break;  // a comment's opener
          ++Depth;
          Brackets.push_back(-1);
          if (WantCuts && Next != ' ' && Next != ')' && Next != ']' && Next != '{' && !(C == '(' && Next == '.') &&
              !LineCommentAt(L, I + 1) && CommentAt(L, I + 1) == TOpenComment::None) {
            Brackets.back() = static_cast<int>(S.Cuts.size());
            S.Cuts.push_back({static_cast<int>(I + 1), static_cast<int>(I + 1), Depth, AfterOpening});
          }
        } else if (C == ')' || C == ']') {
          --Depth;
          if (!Brackets.empty()) {
            if (Brackets.back() >= 0) S.Cuts[static_cast<std::size_t>(Brackets.back())].Close = static_cast<int>(I);
            Brackets.pop_back();
          }
        } else if (C == '{' || LineCommentAt(L, I)) {
          break;
        }
        ++I;
      }
    }
    HavePrev = true;
    PrevComment = IsComment;
    PrevStart = Start;
    PrevEnd = I;
  }
}

// The break for the piece that starts at From (Prefix columns before it): among
// the places that let the piece fit, the outermost of the preferred kinds, then the
// best kind, then the last (a list is filled line by line); else the last other space
// that fits; else the first place at all, so that an overlong token stands alone. A
// break after an opening bracket counts only when its bracket does not close within
// the width anyway.
// First is the first place past From; the places before it are passed for good.
const TCut* ChooseCut(const std::vector<TCut>& Cuts, std::size_t& First, int From, int Prefix, int Width) {
  while (First < Cuts.size() && Cuts[First].Cut <= From) ++First;
  const TCut* Preferred = nullptr;
  const TCut* Space = nullptr;
  const TCut* Earliest = First < Cuts.size() ? &Cuts[First] : nullptr;
  for (std::size_t I = First; I < Cuts.size(); ++I) {
    const TCut& C = Cuts[I];
    if (Prefix + C.Cut - From > Width) break;
    if (C.Kind == AtSpace) {
      Space = &C;
    } else if (C.Kind == AfterOpening && Prefix + C.Close - From < Width) {
      // A bracket that closes on this line anyway gains nothing from a break after it.
    } else if (Preferred == nullptr || C.Depth < Preferred->Depth ||
               (C.Depth == Preferred->Depth && C.Kind <= Preferred->Kind)) {
      Preferred = &C;
    }
  }
  if (Preferred != nullptr) return Preferred;
  if (Space != nullptr) return Space;
  return Earliest;
}

void BreakScanned(std::string_view Line, const TLineScan& S, int Width, int Step, std::string& Out);

}  // namespace

TLineBreaker::TLineBreaker(std::unique_ptr<platform::FileHandle> Inner, int Width, int Step)
    : File(std::move(Inner)), LineWidth(Width), LineStep(Step) {}

void TLineBreaker::BreakLine(std::string_view Line, int Width, int Step, std::string& Out) {
  TLineScan S;
  ScanLine(Line, TOpenComment::None, false, true, S);
  BreakScanned(Line, S, Width, Step, Out);
}

namespace {

void BreakScanned(std::string_view Line, const TLineScan& S, int Width, int Step, std::string& Out) {
  int Indent = 0;
  while (Indent < static_cast<int>(Line.size()) && Line[static_cast<std::size_t>(Indent)] == ' ') ++Indent;
  const int Continued = Indent + Step;
  const int End = static_cast<int>(Line.size());
  int From = 0, Prefix = 0;
  std::size_t First = 0;
  for (;;) {
    const TCut* C = Prefix + End - From <= Width ? nullptr : ChooseCut(S.Cuts, First, From, Prefix, Width);
    if (C == nullptr) {
      Out.append(Line.substr(static_cast<std::size_t>(From)));
      return;
    }
    Out.append(Line.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(C->Cut - From)));
    Out += "\r\n";
    Out.append(static_cast<std::size_t>(Continued), ' ');
    From = C->Resume;
    Prefix = Continued;
  }
}

}  // namespace

void TLineBreaker::WriteBlock(const void* Buffer, std::size_t N) {
  const std::int64_t Size = static_cast<std::int64_t>(N);
  if (Taken + Size <= KeptFrom) return TakeBlock(Buffer, N);
  // What the writer keeps as it stands goes on untouched, with the unfinished line
  // before it.
  const std::size_t Before = Taken >= KeptFrom ? 0 : static_cast<std::size_t>(KeptFrom - Taken);
  if (Before > 0) TakeBlock(Buffer, Before);
  if (!Held.empty()) {
    File->WriteBlock(Held.data(), Held.size());
    Held.clear();
  }
  File->WriteBlock(static_cast<const char*>(Buffer) + Before, N - Before);
  Taken += static_cast<std::int64_t>(N - Before);
}

void TLineBreaker::KeepFrom(std::int64_t At) { KeptFrom = std::min(KeptFrom, At); }

void TLineBreaker::TakeBlock(const void* Buffer, std::size_t N) {
  const char* From = static_cast<const char*>(Buffer);
  const char* const To = From + N;
  if (!Held.empty()) {
    // The held line's end may be in this block: that one line goes alone.
    const void* Lf = std::memchr(From, '\n', N);
    const char* const LineTo = Lf == nullptr ? To : static_cast<const char*>(Lf) + 1;
    Held.append(From, LineTo);
    From = LineTo;
    if (Lf == nullptr) {
      Taken += static_cast<std::int64_t>(N);
      return;
    }
    std::string Line = std::move(Held);
    Held.clear();
    Base = HeldAt;
    TakeLines(Line.data(), Line.data() + Line.size());
  }
  Base = Taken + (From - static_cast<const char*>(Buffer));
  const char* const Rest = TakeLines(From, To);
  HeldAt = Base + (Rest - From);
  Held.assign(Rest, To);
  Taken += static_cast<std::int64_t>(N);
}

void TLineBreaker::Close() {
  if (!Closed) {
    Closed = true;
    const std::string Line = std::move(Held);
    Held.clear();
    if (!Line.empty()) {
      Broken.clear();
      const bool Assembler = InAssemblerBlock(HeldAt, HeldAt + static_cast<std::int64_t>(Line.size()));
      if (RewriteLine(Line.data(), Line.data() + Line.size(), Assembler, Broken)) {
        File->WriteBlock(Broken.data(), Broken.size());
      } else {
        File->WriteBlock(Line.data(), Line.size());
      }
    }
  }
  File->Close();
}

[[gnu::always_inline]] inline void TLineBreaker::TakeLine(const char* From, const char* Nl, bool Opens, bool Quotes,
                                                          bool OddQuotes) {
  const char* const LineEnd = Nl > From && Nl[-1] == '\r' ? Nl - 1 : Nl;
  // Assembler blocks by the writer's account of them (see NoteAssembler).
  const std::int64_t LineAt = Base + (From - BaseAt);
  const bool Assembler = Base + (Nl - BaseAt) >= NextAssembler && InAssemblerBlock(LineAt, Base + (Nl - BaseAt));
  if (Opens || Open != TOpenComment::None || LineEnd - From > LineWidth || (Assembler && Quotes)) {
    Broken.clear();
    if (!RewriteLine(From, LineEnd, Assembler, Broken)) return;
    if (From > Span) File->WriteBlock(Span, static_cast<std::size_t>(From - Span));
    File->WriteBlock(Broken.data(), Broken.size());
    Span = LineEnd;
    return;
  }
  // A line that opens no comment matters only for a literal it leaves open: the
  // reader takes one through the next quote, line ends and all.
  if (OddQuotes) Open = TOpenComment::Quote;
}

bool TLineBreaker::InAssemblerBlock(std::int64_t LineAt, std::int64_t LineEndAt) {
  while (PassedBlocks < AssemblerBlocks.size() && AssemblerBlocks[PassedBlocks].second < LineAt) ++PassedBlocks;
  NextAssembler = PassedBlocks < AssemblerBlocks.size() ? AssemblerBlocks[PassedBlocks].first : NoAssembler;
  return NextAssembler <= LineEndAt;
}

void TLineBreaker::NoteAssembler(std::int64_t At, bool Inside) {
  if (Inside) {
    AssemblerBlocks.emplace_back(At, NoAssembler);
    NextAssembler = std::min(NextAssembler, At);
  } else if (!AssemblerBlocks.empty()) {
    AssemblerBlocks.back().second = At;
  }
  InAssembler = Inside;
}

namespace {

// The last LF in [From, To), or null: eight bytes at a time from the end, the LFs being
// the zero bytes of the word XOR eight LFs (found exactly, with no borrow between bytes).
const char* LastLineEnd(const char* From, const char* To) {
  constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu, Lfs = 0x0A0A0A0A0A0A0A0Au;
  while (To - From >= 8) {
    std::uint64_t Word;
    std::memcpy(&Word, To - 8, 8);
    Word ^= Lfs;
    const std::uint64_t Zeros = ~(((Word & Lows) + Lows) | Word | Lows);
    if (Zeros != 0) return To - 8 + (63 - std::countl_zero(Zeros)) / 8;
    To -= 8;
  }
  while (To > From) {
    if (*--To == '\n') return To;
  }
  return nullptr;
}

}  // namespace

const char* TLineBreaker::TakeLines(const char* From, const char* To) {
  Span = From;
  BaseAt = From;
  const char* P = From;
  // The next "{", "(*" or "//" at or after P, looked up again only once P passes it:
  // most lines hold none, and a line without them opens no comment (nor hides a quote
  // in one).
  auto Find = [To](const char* At, char C) {
    const void* Hit = std::memchr(At, C, static_cast<std::size_t>(To - At));
    return Hit == nullptr ? To : static_cast<const char*>(Hit);
  };
  const char* NextBrace = Find(From, '{');
  const char* NextStar = Find(From, '*');
  const char* NextSlash = Find(From, '/');
  auto NextOpener = [&] {
    while (NextStar < To && (NextStar == From || NextStar[-1] != '(')) NextStar = Find(NextStar + 1, '*');
    while (NextSlash < To && (NextSlash + 1 == To || NextSlash[1] != '/')) NextSlash = Find(NextSlash + 1, '/');
    const char* const ParenStar = NextStar < To ? NextStar - 1 : To;
    const char* const First = NextBrace < ParenStar ? NextBrace : ParenStar;
    return NextSlash < First ? NextSlash : First;
  };
  const char* Opener = NextOpener();
  const char* NextQuote = Find(From, '\'');
  auto Line = [&](const char* Nl) {
    const bool Opens = Opener < Nl;
    if (Opens) {
      // Every opener on this line is seen by its scan.
      if (NextBrace < Nl) NextBrace = Find(Nl, '{');
      if (NextStar <= Nl) NextStar = Find(Nl, '*');
      if (NextSlash < Nl) NextSlash = Find(Nl, '/');
      Opener = NextOpener();
    }
    const bool Quotes = NextQuote < Nl;
    bool OddQuotes = false;
    for (; NextQuote < Nl; NextQuote = Find(NextQuote + 1, '\'')) OddQuotes = !OddQuotes;
    TakeLine(P, Nl, Opens, Quotes, OddQuotes);
    P = Nl + 1;
  };
  for (;;) {
    // Most lines need nothing at all: while no comment or literal is open, the lines
    // that end within LineWidth + 1 bytes fit, and those before the next quote or
    // opener hold neither; their last line end is found from the far end.
    if (Open == TOpenComment::None) {
      const char* const Ahead = Opener < NextQuote ? Opener : NextQuote;
      for (;;) {
        const char* const Far = P + LineWidth + 1;
        const char* const Limit = Far < Ahead ? Far : Ahead;
        const char* const Last = LastLineEnd(P, Limit < To ? Limit : To);
        if (Last == nullptr) break;  // the line at P is long, special or unfinished
        P = Last + 1;
      }
    }
    const void* Lf = std::memchr(P, '\n', static_cast<std::size_t>(To - P));
    if (Lf == nullptr) break;
    Line(static_cast<const char*>(Lf));
  }
  if (P > Span) File->WriteBlock(Span, static_cast<std::size_t>(P - Span));
  return P;
}


// Only lines of code that start and end outside comments and literals, outside
// assembler blocks, are broken; the comment and literal states are followed on every line.
bool TLineBreaker::RewriteLine(const char* From, const char* To, bool Assembler, std::string& Out) {
  if (To > From && To[-1] == '\n') --To;
  if (To > From && To[-1] == '\r') --To;
  const std::string_view Line(From, static_cast<std::size_t>(To - From));
  TLineScan& S = Scan;
  const bool Long = static_cast<int>(Line.size()) > LineWidth;
  ScanLine(Line, Open, Assembler, Long && !Assembler, S);
  Open = S.EndsOpen;
  if (Assembler) return false;
  if (S.StartsInComment || S.EndsOpen != TOpenComment::None || !Long) return false;
  BreakScanned(Line, S, LineWidth, LineStep, Out);
  return true;
}
