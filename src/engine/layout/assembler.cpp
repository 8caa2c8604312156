// Assembler blocks (one instruction a line, the assembler dictionary in force) and compiler directives.
#include "engine/read/char_classes.h"
#include "engine/formatter.h"

#include <string_view>

using namespace std::string_view_literals;

namespace {

// After these an instruction follows on the same source line: «rep movsb».
bool IsPrefixWord(std::string_view u) {
  return u == "REP"sv || u == "REPE"sv || u == "REPNE"sv || u == "REPNZ"sv || u == "REPZ"sv || u == "LOCK"sv ||
         u == "SEGCS"sv || u == "SEGDS"sv || u == "SEGES"sv || u == "SEGSS"sv;
}

bool IsDirectiveToken(std::string_view u) {
  return !u.empty() && (u[0] == '{' || (u.size() >= 2 && u[0] == '(' && u[1] == '*'));
}

// What a directive does to the conditionals: opens one, begins another branch of
// it, or closes it.
enum class TConditional : std::uint8_t { None, Opens, Branches, Closes };

// A directive's name in capital letters, at most eight letters (longer: empty), and
// in End where it stops.
std::string_view DirectiveName(std::string_view Directive, char (&Name)[8], std::size_t& End) {
  std::size_t p = Directive[0] == '{' ? 2 : 3;
  std::size_t n = 0;
  for (; p < Directive.size() && chars::IsLetter(Directive[p]); ++p) {
    if (n == sizeof Name) return {};
    Name[n++] = chars::ToUpper(Directive[p]);
  }
  End = p;
  return {Name, n};
}

TConditional ConditionalOf(std::string_view Directive) {
  if (!IsDirectiveToken(Directive)) return TConditional::None;
  char name[8];
  std::size_t end = 0;
  const std::string_view u = DirectiveName(Directive, name, end);
  if (u == "IF"sv || u == "IFDEF"sv || u == "IFNDEF"sv || u == "IFOPT"sv) return TConditional::Opens;
  if (u == "ELSE"sv || u == "ELSEIF"sv) return TConditional::Branches;
  if (u == "ENDIF"sv || u == "IFEND"sv) return TConditional::Closes;
  return TConditional::None;
}

// «{$I %DATE%}», «{$include %CURRENTROUTINE%}»: Free Pascal puts a string constant
// there, an operand of the expression around it, not a directive of its own line.
bool IsValueInclude(std::string_view U) {  // U: the directive as written
  if (U.size() < 5 || U[0] != '{' || U[1] != '$') return false;
  char name[8];
  std::size_t i = 0;
  const std::string_view u = DirectiveName(U, name, i);
  if (u != "I"sv && u != "INCLUDE"sv) return false;
  while (i < U.size() && U[i] == ' ') ++i;
  return i < U.size() && U[i] == '%';
}

}  // namespace

// The block's instructions are read up to its END. Where that END stands in a branch
// of a conditional opened inside the block («{$ifdef CPUI386} ... end ['EAX'];
// {$endif}»), each branch ends the block with an END of its own: the block goes on
// after the branch (GoesOnAfterBranchEnd) and every such END is laid out as the
// block's end.
void TFormatter::DoAsm() {
  StartBody();
  WriteText(Indent.Text(), Token);
  MarkStatementEnd();
  std::uint8_t* const savedWords = Keywords;
  const std::int16_t savedCount = KeywordCount;
  AsmConditionals.clear();
  AsmSawAtt = 0;
  do {
    Keywords = Mnemonics;
    KeywordCount = MnemonicCount;
    Deeper();
    Deeper();
    InAsmBlock = 1;
    AsmMayStart = 1;
    AsmAfterLabel = 0;
    for (;;) {
      NextAsmToken();
      if (TokenKind == TWordKind::End || AtEnd()) break;
      DoAsmToken();
    }
    InAsmBlock = 0;
    Shallower();
    Shallower();
    Keywords = savedWords;
    KeywordCount = savedCount;
    WriteTextLine("");
    WriteText(Indent.Text(), Token);
  } while (!AsmConditionals.empty() && !AtEnd() && EndsBranchOnly() && GoesOnAfterBranchEnd());
}

// Whether the END just read, with conditionals open, ends the block in one branch
// only: behind it, past a register list and a ";", nothing but directives (and
// comments) up to one that begins the innermost conditional's next branch or closes
// it. A look of a few tokens; anything else, an unclosed conditional among them,
// leaves the END the block's own.
bool TFormatter::EndsBranchOnly() {
  std::int32_t p = SkipAhead(Pos);
  if (p < Size && At(p) == '[') {
    const std::size_t close = TextView().find(']', static_cast<std::size_t>(p) + 1);
    if (close == std::string_view::npos) return false;
    p = SkipAhead(static_cast<std::int32_t>(close) + 1);
  }
  if (p < Size && At(p) == ';') p = SkipAhead(p + 1);
  int depth = 0;
  while (p < Size && (At(p) == '{' || (At(p) == '(' && At(p + 1) == '*'))) {
    const std::int32_t end = DirectiveEnd(p);
    const TConditional kind = ConditionalOf({TextChars() + p, static_cast<std::size_t>(end - p)});
    if (depth == 0 && (kind == TConditional::Branches || kind == TConditional::Closes)) return true;
    if (kind == TConditional::Opens) ++depth;
    if (kind == TConditional::Closes) --depth;
    p = SkipAhead(end);
  }
  return false;
}

// In a directive inside the block: the conditionals it opens and closes.
void TFormatter::NoteAsmConditional() {
  const TConditional kind = ConditionalOf(Token);
  if (kind == TConditional::Opens) AsmConditionals.push_back(0);
  if (kind == TConditional::Closes && !AsmConditionals.empty()) AsmConditionals.pop_back();
}

