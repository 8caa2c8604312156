// CASE statements, their label lists, and the variant parts of record types.
#include "engine/formatter.h"

using namespace std::string_view_literals;

void TFormatter::DoCase() {
  WriteHeader("OF");
  NextToken();
  while (UpToken != "END"sv && !AtEnd()) {
    InCase = 1;
    Dispatch();
    NextToken();
  }
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
  InCase = 0;
}

void TFormatter::DoCaseLabel() {
  WriteTextLine(Token);
  MarkStatementEnd();
  Deeper();
  NextToken();
  Dispatch();
  Shallower();
}

void TFormatter::DoVariantPart() {
  WriteHeader("OF");
  NextToken();
  // The variant part has no END of its own: stop before the record's END.
  for (;;) {
    PeekAhead();
    if (NextUp == "END"sv || AtEnd()) break;
    InCase = 1;
    Dispatch();
    NextToken();
  }
  Shallower();
  WriteVariantPartEnd();
  InCase = 0;
}

// The token before the record's END. Only the optional ";" and a trailing space may
// be dropped; any other text reaches the output whole.
void TFormatter::WriteVariantPartEnd() {
  if (PrevLastChar() != ';') {
    if (Token == ";"sv) {
      WriteTextLine(" ");
    } else {
      if (!Token.empty() && Token.back() == ' ') Token.pop_back();
      // Nothing may come between the pieces of a string constant («z = 'a'#13») or
      // of a number or qualified name («y = 0.5»).
      WriteTextLine(ContinuesString() || PrevLastChar() == '.' ? "" : " ", Token);
    }
  } else if (Token != ";"sv && !Token.empty()) {
    WriteTextLine(Indent.Text(), Token);
  }
}
