// The token reader: cuts the text into tokens, drops comments, keeps directives, appends operator spacing.
#include "engine/formatter.h"

#include "engine/char_classes.h"

using chars::IsBlank;
using chars::IsDigit;
using chars::IsIdent;
using chars::IsTight;

std::int32_t TFormatter::SkipBlanksAndComments(std::int32_t P, std::uint8_t* SawLineEnd) {
  for (;;) {
    while (P < Size && IsBlank(CharAt(P))) {
      char c = CharAt(P);
      if (SawLineEnd && (c == '\r' || c == '\n')) *SawLineEnd = 1;
      ++P;
    }
    if (P >= Size) return P;
    char c = CharAt(P);
    if (c == '{' && At(P + 1) != '$') {
      // A brace comment ends at the first closing brace; comments do not nest.
      while (P < Size && CharAt(P++) != '}') {
      }
      continue;
    }
    if (c == '(' && At(P + 1) == '*' && At(P + 2) != '$') {
      P += 2;
      while (P < Size) {
        if (CharAt(P) == '*' && At(P + 1) == ')') {
          P += 2;
          break;
        }
        ++P;
      }
      continue;
    }
    return P;
  }
}

bool TFormatter::StopsOperatorRun(std::int32_t P) {
  if (P >= Size) return true;
  char c = CharAt(P);
  return IsIdent(c) || IsBlank(c) || c == '{' || c == '\'' || c == ';' ||
         (c == '(' && At(P + 1) == '*') || (InAsmBlock && c == '"');
}

void TFormatter::NextToken() {
  PrevRaw.swap(RawToken);
  RawToken.clear();
  if (InParens) InParamList = 1;
  LineBreakBefore = 0;
  Pos = SkipBlanksAndComments(Pos, &LineBreakBefore);
  if (!AtEnd()) {
    char c = CharAt(Pos);
    if (c == ';') {
      RawToken = ";";
      ++Pos;
    } else if (c == '\'' || (InAsmBlock && c == '"')) {
      ReadQuoted(c);
    } else if (IsIdent(c)) {
      ReadWord();
    } else if (c == '{') {
      ReadDirective(false);
    } else if (c == '(' && At(Pos + 1) == '*') {
      ReadDirective(true);
    } else {
      ReadOperatorRun();
    }
  }
  Token = RawToken;
  UpToken.resize(Token.size());
  for (std::size_t i = 0; i < Token.size(); ++i) UpToken[i] = chars::ToUpper(Token[i]);
  Recase(Token);
}

void TFormatter::ReadQuoted(char Quote) {
  // A doubled quote ends the literal; its second quote opens the next one.
  do {
    RawToken += CharAt(Pos);
    ++Pos;
  } while (!(RawToken.back() == Quote && RawToken.size() > 1) && !AtEnd());
}

void TFormatter::ReadWord() {
  const std::int32_t start = Pos;
  while (Pos < Size && IsIdent(CharAt(Pos))) ++Pos;
  for (;;) {
    // A number keeps the signed exponent: «1.5e-3» reads «5e-3» as one word.
    const char last = CharAt(Pos - 1);
    const char sign = At(Pos);
    if (IsDigit(CharAt(start)) && (last == 'E' || last == 'e') && (sign == '+' || sign == '-') &&
        IsDigit(At(Pos + 1))) {
      ++Pos;
      while (Pos < Size && IsIdent(CharAt(Pos))) ++Pos;
      continue;
    }
    break;
  }
  AppendRange(start, Pos);
  // «^[», «^\» and «^]» are control characters, not a dereference followed by a bracket.
  if (RawToken.size() == 1 && RawToken[0] == '^') {
    const char next = At(Pos);
    if ((next == '[' || next == '\\' || next == ']') && !PrevRawEndsOperand()) {
      RawToken += next;
      ++Pos;
    }
  }
}

bool TFormatter::PrevRawEndsOperand() const {
  for (auto it = PrevRaw.rbegin(); it != PrevRaw.rend(); ++it) {
    const char c = *it;
    if (c == ' ' || c == '\r' || c == '\n') continue;
    return chars::IsLetter(c) || IsDigit(c) || c == '_' || c == ')' || c == ']' || c == '^';
  }
  return false;
}

void TFormatter::ReadDirective(bool Paren) {
  // From "{$" through the first "}", or from "(*$" through the first "*)".
  const std::int32_t start = Pos;
  do {
    ++Pos;
  } while (Pos < Size && !(Paren ? (Pos - start >= 2 && CharAt(Pos - 2) == '*' && CharAt(Pos - 1) == ')')
                                 : CharAt(Pos - 1) == '}'));
  AppendRange(start, Pos);
}

void TFormatter::AppendRange(std::int32_t From, std::int32_t To) {
  for (std::int32_t i = From; i < To; ++i) RawToken += CharAt(i);
}

