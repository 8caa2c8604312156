// The Object Pascal reading of a token: its dictionary spelling, its kind by the place it stands in, the declared names kept as written.
#include "engine/read/char_classes.h"
#include "engine/read/dialect.h"
#include "engine/formatter.h"
#include "engine/read/next_token.h"
#include "engine/read/token_case.h"
#include "tables/object_pascal_words.h"

#include <algorithm>

using namespace std::string_view_literals;

// Made once per text (the input, or a program or unit after a final END), before
// its layout: the dialect, and for an Object Pascal text the names it declares. Every
// word of such a text then takes the reading below: no index answers for the keyword
// table (see IndexFor), so the read's shortest paths leave each token to
// RecaseTokenSlowly.
void TFormatter::DecideDialect() {
  const std::string_view text(TextChars() + Pos, static_cast<std::size_t>(Size - Pos));
  const std::uint8_t was = ObjectPascal;
  const dialect::TReading reading = dialect::ReadingOf(text, InName, Dialect);
  ObjectPascal = reading.ObjectPascal ? 1 : 0;
  if (NestedComments != reading.NestedComments) {
    NestedComments = reading.NestedComments ? 1 : 0;
    // A skip made before, by the look past the last text's end, read the other way.
    SkipFrom = SkipTo = SkipSize = -1;
  }
  DeclaredNames.clear();
  if (ObjectPascal) {
    DeclaredNames = dialect::DeclaredNames(text, NestedComments != 0, IsDictionaryWord);
    NoteDeclaredWords();
  }
  if (ObjectPascal == was) return;
  // The index is found again for the keyword table at the next read (IndexFor).
  IndexedTable = nullptr;
  IndexedCount = -1;
  ActiveIndex = nullptr;
  KindIndex = nullptr;
  ActiveKey = KindKey = RunKey = NoKey;
}

// Whether the token before, without its trailing blanks, is Upper in any case.
bool TFormatter::PrevRawIs(std::string_view Upper) const {
  const std::string_view prev = WithoutTrailingBlanks(PrevRaw.view());
  if (prev.size() != Upper.size()) return false;
  for (std::size_t i = 0; i < prev.size(); ++i) {
    if (chars::ToUpper(prev[i]) != Upper[i]) return false;
  }
  return true;
}

// Whether either dictionary holds Upper, a word in capital letters (the built-in
// classic dictionary: the one every front end installs).
bool TFormatter::IsDictionaryWord(std::string_view Upper) {
  if (Upper.size() - 1 < word_index::KeyChars) {
    // Most names: one key probes both.
    const word_index::TKey key = word_index::KeyOfUpper(Upper);
    if (object_pascal::FindKey(key, Upper.size()) != nullptr) return true;
    const TWordIndex::TEntry* found = KeywordIndex.FindKey(key, Upper.size());
    return found != nullptr && found->Answer != 0;
  }
  return object_pascal::Find(Upper) != nullptr || (Upper.size() <= word_index::MaxWord && KeywordIndex.Find(Upper) != 0);
}

// DeclaredWords for DeclaredNames, by the keyword index the read probes (one that
// gives every word's kind) and the Object Pascal dictionary.
void TFormatter::NoteDeclaredWords() {
  DeclaredWords.assign((DeclaredWordCount + 63) / 64, 0);
  const TWordIndex* index = KeywordIndexed.Index;
  DeclaredIndex = index != nullptr && index->CoversKinds ? index : nullptr;
  if (DeclaredIndex == nullptr) return;
  auto note = [&](std::size_t Number) { DeclaredWords[Number / 64] |= std::uint64_t{1} << (Number % 64); };
  for (const std::string& name : DeclaredNames) {
    if (name.empty() || name.size() > word_index::KeyChars) continue;
    const word_index::TKey key = word_index::KeyOfUpper(name);
    if (const TWordIndex::TEntry* found = DeclaredIndex->FindKey(key, name.size())) {
      note(static_cast<std::size_t>(found - DeclaredIndex->Entries));
    }
    if (const object_pascal::TWord* word = object_pascal::FindKey(key, name.size())) {
      note(DeclaredObjectPascal + object_pascal::NumberOf(*word));
    }
  }
}

