// The character class tables the reader and the layout rules test, and the sixteen-byte scans (codes 128 to 255 belong to no class).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/read/token_text.h"

namespace chars {

enum : std::uint8_t { Ident = 1, Blank = 2, Tight = 4, Operator = 8, RunEnd = 16, LineEnd = 32, MayOpenComment = 64, NameStart = 128 };
// What the blank skip may pass over: blanks, and a comment where one may open.
constexpr std::uint8_t Skippable = Blank | MayOpenComment;

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] |= Ident;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= Ident;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= Ident;
  for (char c : {'#', '$', '@', '^', '_'}) t[static_cast<std::uint8_t>(c)] |= Ident;
  for (char c : {'\t', '\n', '\r', ' '}) t[static_cast<std::uint8_t>(c)] |= Blank;
  for (char c : {'\n', '\r'}) t[static_cast<std::uint8_t>(c)] |= LineEnd;
  // "{", "(*" and "//" open comments.
  for (char c : {'{', '(', '/'}) t[static_cast<std::uint8_t>(c)] |= MayOpenComment;
  for (char c : {',', '.', ';'}) t[static_cast<std::uint8_t>(c)] |= Tight;
  // What starts a name: the words the reader settles on its shortest path (the
  // other words may read on, or start no name).
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= NameStart;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= NameStart;
  t['_'] |= NameStart;
  for (char c : {'*', '+', ',', '-', '/', '=', '['}) t[static_cast<std::uint8_t>(c)] |= Operator;
  // What ends an operator run by itself (a "(" does only before "*", a '"' only in
  // an assembler block).
  for (int c = 0; c < 256; ++c) {
    if (t[c] & (Ident | Blank)) t[c] |= RunEnd;
  }
  for (char c : {'{', '\'', ';'}) t[static_cast<std::uint8_t>(c)] |= RunEnd;
  return t;
}

inline constexpr std::array<std::uint8_t, 256> Classes = MakeClasses();

// What the first byte of a token that is no word (words are told apart first, by
// the Ident class) makes of it: one table look-up settles an operator run, the most
// frequent of them, instead of a chain of tests every read.
// (Word: the word characters, Nul: the 0 byte, which ends the text or, within it,
// reads as an operator run; the reader tells both apart before it looks here.
// Sigil: "%" and "&", which begin a word when a word character follows them: a
// binary or octal number, an escaped identifier.)
enum class TStart : std::uint8_t { Operator, Semicolon, Quote, DoubleQuote, Brace, Paren, Word, Nul, Sigil };

constexpr std::array<TStart, 256> MakeStarts() {
  std::array<TStart, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (Classes[c] & Ident) t[c] = TStart::Word;
  }
  t[0] = TStart::Nul;
  t[';'] = TStart::Semicolon;
  t['\''] = TStart::Quote;
  t['"'] = TStart::DoubleQuote;
  t['{'] = TStart::Brace;
  t['('] = TStart::Paren;
  t['%'] = t['&'] = TStart::Sigil;
  return t;
}

inline constexpr std::array<TStart, 256> Starts = MakeStarts();

// An operator run byte by byte: what ends the run by itself (RunStop), what needs a
// closer look (RunLook: "(" before "*" and as an opening, ")", '"' in an assembler
// block, "/" before "/", "%" and "&" before a word character, the 0 byte that follows
// the text), and what is given a space unless a tight character (Spaced) or "="
// (SpacedBeforeAnyButEquals) follows it.
enum : std::uint8_t { RunStop = 1, RunLook = 2, Spaced = 4, SpacedBeforeAnyButEquals = 8 };

constexpr std::array<std::uint8_t, 256> MakeRunBytes() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (Classes[c] & RunEnd) t[c] |= RunStop;
  }
  for (char c : {'(', ')', '"', '/', '%', '&', '\0'}) t[static_cast<std::uint8_t>(c)] |= RunLook;
  for (char c : {'(', ')', ',', '[', '+', '-', '/', '*', '='}) t[static_cast<std::uint8_t>(c)] |= Spaced;
  t['>'] |= SpacedBeforeAnyButEquals;
  return t;
}

inline constexpr std::array<std::uint8_t, 256> RunBytes = MakeRunBytes();

