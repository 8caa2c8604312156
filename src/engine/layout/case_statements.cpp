// CASE statements, their label lists, and the variant parts of record types.
#include "engine/formatter.h"

using namespace std::string_view_literals;

void TFormatter::DoCase() {
  // A parenthesis left open before (or in a broken selector) cannot hide the labels.
  ParenDepth = 0;
  WriteHeader(TWordKind::Of);
  NextToken();
  // The statements of the ELSE part stand one level deeper than its ELSE, up to the END.
  bool elsePart = false;
  while (TokenKind != TWordKind::End && !AtEnd()) {
    InCase = 1;
    const bool opensElse = TokenKind == TWordKind::Else && !elsePart;
    if (opensElse && ObjectPascal && NextIsName("END"sv)) [[unlikely]] {
      WriteEmptyCaseElse();
    } else {
      Dispatch();
    }
    if (opensElse) {
      elsePart = true;
      Deeper();
    }
    NextToken();
  }
  if (elsePart) Shallower();
  Shallower();
  if (PrevLastChar() != ';') WriteTextLine("");
  WriteText(Indent.Text(), Token);
  NoteEndRead();
  InCase = 0;
}

// An ELSE part with no statement («else end»): the ELSE alone on its line, so that the
// END after it stays the CASE statement's (Object Pascal files; a Turbo Pascal file's
// ELSE takes the END as its statement).
void TFormatter::WriteEmptyCaseElse() {
  if (PrevRaw != ";"sv) WriteTextLine("");
  WriteTextLine(Indent.Text(), Token);
  MarkStatementEnd();
}

void TFormatter::DoCaseLabel() {
  WriteTextLine(Token);
  MarkStatementEnd();
  Deeper();
  if (!BranchIsEmpty()) {
    NextToken();
    Dispatch();
  }
  Shallower();
}

void TFormatter::DoVariantPart() {
  if (ObjectPascal && ParenDepth > 0) return DoNestedVariantPart(ParenDepth);
  ParenDepth = 0;
  WriteHeader(TWordKind::Of);
  NextToken();
  // The variant part has no END of its own: stop before the record's END.
  for (;;) {
    // A ";" just laid out has its line settled by the token read after it, before
    // the look past that token.
    SettleLine();
    if (NextIsName("END"sv) || AtEnd()) break;
    InCase = 1;
    // The look-ahead reported a later position: the token's own comes again, as the
    // progress line on the screen shows it.
    ReportProgress();
    Dispatch();
    NextToken();
  }
  Shallower();
  WriteVariantPartEnd();
  InCase = 0;
}

// A variant part inside a variant's parentheses («2: (y: Byte; case b: Byte of 3:
// (z: Char))»), in an Object Pascal file: on a line of its own one level deeper than
// the fields before it, its variants deeper still, up to the parenthesis that closes
// the enclosing variant (Outer, the depth it opened), which the variant part around
// lays out. (Looking for the record's END, it took that END and the rest of the text.)
void TFormatter::DoNestedVariantPart(int Outer) {
  WriteTextLine("");
  Deeper();
  WriteHeader(TWordKind::Of);
  // Its labels start lines as the record's do, not as a parameter list goes on.
  InParens = 0;
  InParamList = 0;
  NextToken();
  while (!AtEnd() && !(ParenDepth < Outer && UpToken == ")"sv)) {
    SettleLine();
    InCase = 1;
    ReportProgress();
    Dispatch();
    NextToken();
  }
  Shallower();
  Shallower();
  InCase = 1;
  Dispatch();
}

// The token before the record's END. Only a trailing space may be dropped (never
// from a literal open to the end of the text); any other text reaches the output
// whole. The last variant's ";" stays, so that the output read again ends the same.
void TFormatter::WriteVariantPartEnd() {
  if (PrevLastChar() != ';') {
    if (Token == ";"sv) {
      WriteTextLine(Token);
    } else {
      if (!Token.empty() && Token.back() == ' ' && !OpenToken) Token.pop_back();
      // No space before it when it continues a string constant («z = 'a'#13» stays
      // whole) or follows a "." («y = 0.5», a qualified name): a space would part
      // one constant or name into two.
      WriteTextLine(ContinuesString() || PrevLastChar() == '.' ? "" : " ", Token);
    }
  } else if (Token != ";"sv && !Token.empty()) {
    WriteTextLine(Indent.Text(), Token);
  }
}
