// Class, interface and helper types, advanced records, their heading words, sections and class members; forward types and «class of».
#include "engine/formatter.h"

#include "engine/read/char_classes.h"

using namespace std::string_view_literals;

namespace {

bool IsHeadingWord(std::string_view Upper) {
  return Upper == "ABSTRACT"sv || Upper == "SEALED"sv || Upper == "HELPER"sv;
}

bool IsRoutineWord(std::string_view Upper) {
  return Upper == "PROCEDURE"sv || Upper == "FUNCTION"sv || Upper == "CONSTRUCTOR"sv || Upper == "DESTRUCTOR"sv ||
         Upper == "OPERATOR"sv;
}

}  // namespace

// CLASS, INTERFACE and DISPINTERFACE after "=", a RECORD, and CLASS before a member.
void TFormatter::DoClass() {
  if (UpToken == "RECORD"sv) return DoObjectPascalRecord();
  const bool typeBody = PrevRawIs("="sv) || PrevRawIs("PACKED"sv);
  if (UpToken == "CLASS"sv && !typeBody) return DoClassMember();
  // «TFoo = class;», «TFoo = class of TBar», «EFoo = class(Exception);», «EFoo = class
  // abstract(Exception);»: one line.
  std::int32_t ahead = SkipAhead(Pos);
  for (;;) {
    std::int32_t end;
    const std::string word = UpperWordAt(ahead, end);
    if (word != "ABSTRACT"sv && word != "SEALED"sv) break;
    ahead = SkipAhead(end);
  }
  const char next = ahead < Size ? At(ahead) : '\0';
  if (next == ';' || NextIsName("OF"sv) || (next == '(' && !TypeHasBody(ahead))) return DefaultLayout();
  LayOutClassBody();
}

// Whether the parenthesis at P (a class's ancestors) is followed by more than ";".
// A list of ancestors holds no ";", "=" or ":": one ends the look (no body), so that
// the look stays short on any text.
bool TFormatter::TypeHasBody(std::int32_t P) {
  std::int32_t p = P;
  int depth = 0;
  for (; p < Size; ++p) {
    const char c = At(p);
    if (c == ';' || c == '=' || c == ':') return false;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
  }
  const std::int32_t after = p < Size ? SkipAhead(p + 1) : Size;
  return after < Size && At(after) != ';';
}

// As an object type: the keyword one level deeper than the declaration, with its
// heading words and ancestors on its line, the members one level deeper still, the
// visibility words between, END at the keyword's level.
void TFormatter::LayOutClassBody() {
  const std::uint8_t outerObject = InObject;
  const std::uint8_t outerRecord = InRecord;
  const std::uint8_t outerBody = InClassBody;
  const std::uint8_t outerSection = MemberSectionOpen;
  InObject = 1;
  InRecord = 0;
  InClassBody = 1;
  MemberSectionOpen = 0;
  Deeper();
  WriteTextLine("");
  WriteText(Indent.Text(), Token);
  Deeper();
  WriteClassHeading();
  NextToken();
  DispatchUntil(TWordKind::End);
  CloseTypeBody();
  InObject = outerObject;
  InRecord = outerRecord;
  InClassBody = outerBody;
  MemberSectionOpen = outerSection;
  InHeading = 0;
}

// «abstract», «sealed», «helper for TFoo», the ancestors and an interface's GUID,
// up to the end of the keyword's line.
void TFormatter::WriteClassHeading() {
  for (;;) {
    PeekAhead();
    if (!IsHeadingWord(NextUp.view())) break;
    const bool helper = NextUp.view() == "HELPER"sv;
    NextToken();
    WriteDirectiveWord();  // in the keywords' case, as the directives after a heading
    // «class helper(TBaseHelper) for TFoo»: the helper's ancestor and its FOR on one
    // line, which the object rule would end after the ")".
    if (helper && FirstCharAhead() == '(') {
      InObject = 0;
      WriteParenthesized();
      InObject = 1;
    }
    if (helper && NextIsName("FOR"sv)) {
      // The ")" of an ancestor brings its space along.
      const bool spaced = LastWritten == ' ';
      NextToken();
      WriteText(spaced ? "" : " ", Token);
      NextToken();
      WriteText(" ", Token);
    }
  }
  bool lineEnded = false;
  if (FirstCharAhead() == '(') {
    WriteParenthesized();
    // The reader's object rule ended the line after the ")" unless a ";" or ":" follows.
    lineEnded = RawToken.view().ends_with("\n"sv);
    MethodBreak = 0;
  }
  if (FirstCharAhead() == '[') {
    // The GUID on a line of its own at the members' level, as after ancestors.
    if (!lineEnded) {
      WriteTextLine("");
      NextToken();
      WriteText(Indent.Text(), Token);
    }
    while (!AtEnd() && RawToken.view().find(']') == std::string_view::npos) {
      NextToken();
      Dispatch();
    }
    lineEnded = false;
  }
  if (!lineEnded) WriteTextLine("");
  MarkStatementEnd();
}