bool TFormatter::IsDeclaredName(std::string_view Upper) const {
  return std::binary_search(DeclaredNames.begin(), DeclaredNames.end(), Upper,
                            [](std::string_view A, std::string_view B) { return A < B; });
}

namespace {

// Symbols after which a word is a name in an expression or a declaration, never a
// directive: «Message := 'x'», «Inline: Boolean», «Default, Other».
bool FollowsAsName(char Next) { return Next == ':' || Next == ',' || Next == '=' || Next == '.' || Next == '(' || Next == '['; }

}  // namespace

// A directive stands after the ";" of a routine heading, of a procedural type or of a
// member of a class or record, and is followed by no symbol that makes it a name.
bool TFormatter::InDirectivePlace() {
  if (InParens || !(InHeading || InObject || InRecord)) return false;
  if (PrevRaw != ";"sv) return false;
  return !FollowsAsName(FirstCharAhead());
}

void TFormatter::SpellObjectPascalWord(std::string_view Spelling) {
  if (KeywordCase == 0) {
    TokenCopy.assign(Spelling);
  } else {
    TokenCopy.assign(Token.view());
    for (char& c : TokenCopy) c = KeywordCase == 1 ? chars::ToUpper(c) : KeywordCase == 2 ? chars::ToLower(c) : c;
  }
  Token = TTokenView(TokenCopy);
  ReportProgress();
}

// The kind of a classic word in an Object Pascal text, by its place.
TWordKind TFormatter::ObjectPascalKind(TWordKind Kind) {
  using K = TWordKind;
  const TWordKind kind = ObjectPascalPlaceKind(Kind);
  // A visibility word or a method heading ends a section open inside a class.
  if (MemberSectionOpen &&
      (kind == K::Visibility || ((kind == K::Routine || kind == K::RecordMethod) && PrevLastChar() == ';'))) {
    EndedSectionKind = kind;
    return K::EndMemberSection;
  }
  return kind;
}

TWordKind TFormatter::ObjectPascalPlaceKind(TWordKind Kind) {
  using K = TWordKind;
  // «TFoo<T: class, constructor>»: a constraint, neither a type nor a heading.
  if (GenericDepth > 0 && (Kind == K::Class || Kind == K::Record || Kind == K::Routine) &&
      (PrevRawIs(":"sv) || PrevRawIs(","sv))) {
    return K::Other;
  }
  switch (Kind) {
    case K::UnitPart:
      // «IFoo = interface»: a type, not the unit's part.
      if (UpToken == "INTERFACE"sv && (PrevRaw == "= "sv || PrevRaw == "="sv)) return K::Class;
      return Kind;
    case K::Routine:
      if (PrevRawIs(":"sv)) return K::ProcedureType;
      if (!InHeading && !InDecl && !InObject && !InRecord && (InParens || PrevRawIs(":="sv))) return K::AnonymousMethod;
      if (InRecord && !InObject && !InParens && PrevLastChar() != ':' && PrevLastChar() != ' ') return K::RecordMethod;
      return Kind;
    case K::Section:
      // «TFoo = type helper for Integer»: a helper type, as a class helper; «TFoo =
      // type Integer»: a new type, no section.
      if (UpToken == "TYPE"sv && PrevRawIs("="sv)) return NextWordUpper() == "HELPER"sv ? K::Class : K::Other;
      if ((InObject || InRecord) && !InParens) return K::MemberSection;
      return Kind;
    case K::Visibility:
      // «procedure P; public name 'p';»: outside a type, PUBLIC is a directive.
      if (InObject || InRecord) return Kind;
      return InDirectivePlace() ? K::Modifier : K::Other;
    case K::Object:
      // «procedure of object»: a method pointer, no object type.
      return PrevRawIs("OF"sv) ? K::Other : Kind;
    default:
      return Kind;
  }
}