// The same rules for the reader's one-byte runs, as two look-ups: what the byte
// after the run's first is (RunNext), and in which of those cases the first byte is
// a run of its own (RunFirst: given a space, or followed by a byte that ends the run;
// none for the bytes that need a closer look, but "(" and ")", which are marked).
// "*", "<" and ">" after a byte are classes of their own (NextStar, NextAngle): the
// operator pairs «**», «><», «>>», «+=», «-=», «*=», «/=» take no space between their
// two bytes (their second byte's rule follows them), so the first byte of a pair
// leaves out the class of its second («<<» takes none anyway).
enum : std::uint8_t {
  NextTight = 1, NextEquals = 2, NextOther = 4, NextStops = 8, OpensParen = 16, ClosesParen = 32, NextStar = 64, NextAngle = 128
};
constexpr std::uint8_t NextSpaced = NextTight | NextEquals | NextOther | NextStar | NextAngle;

constexpr std::array<std::uint8_t, 256> MakeRunNext() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = (Classes[c] & Tight) ? NextTight : c == '=' ? NextEquals : NextOther;
    if (RunBytes[c] & RunStop) t[c] |= NextStops;
  }
  t['*'] = NextStar;
  t['<'] = t['>'] = NextAngle;
  return t;
}

// For every byte of a run, the classes of next bytes before which it is given a space.
constexpr std::array<std::uint8_t, 256> MakeRunSpacing() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (RunBytes[c] & Spaced) t[c] = NextEquals | NextOther | NextStar | NextAngle;
    if (RunBytes[c] & SpacedBeforeAnyButEquals) t[c] = NextTight | NextOther | NextStar | NextAngle;
  }
  for (char c : {'+', '-', '*', '/'}) t[static_cast<std::uint8_t>(c)] &= ~NextEquals;
  t['*'] &= ~NextStar;
  t['>'] &= ~NextAngle;
  return t;
}

inline constexpr std::array<std::uint8_t, 256> RunSpacing = MakeRunSpacing();

constexpr std::array<std::uint8_t, 256> MakeRunFirst() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if ((RunBytes[c] & RunLook) && c != '(' && c != ')') continue;
    t[c] = NextStops | RunSpacing[c];
  }
  t['('] |= OpensParen;
  t[')'] |= ClosesParen;
  return t;
}

inline constexpr std::array<std::uint8_t, 256> RunNext = MakeRunNext();
inline constexpr std::array<std::uint8_t, 256> RunFirst = MakeRunFirst();

// The first bytes of the tokens a THEN branch may end before, or whose end needs a
// closer look: ";", the first letters of ELSE, END, THEN, UNTIL, DO, OF and FINALLY
// in either case, the quotes.
constexpr std::array<bool, 256> MakeBranchEndFirsts() {
  std::array<bool, 256> t{};
  for (char c : {';', '\'', '"', 'E', 'T', 'U', 'D', 'O', 'F', 'e', 't', 'u', 'd', 'o', 'f'}) {
    t[static_cast<std::uint8_t>(c)] = true;
  }
  return t;
}

inline constexpr std::array<bool, 256> BranchEndFirsts = MakeBranchEndFirsts();

// Whether the word at P is one before which a THEN branch ends: its ELSE, or a
// closing word of an enclosing construct (in any case; eight bytes readable at P).
// In an Object Pascal text (ObjectPascal) EXCEPT and FINALLY close a TRY's part too;
// a Turbo Pascal text may use them as names.
inline bool EndsThenBranchAt(const std::uint8_t* P, bool ObjectPascal) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, P, 8);
  eight |= 0x2020202020202020ull;  // a capital letter becomes its small one, no other byte a letter
  const auto word = [&](const char* W, std::size_t N) {
    std::uint64_t w = 0;
    std::memcpy(&w, W, N);
    const std::uint64_t keep = (std::uint64_t{1} << (8 * N)) - 1;
    return (eight & keep) == w && !(Classes[P[N]] & Ident);
  };
  switch (P[0] | 0x20) {
    case 'e': return word("else", 4) || word("end", 3) || (ObjectPascal && word("except", 6));
    case 'f': return ObjectPascal && word("finally", 7);
    case 't': return word("then", 4);
    case 'u': return word("until", 5);
    case 'd': return word("do", 2);
    case 'o': return word("of", 2);
    default: return false;
  }
}