void TFormatter::ReadOperatorRun() {
  while (!StopsOperatorRun(Pos)) {
    const char c = CharAt(Pos);
    const char next = At(Pos + 1);
    RawToken += c;
    switch (c) {
      case '(':
        InParens = 1;
        if (!IsTight(next)) RawToken += ' ';
        break;
      case ')':
        InParens = 0;
        InParamList = 0;
        if (!IsTight(next)) RawToken += ' ';
        if (InObject) ApplyCloseRule(Pos + 1);
        break;
      case '>':
        if (next != '=') RawToken += ' ';
        break;
      case ',':
      case '[':
      case '+':
      case '-':
      case '/':
      case '*':
      case '=':
        if (!IsTight(next)) RawToken += ' ';
        break;
      default:
        break;
    }
    ++Pos;
  }
}

void TFormatter::ApplyCloseRule(std::int32_t After) {
  const CloseLookAhead ahead = LookAheadAfterClose(After);
  if (ahead.FirstChar != ':' && ahead.FirstChar != ';') {
    RawToken += "\r\n";
    MethodBreak = 1;
  }
}

// Inside an object type every ")" looks at the first character of the token after
// it, through a complete nested read that may look further itself. The nested read
// leaves its flags behind. Where the operator run goes on behind the ")", the nested
// read re-reads what the run itself reads next, so its flags are overwritten and its
// first character is simply the next one. Where the run ends, the read's effect
// depends only on the position (InParens and InParamList are clear after a ")"), so
// it is computed once per position and remembered; chains are resolved without
// recursion.
TFormatter::CloseLookAhead TFormatter::LookAheadAfterClose(std::int32_t After) {
  if (!StopsOperatorRun(After)) return {CharAt(After), 0, 0};
  CloseLookAhead result = ReadAheadEffect(After);
  InParens = result.InParens;
  if (result.MethodBreak) MethodBreak = 1;
  return result;
}

TFormatter::CloseLookAhead TFormatter::ReadAheadEffect(std::int32_t At0) {
  struct Pending {
    std::int32_t Key;
    char FirstChar;
    std::uint8_t Break;
  };
  std::vector<Pending> chain;
  CloseLookAhead result{};
  std::int32_t p = At0;
  for (;;) {
    const std::int32_t key = p * 2 + InAsmBlock;
    auto hit = CloseMemo.find(key);
    if (hit != CloseMemo.end()) {
      result = hit->second;
      break;
    }
    const std::int32_t q = SkipBlanksAndComments(p, nullptr);
    if (q >= Size) {
      result = {'\0', 0, 0};
      CloseMemo.emplace(key, result);
      break;
    }
    const char first = CharAt(q);
    const bool run = !(first == ';' || first == '\'' || IsIdent(first) || first == '{' ||
                       (first == '(' && At(q + 1) == '*') || (InAsmBlock && first == '"'));
    if (!run) {
      result = {first, 0, 0};
      CloseMemo.emplace(key, result);
      break;
    }
    // Walk the operator run: the flags it leaves, and whether it ends in ")".
    std::uint8_t parens = 0;
    std::uint8_t brk = 0;
    std::int32_t r = q;
    bool endsInClose = false;
    while (!StopsOperatorRun(r)) {
      const char c = CharAt(r);
      if (c == '(') parens = 1;
      if (c == ')') {
        parens = 0;
        if (!StopsOperatorRun(r + 1)) {
          if (CharAt(r + 1) != ':') brk = 1;
        } else {
          endsInClose = true;
          ++r;
          break;
        }
      }
      ++r;
    }
    if (!endsInClose) {
      result = {first, parens, brk};
      CloseMemo.emplace(key, result);
      break;
    }
    chain.push_back({key, first, brk});
    p = r;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const bool breaks = result.FirstChar != ':' && result.FirstChar != ';';
    result = {it->FirstChar, result.InParens,
              static_cast<std::uint8_t>(it->Break | result.MethodBreak | (breaks ? 1 : 0))};
    CloseMemo.emplace(it->Key, result);
  }
  return result;
}

std::string TFormatter::PeekToken() {
  PeekSavedRaw = RawToken;
  PeekSavedPrev.swap(PrevRaw);
  PeekSavedToken.swap(Token);
  PeekSavedUp.swap(UpToken);
  const std::int32_t savedPos = Pos;
  const std::uint8_t savedBreak = LineBreakBefore;
  NextToken();
  std::string result = RawToken;
  NextUp.resize(result.size());
  for (std::size_t i = 0; i < result.size(); ++i) NextUp[i] = chars::ToUpper(result[i]);
  Token.swap(PeekSavedToken);
  UpToken.swap(PeekSavedUp);
  Pos = savedPos;
  LineBreakBefore = savedBreak;
  PrevRaw.swap(PeekSavedPrev);
  RawToken.swap(PeekSavedRaw);
  return result;
}

char TFormatter::PeekFirstChar() {
  const std::string next = PeekToken();
  return next.empty() ? '\0' : next[0];
}

char TFormatter::FirstCharAhead() {
  const std::int32_t q = SkipBlanksAndComments(Pos, nullptr);
  return q < Size ? CharAt(q) : '\0';
}
