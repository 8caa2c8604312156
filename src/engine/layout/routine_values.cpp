// Routines that are no declarations: a procedural type after ":" and a routine written as an operand (an anonymous method).
#include "engine/formatter.h"

using namespace std::string_view_literals;

// «p : procedure stdcall;»: the heading goes on in its line, as after "=".
void TFormatter::DoProcedureType() {
  MethodBreak = 0;
  InHeading = 1;
  ProcType = 1;
  WriteText(TouchesPrevious() ? "" : " ", Token);
}

// «generic function Max<T>(A, B: T): T;»: GENERIC starts the heading, with its divider.
void TFormatter::DoGenericRoutine() {
  if (InRecord) InObject = 1;  // a record's method, as DoRecordMethod makes it
  CloseMemberSection();
  StartRoutineHeading();
  WriteText(Token);
  NextToken();
  if (UpToken == "CLASS"sv) {
    WriteText(" ", Token);
    NextToken();
  }
  WriteText(" ", Token);
}

// «List.Pack(function(const L, R: Integer): Boolean begin ... end)»: the heading in
// its line, the block one level deeper than the statement, as a block after "then".
void TFormatter::DoAnonymousMethod() {
  const std::uint8_t outerParens = InParens;
  const std::uint8_t outerParamList = InParamList;
  const int outerDepth = ParenDepth;
  WriteText(TouchesPrevious() ? "" : " ", Token);
  NextToken();
  while (TokenKind != TWordKind::Begin && !AtEnd()) {
    Dispatch();
    NextToken();
  }
  InParens = 0;
  InParamList = 0;
  Deeper();
  WriteTextLine("");
  LayOutBlock(TWordKind::End);
  Shallower();
  InParens = outerParens;
  InParamList = outerParamList;
  ParenDepth = outerDepth;
}