// The bytes that begin a token wherever they stand between tokens (none of them opens
// a comment): word characters, quotes, ";", and the operator bytes that are no comment
// opener.
constexpr std::array<bool, 256> MakeBeginsToken() {
  std::array<bool, 256> t{};
  for (int c = 1; c < 256; ++c) t[c] = !(Classes[c] & Skippable);
  return t;
}

inline constexpr std::array<bool, 256> BeginsToken = MakeBeginsToken();

// The bytes that no operator run holds and that begin a token: word characters, the
// quote, ";".
constexpr std::array<bool, 256> MakeStartsAfterRun() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = (Classes[c] & Ident) || c == '\'' || c == ';';
  return t;
}

inline constexpr std::array<bool, 256> StartsAfterRun = MakeStartsAfterRun();

inline bool IsIdent(char c) { return Classes[static_cast<std::uint8_t>(c)] & Ident; }
inline bool IsBlank(char c) { return Classes[static_cast<std::uint8_t>(c)] & Blank; }
inline bool IsTight(char c) { return Classes[static_cast<std::uint8_t>(c)] & Tight; }
inline bool IsOperator(char c) { return Classes[static_cast<std::uint8_t>(c)] & Operator; }
inline bool EndsRun(char c) { return Classes[static_cast<std::uint8_t>(c)] & RunEnd; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return (Classes[static_cast<std::uint8_t>(c)] & Ident) && c != '#' && c != '$' && c != '@' && c != '^'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

constexpr std::array<char, 256> MakeUpper() {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  return t;
}

inline constexpr std::array<char, 256> Upper = MakeUpper();

// Eight characters upper-cased at once: a byte gets bit 5 cleared exactly when it
// lies in 'a'..'z' (bytes from 128 up never change).
inline std::uint64_t UpperWord(std::uint64_t X) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  const std::uint64_t low7 = X & (0x7F * Ones);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * Ones;      // bit 7 set where >= 'a'
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * Ones;  // bit 7 set where > 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~X & (0x80 * Ones);
  return X ^ (lower >> 2);
}

inline void UpperEight(char* To, const char* From) {
  std::uint64_t w;
  std::memcpy(&w, From, 8);
  w = UpperWord(w);
  std::memcpy(To, &w, 8);
}

// Sixteen bytes classified at once, for the reader's runs of blanks and of word
// characters: bit i of a mask stands for byte i. A loop of one byte a step ends at a
// place the processor cannot foresee and is mispredicted at nearly every token.
#if defined(__SSE2__)
namespace detail {
// Bytes from Low to High (unsigned), as a mask of 0xFF bytes.
inline __m128i InRange(__m128i X, char Low, char High) {
  const __m128i t = _mm_sub_epi8(X, _mm_set1_epi8(Low));
  return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(High - Low))), t);
}
// The same in one step fewer: the bytes are moved so that Low becomes -128, and one
// signed comparison tells.
inline __m128i InRangeSigned(__m128i X, unsigned char Low, unsigned char High) {
  const __m128i t = _mm_add_epi8(X, _mm_set1_epi8(static_cast<char>(0x80 - Low)));
  return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x80 + (High - Low) + 1)), t);
}
inline std::uint32_t Bits(__m128i M) { return static_cast<std::uint32_t>(_mm_movemask_epi8(M)); }
}  // namespace detail

// Bit i set where byte i is no word character.
inline std::uint32_t NonIdentMask16(const std::uint8_t* P) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  const __m128i letter = detail::InRangeSigned(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
  const __m128i digit = detail::InRangeSigned(x, '0', '9');
  const __m128i hashDollar = detail::InRangeSigned(x, '#', '$');
  const __m128i caretUnder = detail::InRangeSigned(x, '^', '_');
  const __m128i at = _mm_cmpeq_epi8(x, _mm_set1_epi8('@'));
  const __m128i word = _mm_or_si128(_mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(hashDollar, caretUnder)), at);
  return detail::Bits(word) ^ 0xFFFFu;
}

// Bit i set where byte i is no letter, digit or "_" (the reader's shortest path for
// names: a name that goes on with another word character takes the whole read).
inline std::uint32_t NonNameMask16(const std::uint8_t* P) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  const __m128i letter = detail::InRangeSigned(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
  const __m128i digit = detail::InRangeSigned(x, '0', '9');
  const __m128i under = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
  return detail::Bits(_mm_or_si128(_mm_or_si128(letter, digit), under)) ^ 0xFFFFu;
}

