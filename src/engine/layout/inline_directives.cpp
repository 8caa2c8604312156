// Compiler directives inside a line of an Object Pascal text: «{$ifdef A} 1 {$else} 2 {$endif}» stays among the tokens it chooses between.
#include "engine/formatter.h"

// At a line's start a directive stands alone on its line, as everywhere. Inside a
// line (an expression, a heading) it stays there between spaces, and after a ";" too
// when a routine directive follows it («HResult; {$ifdef A} cdecl {$else} stdcall
// {$endif};»). After a list's "," it ends the line and stands on its own, so that a
// unit or parameter it leaves out starts a line («uses {$ifdef UNIX} cthreads,
// {$endif} SysUtils»).
void TFormatter::DoObjectPascalDirective() {
  if (LineEndPending && IsObjectPascalModifierAt(SkipAhead(Pos))) {
    LineEndPending = 0;
  } else {
    SettleLine();
  }
  if (LastWritten == '\0') return DoDirective();
  std::string_view prev = PrevRaw.view();
  while (!prev.empty() && prev.back() == ' ') prev.remove_suffix(1);
  if (!prev.empty() && prev.back() == ',') {
    EndLine();
    return DoDirective();
  }
  // A token that brought its space along («:= ») needs no other.
  WriteText(LastWritten == ' ' ? "" : " ", Token);
}