// A token of an Object Pascal text, outside assembler blocks: the classic dictionary,
// then the Object Pascal one; a name the text declares keeps the author's spelling
// (the identifier rule applies to it), whatever either dictionary says.
void TFormatter::RecaseObjectPascalToken() {
  const char first = RawToken[0];  // an empty view has readable zeros
  if (!(chars::IsLetter(first) || first == '_')) {
    TokenKind = TWordKind::Other;
    if ((first == '<' || first == '>') && !InAsmBlock) TokenKind = AngleKind();
    return ApplyTokenCase(0, nullptr, false);
  }
  TWordKind kind = TWordKind::Other;
  int slot = 0;
  const std::size_t n = RawToken.size();
  const TWordIndex* index = KeywordIndexed.Index;
  std::string_view upper;
  const object_pascal::TWord* word = nullptr;
  const char* spelling = nullptr;  // the keyword's, in the index (null: copied from the table)
  bool declared = false;
  if (index != nullptr && index == DeclaredIndex && n <= word_index::KeyChars) {
    // As the read's own look-up: one key, made where the bytes stand, is the upper-case
    // copy and probes either dictionary once; a name in neither is settled at once.
    const word_index::TKey key = word_index::ReadKey(RawToken.data(), n, UpperText.data());
    upper = std::string_view(UpperText.data(), n);
    UpToken = TTokenView(upper.data(), n);
    const TWordIndex::TEntry* found = index->FindKey(key, n);
    word = object_pascal::FindKey(key, n);
    if (found == nullptr && word == nullptr) [[likely]] {
      TokenKind = TWordKind::Other;
      return ApplyTokenCase(0, nullptr, true);
    }
    if (found != nullptr) {
      slot = found->Answer;
      kind = found->Kind;
      spelling = found->Spelling;
    }
    declared = (slot != 0 && IsDeclaredWord(static_cast<std::size_t>(found - index->Entries))) ||
               (word != nullptr && IsDeclaredWord(DeclaredObjectPascal + object_pascal::NumberOf(*word)));
  } else {
    chars::UpperInto(UpperText, RawToken);
    upper = UpperText.view();
    if (upper.size() <= word_index::MaxWord) {
      slot = index ? index->Find(upper, kind) : SearchSlot(upper);
      if (!index || !index->CoversKinds) kind = ClassifyWord(upper);
    }
    UpToken = TTokenView(upper.data(), upper.size());
    word = object_pascal::Find(upper);
    declared = (slot != 0 || word != nullptr) && IsDeclaredName(upper);
  }
  // An exports clause names routines as the export table spells them: its names keep
  // the author's spelling up to the next section, routine or block word.
  if (InExports && (kind == TWordKind::Section || kind == TWordKind::Begin || kind == TWordKind::Routine ||
                    kind == TWordKind::UnitPart || kind == TWordKind::Asm)) {
    InExports = 0;
  }
  if (upper == "EXPORTS"sv) InExports = 1;
  if (kind == TWordKind::Section || kind == TWordKind::Begin ||
      (word != nullptr && (word->Kind == TWordKind::Section || upper == "SPECIALIZE"sv))) {
    NoteSectionWord(upper);
  }
  // Reserved words are never names; the library's names may be the file's own.
  const bool reserved = (word && !word->Contextual && word->Kind != TWordKind::Other) || (slot != 0 && kind != TWordKind::Other &&
                                                        kind != TWordKind::Modifier && kind != TWordKind::Visibility);
  // Only a dictionary's word can be spelt otherwise than written: the others need no look.
  if (!reserved && (declared || InExports)) {
    TokenKind = TWordKind::Other;
    return ApplyTokenCase(0, nullptr, true);
  }
  if (word != nullptr) {
    TWordKind opKind = word->Kind;
    bool inPlace = !word->Contextual;
    if (word->Contextual) {
      switch (opKind) {
        case TWordKind::Modifier: inPlace = InDirectivePlace(); break;
        case TWordKind::Visibility: inPlace = (InObject || InRecord) && !InParens; break;
        case TWordKind::Strict: inPlace = (InObject || InRecord) && !InParens; break;
        case TWordKind::On: inPlace = InExcept && !FollowsAsName(FirstCharAhead()); break;
        // Free Pascal's OTHERWISE: a CASE statement's ELSE, where a label would stand.
        case TWordKind::Else: inPlace = InCase && PrevLastChar() == ';' && !FollowsAsName(FirstCharAhead()); break;
        default: inPlace = false; break;
      }
    }
    // «generic function Max<T>»: the heading starts with GENERIC.
    if (upper == "GENERIC"sv && !InParens && NextStartsRoutine()) opKind = TWordKind::GenericRoutine;
    if (inPlace) {
      TokenKind = opKind == TWordKind::Routine || opKind == TWordKind::Visibility || opKind == TWordKind::Class
                      ? ObjectPascalKind(opKind)
                      : opKind;
      return SpellObjectPascalWord(word->Spelling);
    }
  }
  // «external 'c' name 'f'», «public name 'g'», «exports f name 'g'»: NAME is a
  // directive's word there.
  if (upper == "NAME"sv && !InParens &&
      ((InHeading &&
        (PrevLastChar() == '\'' || PrevRawIs("EXTERNAL"sv) || PrevRawIs("PUBLIC"sv) || PrevRawIs("EXPORT"sv))) ||
       (InExports && !PrevRawIs("EXPORTS"sv) && PrevLastChar() != ','))) {
    TokenKind = TWordKind::Other;
    return SpellObjectPascalWord("name"sv);
  }
  if (word != nullptr && slot == 0) {
    // A directive used as a name: written as the author wrote it.
    TokenKind = TWordKind::Other;
    return ApplyTokenCase(0, nullptr, true);
  }
  TokenKind = kind == TWordKind::Modifier ? TWordKind::Other : ObjectPascalKind(kind);
  ApplyTokenCase(slot, spelling, true);
}

