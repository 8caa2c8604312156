// Object Pascal files: a compiler directive inside a heading, a declaration or a statement stays in its line.
#include "engine/formatter.h"

// «function F: Integer; {$ifdef win}stdcall{$else}cdecl{$endif};», «p({$ifdef a}var{$else}out{$endif} x)»:
// on a line of their own the directives cut the heading or the statement into pieces
// that start at odd columns. Where the line is open (not after a statement's ";",
// unless a routine modifier follows the directive), the directive is written in it
// like a word and the tokens after it go on as though it were not there. Anywhere
// else it takes a line of its own, as in Turbo Pascal files.
bool TFormatter::KeepsDirectiveInLine() {
  if (LineEndPending) {
    if (!NextIsModifierWord()) return false;
    LineEndPending = 0;
  }
  WriteText(LastWritten == ' ' ? "" : " ", Token);
  return true;
}