// Bit i set where byte i is C.
inline std::uint32_t ByteMask16(const std::uint8_t* P, char C) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  return detail::Bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(C)));
}

// Bit i set where byte i is a space or a control character (every blank is one).
inline std::uint32_t BlankMask16(const std::uint8_t* P) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  return detail::Bits(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(' ')), x));
}

// Bit i set where byte i is no blank; LineEnds: where it is a CR or LF.
inline std::uint32_t NonBlankMask16(const std::uint8_t* P, std::uint32_t& LineEnds) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')));
  const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))), lineEnd);
  LineEnds = detail::Bits(lineEnd);
  return detail::Bits(blank) ^ 0xFFFFu;
}
#else
inline std::uint32_t ByteMask16(const std::uint8_t* P, char C) {
  std::uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<std::uint32_t>(P[i] == static_cast<std::uint8_t>(C)) << i;
  return m;
}

inline std::uint32_t BlankMask16(const std::uint8_t* P) {
  std::uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<std::uint32_t>(P[i] <= ' ') << i;
  return m;
}

inline std::uint32_t NonNameMask16(const std::uint8_t* P) {
  std::uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const std::uint8_t c = P[i];
    m |= static_cast<std::uint32_t>(!((Classes[c] & Ident) && c != '#' && c != '$' && c != '@' && c != '^')) << i;
  }
  return m;
}

inline std::uint32_t NonIdentMask16(const std::uint8_t* P) {
  std::uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<std::uint32_t>(!(Classes[P[i]] & Ident)) << i;
  return m;
}

inline std::uint32_t NonBlankMask16(const std::uint8_t* P, std::uint32_t& LineEnds) {
  std::uint32_t m = 0, e = 0;
  for (unsigned i = 0; i < 16; ++i) {
    m |= static_cast<std::uint32_t>(!(Classes[P[i]] & Blank)) << i;
    e |= static_cast<std::uint32_t>((Classes[P[i]] & LineEnd) != 0) << i;
  }
  LineEnds = e;
  return m;
}
#endif

// The number of word characters from P on; 16 readable bytes at every place up to
// the first byte that is none (a 0 byte ends every run). Most words end in the first
// sixteen bytes: that block is tested apart, so its constants need no registers.
[[gnu::noinline]] inline std::size_t LongIdentRun(const std::uint8_t* P) {
  std::size_t n = 16;
  for (;;) {
    const std::uint32_t ends = NonIdentMask16(P + n);
    if (ends != 0) return n + static_cast<std::size_t>(std::countr_zero(ends));
    n += 16;
  }
}

inline std::size_t IdentRun(const std::uint8_t* P) {
  const std::uint32_t ends = NonIdentMask16(P);
  if (ends != 0) [[likely]] return static_cast<std::size_t>(std::countr_zero(ends));
  return LongIdentRun(P);
}

// The number of blanks from P on, and whether a CR or LF is among them; readable as IdentRun.
inline std::size_t BlankRun(const std::uint8_t* P, bool& SawLineEnd) {
  std::size_t n = 0;
  for (;;) {
    std::uint32_t lineEnds = 0;
    const std::uint32_t ends = NonBlankMask16(P + n, lineEnds);
    // The line ends below the first non-blank: the bits up to it (it is none).
    if (lineEnds & (ends ^ (ends - 1))) SawLineEnd = true;
    if (ends != 0) return n + static_cast<std::size_t>(std::countr_zero(ends));
    n += 16;
  }
}

// Dest := the upper-case form of Source, sixteen bytes at a time (both buffers have
// the slack a last partial block reads and writes).
template <class TSource>
inline void UpperInto(TText& Dest, const TSource& Source) {
  const std::size_t n = Source.size();
  Dest.clear();
  char* to = Dest.Extend(n);  // with the slack
  const char* from = Source.data();
  static_assert(TText::Slack >= 16);
  // One block whatever the length: most tokens fit, and a fixed count leaves no loop
  // exit to mispredict.
  std::size_t i = 0;
  do {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i lower = detail::InRange(x, 'a', 'z');
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(x, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
#else
    UpperEight(to + i, from + i);
    UpperEight(to + i + 8, from + i + 8);
#endif
    i += 16;
  } while (i < n);
}

}  // namespace chars
