// Property declarations: one line each, read/write/default/stored/index/implements/nodefault as keywords.
#include "engine/formatter.h"

#include "engine/read/char_classes.h"

using namespace std::string_view_literals;

namespace {

enum class TTakes : std::uint8_t { None, Nothing, Argument };

// What a word in a property's directive place is: no directive, a directive alone, a
// directive with its argument.
TTakes PropertyDirective(std::string_view Upper) {
  if (Upper == "NODEFAULT"sv || Upper == "READONLY"sv || Upper == "WRITEONLY"sv) return TTakes::Nothing;
  if (Upper == "READ"sv || Upper == "WRITE"sv || Upper == "DEFAULT"sv || Upper == "STORED"sv || Upper == "INDEX"sv ||
      Upper == "IMPLEMENTS"sv || Upper == "DISPID"sv) {
    return TTakes::Argument;
  }
  return TTakes::None;
}

}  // namespace

void TFormatter::DoProperty() {
  CloseMemberSection();
  WriteText(PrevLastChar() == ';' ? Indent.Text() : " "sv, Token);
  LayOutProperty();
}

// The rest of a property after its keyword, through its ";" (which is laid out as a
// statement's end, so that a «default;» after it stays on its line).
void TFormatter::LayOutProperty() {
  int brackets = 0;
  bool argument = false;  // the token is a directive's argument
  bool named = false;     // the property's name has been passed
  char before = ' ';
  // «property Values[const Key: string]»: CONST is a parameter's word there, which
  // opens no section for what follows the property either.
  const std::uint8_t constSection = ConstSection;
  // «index Ord ( hvURL ) read ...»: a ")" in a property is no method's, after which
  // an object type's member would start a line.
  const std::uint8_t inObject = InObject;
  InObject = 0;
  NextToken();
  while (!AtEnd()) {
    const std::string_view u = UpToken.view();
    if (brackets == 0 && u == ";"sv) break;
    const TTakes takes = PropertyDirective(u);
    if (brackets == 0 && named && !argument && takes != TTakes::None && before != ':' && before != '.') {
      WriteDirectiveWord();
      argument = takes == TTakes::Argument;
    } else if (brackets > 0 && u == ";"sv) {
      // «property Items[A: Integer; B: Integer]»: the ";" of a parameter list.
      WriteText(Token);
      InParamList = 1;
      argument = false;
    } else {
      if (brackets > 0 && (TokenKind == TWordKind::Section || TokenKind == TWordKind::MemberSection)) {
        TokenKind = TWordKind::Other;
      }
      for (char c : u) brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
      if (brackets <= 0) {
        brackets = 0;
        InParamList = 0;
      }
      Dispatch();
      argument = false;
    }
    named = true;
    before = u.empty() ? ' ' : u[0];
    NextToken();
  }
  ConstSection = constSection;
  InObject = inObject;
  Dispatch();
}

// A property directive in lower case (or in the case -k asks for).
void TFormatter::WriteDirectiveWord() {
  TokenCopy.assign(KeywordCase == 3 ? RawToken.view() : UpToken.view());
  if (KeywordCase != 1 && KeywordCase != 3) {
    for (char& c : TokenCopy) c = chars::ToLower(c);
  }
  Token = TTokenView(TokenCopy);
  // A token that brought its space along («) ») needs no other.
  WriteText(LastWritten == ' ' ? "" : " ", Token);
}
