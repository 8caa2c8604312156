// Object Pascal files: a compiler directive inside a heading, a declaration or a statement stays in its line.
#include "engine/formatter.h"

// «function F: Integer; {$ifdef win}stdcall{$else}cdecl{$endif};», «p({$ifdef a}var{$else}out{$endif} x)»:
// on a line of their own the directives cut the heading or the statement into pieces
// that start at odd columns (a routine modifier after one at column 1). Where the
// line is open, the directive is written in it like a word and the tokens after it go
// on as though it were not there; after a heading's ";" or at a line's start it
// does so only when a routine modifier follows it, which goes on the same line. After
// a list's "," outside parentheses it ends the line and takes its own, so that the
// name it leaves out starts a line («uses {$ifdef unix} cthreads, {$endif} SysUtils»).
// Anywhere else it takes a line of its own, as in Turbo Pascal files.
bool TFormatter::KeepsDirectiveInLine() {
  if (LastWritten == '\0' || LineEndPending) {
    // Between statements a name may be spelled as a modifier («message := 'x'»).
    if (!InHeading || !NextIsModifierWord()) return false;
    LineEndPending = 0;
  }
  if (LastWritten == '\0') {
    WriteText(Indent.Text(), Token);
    return true;
  }
  if (!InParens && EndsInComma(PrevRaw.view())) {
    WriteTextLine("");  // through the kept comments' writer: a comment after the "," trails it
    return false;
  }
  WriteText(LastWritten == ' ' ? "" : " ", Token);
  return true;
}

// Whether a token, its trailing blanks aside, ends in ",".
bool TFormatter::EndsInComma(std::string_view Raw) {
  Raw = WithoutTrailingBlanks(Raw);
  return !Raw.empty() && Raw.back() == ',';
}
