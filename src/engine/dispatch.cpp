// The dispatcher: hands a token to its construct's handler or writes it with its separator; the shared layout primitives.
#include "engine/char_classes.h"
#include "engine/formatter.h"

namespace {

bool IsRoutineWord(std::string_view u) {
  return u == "PROCEDURE" || u == "FUNCTION" || u == "CONSTRUCTOR" || u == "DESTRUCTOR";
}

bool IsSectionWord(std::string_view u) {
  return u == "VAR" || u == "TYPE" || u == "CONST" || u == "USES" || u == "PROGRAM" ||
         u == "UNIT" || u == "LIBRARY" || u == "LABEL";
}

}  // namespace

bool IsModifierWord(std::string_view u) {
  return u == "VIRTUAL" || u == "FAR" || u == "NEAR" || u == "ASSEMBLER" || u == "INTERRUPT" ||
         u == "FORWARD" || u == "EXTERNAL";
}

void TFormatter::Dispatch() {
  Progress(1);
  const std::string& u = UpToken;
  // Only words open constructs; everything else goes straight to the default path.
  if (!u.empty() && chars::IsLetter(u[0])) {
    if (u == "BEGIN") return DoBegin();
    if (u == "IF") return DoIf();
    if (u == "ELSE") return DoElse();
    if (u == "FOR") return DoFor();
    if (u == "REPEAT") return DoRepeat();
    if (u == "WHILE") return DoWhile();
    if (u == "CASE") return InRecord ? DoVariantPart() : DoCase();
    if (u == "WITH") return DoWith();
    if (IsRoutineWord(u)) return DoRoutineHeading();
    if (u == "RECORD") return DoRecord();
    if (u == "OBJECT") return DoObject();
    if (u == "PRIVATE" || u == "PUBLIC") return DoVisibility();
    if (!InParens && IsSectionWord(u)) return DoDeclSection();
    if (IsModifierWord(u)) return WriteText(" ", Token);
    if (u == "INTERFACE" || u == "IMPLEMENTATION") return DoUnitPart();
    if (u == "ASM") return DoAsm();
  } else if (InCase && u == ":" && !InParens) {
    return DoCaseLabel();
  } else if (!u.empty() && (u[0] == '{' || (u.size() >= 2 && u[0] == '(' && u[1] == '*'))) {
    return DoDirective();
  }
  DefaultLayout();
}

void TFormatter::DefaultLayout() {
  // A ")" inside an object type whose token already ended the line.
  if (MethodBreak && PrevRaw == ") \r\n") {
    MethodBreak = 0;
    PrevRaw = ";";
  }
  if (UpToken == ";" && !InParens) {
    PeekToken();
    if (IsModifierWord(NextUp)) {
      WriteText(Token);
    } else {
      WriteTextLine(Token);
    }
    return;
  }
  if (PrevLastChar() == ';') {
    if (InParamList) {
      WriteText(" ", Token);
    } else {
      WriteText(Indent.Text(), Token);
    }
  } else if (TouchesPrevious()) {
    WriteText(Token);
  } else {
    WriteText(" ", Token);
  }
}

bool TFormatter::TouchesPrevious() const {
  const char c = PrevLastChar();
  const char first = Token.empty() ? '\0' : Token[0];
  if (c == '.' || c == ' ') return true;
  // Quoted pieces and control codes form one string: 'a'#13#10'b', 'x'^M, #7'y'.
  if (c == '\'' && (first == '\'' || first == '#' || first == '^')) return true;
  if (first == '\'' && !PrevRaw.empty() && (PrevRaw[0] == '#' || PrevRaw[0] == '^')) return true;
  return !UpToken.empty() && chars::IsTight(UpToken[0]) && !chars::IsOperator(c);
}

void TFormatter::DispatchUntil(std::string_view Word) {
  while (UpToken != Word && !AtEnd()) {
    Dispatch();
    NextToken();
  }
}

void TFormatter::Deeper() {
  if (Indent.Length <= TIndent::MaxLength - IndentWidth) Indent.Length += IndentWidth;
}

void TFormatter::Shallower() {
  if (Indent.Length >= IndentWidth) Indent.Length -= IndentWidth;
}

// Two tokens never run together: a word written right behind a word (or a "."
// behind a ".") on an open line gets one space first.
void TFormatter::WriteText(std::string_view A, std::string_view B) {
  const char first = !A.empty() ? A[0] : (!B.empty() ? B[0] : '\0');
  if (first == '\0') return;
  if (LastWritten != '\0' &&
      ((chars::IsIdent(LastWritten) && chars::IsIdent(first)) || (LastWritten == '.' && first == '.'))) {
    Target.WriteChar(' ');
  }
  Target.WriteStr(A);
  Target.WriteStr(B);
  LastWritten = !B.empty() ? B.back() : A.back();
}

void TFormatter::WriteTextLine(std::string_view A, std::string_view B) {
  WriteText(A, B);
  Target.WriteLine("");
  LastWritten = '\0';
}