// After an END in a branch: the rest of the branch («['EAX'];», directives), laid out
// as after a block's end, up to the directive of its conditional where the block goes
// on (true: the reader is back in the block) or past which it is over (false).
bool TFormatter::GoesOnAfterBranchEnd() {
  AsmConditionals.back() = 1;
  for (;;) {
    NextToken();
    if (AtEnd()) return false;
    const TConditional kind = ConditionalOf(Token);
    const bool ended = !AsmConditionals.empty() && AsmConditionals.back() == 1;
    if (kind == TConditional::Branches && ended) {
      // The next branch holds the block's instructions again.
      WriteAsmBranchDirective();
      return true;
    }
    if (kind == TConditional::Closes && ended) {
      if (GoesOnAfterEndedConditional()) return true;
      if (AsmConditionals.empty()) return false;
      continue;
    }
    if (kind == TConditional::Opens) AsmConditionals.push_back(0);
    if (kind == TConditional::Closes && !AsmConditionals.empty()) AsmConditionals.pop_back();
    // No construct opens here: the tokens after an END keep to this line's rules.
    if (TokenKind == TWordKind::Other || TokenKind == TWordKind::End) {
      Dispatch();
    } else {
      DefaultLayout();
    }
  }
}

// The directive that closes a conditional one of whose branches ended the block (the
// current token). The branches it did not take go on with the block where another
// conditional follows, or inside an outer conditional anything but its own next
// branch or end: then true. Else the conditional and the block end here: false, and
// an outer conditional holds a branch that ended the block.
bool TFormatter::GoesOnAfterEndedConditional() {
  AsmConditionals.pop_back();
  const TConditional next = ConditionalOf(PeekToken());
  const bool inner = !AsmConditionals.empty();
  if (next == TConditional::Opens || (inner && next == TConditional::None)) {
    WriteAsmBranchDirective();
    return true;
  }
  if (inner) AsmConditionals.back() = 1;
  Dispatch();
  return false;
}

// A directive where the block goes on, at the column of its END, its line left open
// as an instruction's is.
void TFormatter::WriteAsmBranchDirective() {
  SettleLine();
  if (LastWritten != '\0') EndLine();
  WriteText(Indent.Text(), Token);
}

// An instruction starts at the block's first token, after a line end in the source,
// after ";", after a label's ":" and after a prefix; everything else, mnemonics used
// as operands included, continues the instruction's line.
void TFormatter::DoAsmToken() {
  const bool atStart = AsmMayStart || LineBreakBefore;
  if (IsDirectiveToken(UpToken)) {
    NoteAsmConditional();
    if (LineBreakBefore) {
      StartAsmLine();
    } else {
      ContinueLine();
    }
    AsmMayStart = atStart ? 1 : 0;
    AsmAfterLabel = 0;
    return;
  }
  bool label = false;
  if (!Token.empty() && Token[0] == '@') {
    label = PeekFirstChar() == ':';
  } else if (atStart) {
    label = FirstCharAhead() == ':';
  }
  if (label) {
    Shallower();
    StartAsmLine();
    Deeper();
    AsmMayStart = 0;
    AsmAfterLabel = 1;
    return;
  }
  if (atStart) {
    StartAsmLine();
    // A ";" there is an empty instruction: the next token starts one.
    AsmMayStart = (UpToken == ";"sv || IsPrefixWord(UpToken)) ? 1 : 0;
    AsmAfterLabel = 0;
    return;
  }
  const bool labelColon = AsmAfterLabel && !UpToken.empty() && UpToken[0] == ':';
  // An AT&T label takes its colon directly («.Lloop:», «RawThunkEnd:»): the assembler
  // reads a blank there as the end of an opcode. So does every label of an Object
  // Pascal file (Free Pascal's Intel reader takes both), and one in a block that has
  // shown an AT&T operand.
  if (labelColon && ((!PrevRaw.empty() && PrevRaw[0] == '.') || ObjectPascal || AsmSawAtt)) {
    WriteText(Token);
  } else {
    ContinueLine();
  }
  AsmMayStart = (UpToken == ";"sv || labelColon || IsPrefixWord(UpToken)) ? 1 : 0;
  AsmAfterLabel = 0;
}

void TFormatter::StartAsmLine() {
  WriteText("\r\n", Indent.Text());
  WriteText(Token);
}

// The separator rule shared with the default path of the dispatcher; a local label
// («.Lloop», only an assembler read gives such a token) is an operand of its own, and
// so is a word the source parts from a "." before it: PowerPC's «rlwinm. r3,r3,1,31,31»
// (the "." belongs to the mnemonic; «rlwinm.r3» is another word).
void TFormatter::ContinueLine() {
  const bool label = Token.size() > 1 && Token[0] == '.' && chars::IsLetter(Token[1]) && PrevLastChar() != ' ';
  if (TouchesPrevious() && !label && !(PrevLastChar() == '.' && BlankBeforeToken())) {
    WriteText(Token);
  } else {
    WriteText(" ", Token);
  }
}

// Whether the source has a blank right before the current token (a token read from the text).
bool TFormatter::BlankBeforeToken() const {
  const char* at = RawToken.data();
  return at > TextChars() && at <= TextChars() + Size && (at[-1] == ' ' || at[-1] == '\t');
}

void TFormatter::DoDirective() {
  if (IsValueInclude(Token)) [[unlikely]] return DefaultLayout();
  if (ObjectPascal && !InAsmBlock && KeepsDirectiveInLine()) [[unlikely]] return;
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
}
