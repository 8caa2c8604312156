// IF statements: the condition line ending in "then", the branches one level deeper, "else" alone on its line.
#include "engine/formatter.h"

#include "engine/char_classes.h"

using namespace std::string_view_literals;

void TFormatter::DoIf() {
  WriteHeader(TWordKind::Then);
  NextToken();
  Dispatch();
  // The whole THEN branch stays one level deeper, so that an ELSE after it is this
  // IF's own and stands at its level.
  while (ThenBranchGoesOn()) {
    NextToken();
    Dispatch();
  }
  if (NextIsName("ELSE"sv)) {
    NextToken();
    Shallower();
    DoElse();
    Deeper();
  }
  Shallower();
}

namespace {

// The words before which a THEN branch ends: its ELSE, or a closing word of an
// enclosing construct.
bool EndsThenBranch(std::string_view Raw) {
  char u[5];
  if (Raw.size() < 2 || Raw.size() > 5) return false;
  for (std::size_t i = 0; i < Raw.size(); ++i) u[i] = chars::ToUpper(Raw[i]);
  const std::string_view w(u, Raw.size());
  return w == "ELSE"sv || w == "END"sv || w == "UNTIL"sv || w == "THEN"sv || w == "DO"sv || w == "OF"sv;
}

}  // namespace

// Whether the token after the current one still belongs to the THEN branch: not after
// a ";", nor when it is one of the words above, a ";" outside parentheses, or the
// text's last token.
bool TFormatter::ThenBranchGoesOn() {
  if (UpToken == ";"sv || AtEnd()) return false;
  const TTokenView ahead = ReadAhead();
  if (ahead.empty() || EndsThenBranch(ahead.view())) return false;
  if (ahead == ";"sv && !InParens) return false;
  return !IsLastTokenEnd(AheadEnd);
}

void TFormatter::DoElse() {
  const std::uint8_t savedInCase = InCase;
  // After a ";" (the ELSE of a CASE statement) the line has already been ended.
  if (PrevRaw != ";"sv) WriteTextLine("");
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  Dispatch();
  Shallower();
  InCase = savedInCase;
}
