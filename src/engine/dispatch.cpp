// The dispatcher: hands a token to its construct's handler or writes it with its separator; the shared layout primitives.
#include "engine/char_classes.h"
#include "engine/formatter.h"

using namespace std::string_view_literals;

namespace {

// The words that open a construct or change the layout, by what the dispatcher does
// with them. One switch on the length keeps this to a comparison or two per token.
enum class Kind {
  Other, Begin, If, Else, For, Repeat, While, Case, With, Routine, Record, Object,
  Visibility, Section, Modifier, UnitPart, Asm
};

Kind Classify(std::string_view u) {
  switch (u.size()) {
    case 2:
      if (u == "IF"sv) return Kind::If;
      break;
    case 3:
      if (u == "FOR"sv) return Kind::For;
      if (u == "VAR"sv) return Kind::Section;
      if (u == "FAR"sv) return Kind::Modifier;
      if (u == "ASM"sv) return Kind::Asm;
      break;
    case 4:
      if (u == "ELSE"sv) return Kind::Else;
      if (u == "CASE"sv) return Kind::Case;
      if (u == "WITH"sv) return Kind::With;
      if (u == "TYPE"sv || u == "USES"sv || u == "UNIT"sv) return Kind::Section;
      if (u == "NEAR"sv) return Kind::Modifier;
      break;
    case 5:
      if (u == "BEGIN"sv) return Kind::Begin;
      if (u == "WHILE"sv) return Kind::While;
      if (u == "CONST"sv || u == "LABEL"sv) return Kind::Section;
      break;
    case 6:
      if (u == "REPEAT"sv) return Kind::Repeat;
      if (u == "RECORD"sv) return Kind::Record;
      if (u == "OBJECT"sv) return Kind::Object;
      if (u == "PUBLIC"sv) return Kind::Visibility;
      break;
    case 7:
      if (u == "PRIVATE"sv) return Kind::Visibility;
      if (u == "PROGRAM"sv || u == "LIBRARY"sv) return Kind::Section;
      if (u == "VIRTUAL"sv || u == "FORWARD"sv) return Kind::Modifier;
      break;
    case 8:
      if (u == "FUNCTION"sv) return Kind::Routine;
      if (u == "EXTERNAL"sv) return Kind::Modifier;
      break;
    case 9:
      if (u == "PROCEDURE"sv) return Kind::Routine;
      if (u == "ASSEMBLER"sv || u == "INTERRUPT"sv) return Kind::Modifier;
      if (u == "INTERFACE"sv) return Kind::UnitPart;
      break;
    case 10:
      if (u == "DESTRUCTOR"sv) return Kind::Routine;
      break;
    case 11:
      if (u == "CONSTRUCTOR"sv) return Kind::Routine;
      break;
    case 14:
      if (u == "IMPLEMENTATION"sv) return Kind::UnitPart;
      break;
    default:
      break;
  }
  return Kind::Other;
}

}  // namespace

bool IsModifierWord(std::string_view u) { return Classify(u) == Kind::Modifier; }

void TFormatter::Dispatch() {
  Progress(1);
  const std::string_view u = UpToken;
  switch (Classify(u)) {
    case Kind::Begin: return DoBegin();
    case Kind::If: return DoIf();
    case Kind::Else: return DoElse();
    case Kind::For: return DoFor();
    case Kind::Repeat: return DoRepeat();
    case Kind::While: return DoWhile();
    case Kind::Case: return InRecord ? DoVariantPart() : DoCase();
    case Kind::With: return DoWith();
    case Kind::Routine: return DoRoutineHeading();
    case Kind::Record: return DoRecord();
    case Kind::Object: return DoObject();
    case Kind::Visibility: return DoVisibility();
    case Kind::Section:
      if (!InParens) return DoDeclSection();
      break;  // VAR and CONST parameters are ordinary words
    case Kind::Modifier: return WriteText(" ", Token);
    case Kind::UnitPart: return DoUnitPart();
    case Kind::Asm: return DoAsm();
    case Kind::Other:
      if (InCase && u == ":"sv && !InParens) return DoCaseLabel();
      if (!u.empty() && (u[0] == '{' || (u.size() >= 2 && u[0] == '(' && u[1] == '*'))) {
        return DoDirective();
      }
      break;
  }
  DefaultLayout();
}

void TFormatter::DefaultLayout() {
  // A ")" inside an object type whose token already ended the line.
  if (MethodBreak && PrevRaw == ") \r\n"sv) {
    MethodBreak = 0;
    PrevRaw = ";";
  }
  if (UpToken == ";"sv && !InParens) {
    PeekAhead();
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
  if (c == '.' || c == ' ') return true;
  if (ContinuesString()) return true;
  return !UpToken.empty() && chars::IsTight(UpToken[0]) && !chars::IsOperator(c);
}

// Quoted pieces and control codes form one string: 'It''s', 'a'#13#10'b', 'x'^M,
// #7'y', and in an assembler block also "a""b". A separator would change it.
bool TFormatter::ContinuesString() const {
  const char c = PrevLastChar();
  const char first = Token.empty() ? '\0' : Token[0];
  if (c == '\'' && (first == '\'' || first == '#' || first == '^')) return true;
  if (first == '\'' && !PrevRaw.empty() && (PrevRaw[0] == '#' || PrevRaw[0] == '^')) return true;
  return InAsmBlock && c == '"' && first == '"';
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
  if (A.empty() && B.empty()) return;
  const char first = !A.empty() ? A[0] : B[0];
  const bool space = LastWritten != '\0' && ((chars::IsIdent(LastWritten) && chars::IsIdent(first)) ||
                                             (LastWritten == '.' && first == '.'));
  LastWritten = !B.empty() ? B.back() : A.back();
  const std::size_t total = (space ? 1 : 0) + A.size() + B.size();
  if (std::uint8_t* to = Target.Reserve(total)) {
    // The usual case: a short text into the open buffer.
    if (space) *to++ = ' ';
    for (char c : A) *to++ = static_cast<std::uint8_t>(c);
    for (char c : B) *to++ = static_cast<std::uint8_t>(c);
    Target.Commit(total);
    return;
  }
  if (space) Target.WriteChar(' ');
  if (!A.empty()) Target.WriteStr(A);
  if (!B.empty()) Target.WriteStr(B);
}

void TFormatter::WriteTextLine(std::string_view A, std::string_view B) {
  WriteText(A, B);
  Target.WriteLine("");
  LastWritten = '\0';
}