// A name of N characters at P (no "#", "$", "@" or "^" behind it) in an Object Pascal
// text, read and settled as the general read and look-up would (NextOtherToken):
// while the keyword table's index holds, a name no table word starts as is settled
// at once and any other takes the Object Pascal reading, with nothing tested between.
[[gnu::noinline]] void TFormatter::NextObjectPascalName(std::int32_t P, std::size_t N) {
  Pos = P + static_cast<std::int32_t>(N);
  TakeRange(P, Pos);
  Token = RawToken;
  if (Keywords == KeywordIndexed.Table && TableKey(Keywords, KeywordCount) == ActiveKey) [[likely]] {
    if (ActiveIndex->First[static_cast<std::uint8_t>(RawToken[0])] == 0 && IdentCase == 3) return SettleUnlisted();
    return RecaseObjectPascalToken();
  }
  RecaseToken();
}

// What the angle brackets need to know of the words before them: whether the
// section is one of constants, whose expressions compare, and «specialize».
void TFormatter::NoteSectionWord(std::string_view Upper) {
  if (Upper == "SPECIALIZE"sv) Specializing = 1;
  if (InParens) return;  // «const» and «var» parameters
  if (Upper == "CONST"sv || Upper == "RESOURCESTRING"sv) ConstSection = 1;
  if (Upper == "TYPE"sv || Upper == "VAR"sv || Upper == "THREADVAR"sv || Upper == "BEGIN"sv) ConstSection = 0;
}

// "<" after a type's name (not right after OPERATOR) opens its parameter list after
// «specialize», and where a type list follows it (ReadsAsTypeList): in the type and
// variable sections, inside a class or record, in a routine heading, and in a
// statement; ">", ">>" and ">=" close what is open. Elsewhere they compare or shift.
TWordKind TFormatter::AngleKind() {
  const std::string_view t = WithoutTrailingBlanks(RawToken.view());
  if (t == "<"sv) {
    const char before = PrevLastChar();
    // «operator <(a, b: T)» declares the operator "<": no list opens there.
    const bool afterName = chars::IsIdent(before) && before != '#' && before != '$' && !PrevRawIs("OPERATOR"sv);
    if (!afterName) return TWordKind::Other;
    if (Specializing) return TWordKind::AngleOpen;
    // Where types are declared, as in a statement, only what reads as a type list up
    // to its ">" opens one: a place taken for a declaration by mistake (both branches
    // of a condition read, «packed {$ifdef o} object {$else} record {$endif}», leave a
    // type open) keeps its comparisons, and so does a statement after a list left open.
    const bool declaring = (InDecl || InObject || InRecord || InHeading) && !ConstSection;
    if (ReadsAsTypeList(declaring)) return TWordKind::AngleOpen;
  } else if ((t == ">"sv || t == ">>"sv || t == ">="sv) && GenericDepth > 0) {
    // «generic TFoo<T>=class»: the list closes in the one token «>=».
    return TWordKind::AngleClose;
  }
  return TWordKind::Other;
}