// The parenthesis ahead and what it holds, each token laid out as anywhere.
void TFormatter::WriteParenthesized() {
  const int outerDepth = ParenDepth;
  do {
    NextToken();
    Dispatch();
  } while (!AtEnd() && !(ParenDepth <= outerDepth && RawToken.view().find(')') != std::string_view::npos));
}

// «class function», «class procedure», «class constructor», «class destructor»,
// «class operator»: a routine heading that starts with CLASS; «class property» a
// property; «class var» a section inside the type.
void TFormatter::DoClassMember() {
  PeekAhead();
  const std::string_view next = NextUp.view();
  if (next == "VAR"sv || next == "THREADVAR"sv) {
    OpenMemberSection();
    WriteText(Indent.Text(), Token);
    NextToken();
    WriteTextLine(" ", Token);
    MarkStatementEnd();
    return StartMemberDeclarations();
  }
  CloseMemberSection();
  if (IsRoutineWord(next)) {
    if (InRecord) InObject = 1;
    StartRoutineHeading();
    WriteText(Token);
    NextToken();
    WriteText(" ", Token);
    return;
  }
  if (next == "PROPERTY"sv) {
    WriteText(Indent.Text(), Token);
    NextToken();
    WriteText(" ", Token);
    return LayOutProperty();
  }
  DefaultLayout();
}

// STRICT PRIVATE and STRICT PROTECTED as one visibility word.
void TFormatter::DoStrict() {
  CloseMemberSection();
  Deeper();
  WriteText(Indent.Text(), Token);
  NextToken();
  WriteTextLine(" ", Token);
  MarkStatementEnd();
  Shallower();
}

// A TYPE, CONST, VAR or CLASS VAR section inside a type: the word alone on its line at
// the members' level; inside a class its declarations one level deeper, up to the
// next visibility word, method, property, section or END.
void TFormatter::DoMemberSection() {
  OpenMemberSection();
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  StartMemberDeclarations();
}

void TFormatter::OpenMemberSection() { CloseMemberSection(); }

void TFormatter::StartMemberDeclarations() {
  if (!InClassBody) return;
  Deeper();
  MemberSectionOpen = 1;
}

void TFormatter::CloseMemberSection() {
  if (!MemberSectionOpen) return;
  Shallower();
  MemberSectionOpen = 0;
}

// A visibility word or a method heading that ends a section inside a class: back at
// the members' level, then laid out as it would be there.
void TFormatter::DoEndMemberSection() {
  CloseMemberSection();
  TokenKind = EndedSectionKind;
  DispatchConstruct();
}

// A record as in Turbo Pascal, except that its methods are laid out as an object's,
// and «record helper for TFoo» as a class helper.
void TFormatter::DoObjectPascalRecord() {
  if (NextIsName("HELPER"sv)) return LayOutClassBody();
  const std::uint8_t outerObject = InObject;
  const std::uint8_t outerRecord = InRecord;  // a record around it goes on after its END
  const std::uint8_t outerBody = InClassBody;
  const std::uint8_t outerSection = MemberSectionOpen;
  InObject = 0;
  // Its CONST, VAR and TYPE sections as a class's: their declarations one level deeper.
  InClassBody = 1;
  MemberSectionOpen = 0;
  if (InParens) [[unlikely]] {
    LayOutRecordInParentheses();
  } else {
    DoRecord();
  }
  // As after an object type: a method heading inside left its flag behind.
  if (InObject) InHeading = 0;
  InObject = outerObject;
  InRecord = outerRecord;
  InClassBody = outerBody;
  MemberSectionOpen = outerSection;
}

// «2: (s: record v: PChar; l: Integer; end);», a record in a variant's parentheses:
// its fields one a line as in any record, not run together as parameters are, its END
// at its keyword's level; the variant part around it goes on as before.
void TFormatter::LayOutRecordInParentheses() {
  const std::uint8_t outerParens = InParens;
  const std::uint8_t outerParamList = InParamList;
  const std::uint8_t outerCase = InCase;
  const std::uint8_t outerRecord = InRecord;
  const int outerDepth = ParenDepth;
  InParens = 0;
  InParamList = 0;
  InCase = 0;
  ParenDepth = 0;
  DoRecord();
  InParens = outerParens;
  InParamList = outerParamList;
  InCase = outerCase;
  InRecord = outerRecord;
  ParenDepth = outerDepth;
}

// The first method heading of a record: from here on the record is laid out as an
// object type.
void TFormatter::DoRecordMethod() {
  InObject = 1;
  DoRoutineHeading();
}
