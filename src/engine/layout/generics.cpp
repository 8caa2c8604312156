// The angle brackets of generic types, written tight: «TList<Integer>», «TDictionary<string, TList<Integer>>».
#include "engine/formatter.h"

#include "engine/read/next_token.h"

void TFormatter::DoAngle() {
  std::size_t n = Token.size();
  while (n > 0 && (Token[n - 1] == ' ' || Token[n - 1] == '\r' || Token[n - 1] == '\n')) --n;
  const bool opens = TokenKind == TWordKind::AngleOpen;
  // «>=» closes one list and is spaced as the "=" of a type declaration: «TFoo<T> = ...»
  // cannot be written, as «> =» are other tokens.
  const bool equals = n > 0 && Token[n - 1] == '=';
  const int closers = static_cast<int>(n) - (equals ? 1 : 0);
  if (opens) {
    ++GenericDepth;
    Specializing = 0;
  } else {
    GenericDepth = GenericDepth > closers ? GenericDepth - closers : 0;
  }
  // «> >» stays two closers: written together they would read as one «>>».
  WriteText((!opens && PrevLastChar() == '>') || equals ? " " : "", TTokenView(Token.data(), n));
  // What comes next touches an opening bracket, and a closing one but for a name or
  // a symbol that would run into it («> =», «> >») and a closing parenthesis or
  // bracket, spaced as after a name («class ( specialize TBase<T> )»): the next gap
  // reads the token before.
  const char next = FirstCharAhead();
  const bool spaced = !opens && (equals || chars::IsIdent(next) || next == '=' || next == '<' || next == '>' ||
                                 next == '(' || next == ')' || next == ']');
  const char last = opens ? '<' : '>';
  RawToken = TTokenView(runs::SpacedBytes.data() + 2 * static_cast<std::uint8_t>(last), spaced ? 1 : 2);
}