// The word ahead in capital letters (empty before a symbol), read from the text
// without a nested read: the reading of a token may ask.
std::string TFormatter::NextWordUpper() {
  std::int32_t end;
  return UpperWordAt(SkipAhead(Pos), end);
}

// Whether the "<" just read opens a type's parameters. Up to its ">" stand names
// (dotted, each beginning with a letter) parted by commas, and nested lists; where
// types are declared also a parameter's constraints («<T: class, constructor; U>»),
// and anything may follow the ">". In an expression, as Delphi writes them
// («TList<Integer>.Create», «Max<Integer>(A, B)», «TFoo<T>(P)»), no comparison reads
// so, as Pascal never chains two (a word after a word, «B then», ends the look). The
// one reading left, «F(A < B, C > (D))», has a comma: with one the list must be
// followed by a "."; a ">" or "=" after the ">" («B >> C», «B >= C») makes it an
// operator, but for a list nested in one open («TList<TPair<A, B>>.Create»), which
// its outer list's "," or ">" follows. Nothing else starts a list: «J<(A).Size»
// compares. The look is short: a few names at most (a declaration's longer list is
// taken as one).
bool TFormatter::ReadsAsTypeList(bool Declaring) {
  int depth = 1;
  bool comma = false;     // a comma at the outer list's level
  bool wantName = true;   // a name must come next
  const std::int32_t end = std::min(Size, Pos + 256);
  for (std::int32_t p = SkipAhead(Pos); p < end; p = SkipAhead(p + 1)) {
    const char c = At(p);
    if (wantName) {
      if (!(chars::IsLetter(c) || c == '_')) return false;
      while (p + 1 < end && chars::IsIdent(At(p + 1)) && At(p + 1) != '#' && At(p + 1) != '$') ++p;
      wantName = false;
    } else if (c == ',' || c == '.' || c == '<' || (Declaring && (c == ':' || c == ';'))) {
      if (c == ',' && depth == 1) comma = true;
      if (c == '<') ++depth;
      wantName = true;
    } else if (c == '>') {
      if (--depth > 0) continue;
      if (Declaring) return true;
      const std::int32_t after = SkipAhead(p + 1);
      const char next = after < Size ? At(after) : '\0';
      if (next == '.') return after + 1 >= Size || At(after + 1) != '.';
      if (GenericDepth > 0 && (next == ',' || next == '>')) return true;
      return !comma && next != '>' && next != '=';
    } else {
      return false;
    }
  }
  return Declaring && !wantName;
}

// Whether the word ahead is PROCEDURE, FUNCTION or a class member's CLASS.
bool TFormatter::NextStartsRoutine() {
  const std::string upper = NextWordUpper();
  return upper == "PROCEDURE"sv || upper == "FUNCTION"sv || upper == "CLASS"sv;
}

// Whether the word at Start (a name, the token after a ";") is a directive in its
// place: the kept-comments path asks before the read, where the kind is not known yet.
bool TFormatter::IsObjectPascalModifierAt(std::int32_t Start) {
  if (InParens || !(InHeading || InObject || InRecord)) return false;
  // «; {$ifdef A} cdecl»: the word after a directive, which stays on the heading's
  // line with it (KeepsDirectiveInLine).
  if (At(Start) == '{' && Start + 1 < Size && At(Start + 1) == '$') {
    std::int32_t close = Start + 2;
    while (close < Size && At(close) != '}') ++close;
    if (close >= Size) return false;
    Start = SkipAhead(close + 1);
  }
  std::int32_t end;
  const std::string upper = UpperWordAt(Start, end);
  const object_pascal::TWord* word = object_pascal::Find(upper);
  const bool publicDirective = upper == "PUBLIC"sv && !InObject && !InRecord;
  if ((word == nullptr || word->Kind != TWordKind::Modifier) && !publicDirective) return false;
  if (IsDeclaredName(upper)) return false;
  const std::int32_t after = SkipAhead(end);
  return after >= Size || !FollowsAsName(At(after));
}
