// Assembler blocks (one instruction a line, the assembler dictionary in force) and compiler directives.
#include "engine/read/char_classes.h"
#include "engine/formatter.h"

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

// «{$I %DATE%}», «{$include %CURRENTROUTINE%}»: Free Pascal puts a string constant
// there, an operand of the expression around it, not a directive of its own line.
bool IsValueInclude(std::string_view U) {  // U: the directive as written
  if (U.size() < 5 || U[0] != '{' || U[1] != '$') return false;
  std::size_t i = 2;
  std::string name;
  for (; i < U.size() && chars::IsLetter(U[i]) && name.size() < 8; ++i) name += chars::ToUpper(U[i]);
  if (name != "I"sv && name != "INCLUDE"sv) return false;
  while (i < U.size() && U[i] == ' ') ++i;
  return i < U.size() && U[i] == '%';
}

}  // namespace

void TFormatter::DoAsm() {
  StartBody();
  WriteText(Indent.Text(), Token);
  MarkStatementEnd();
  std::uint8_t* const savedWords = Keywords;
  const std::int16_t savedCount = KeywordCount;
  Keywords = Mnemonics;
  KeywordCount = MnemonicCount;
  Deeper();
  Deeper();
  InAsmBlock = 1;
  AsmSawAtt = 0;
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
}

// An instruction starts at the block's first token, after a line end in the source,
// after ";", after a label's ":" and after a prefix; everything else, mnemonics used
// as operands included, continues the instruction's line.
void TFormatter::DoAsmToken() {
  const bool atStart = AsmMayStart || LineBreakBefore;
  if (IsDirectiveToken(UpToken)) {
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
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
}
