// The Object Pascal dictionary: reserved words and directives in lower case, the common run-time library names in their usual spelling.
#include "tables/object_pascal_words.h"

#include "tables/word_index.h"

#include <array>
#include <cstddef>

namespace object_pascal {

namespace {

using K = TWordKind;

// Spelling first; the key is its upper case.
struct TListed {
  std::string_view Spelling;
  TWordKind Kind;
  bool Contextual;
};

constexpr TListed Listed[] = {
    // Reserved words of the objfpc and delphi modes.
    {"try", K::Try, false}, {"except", K::Except, false}, {"finally", K::Finally, false},
    {"raise", K::Other, false}, {"class", K::Class, false}, {"dispinterface", K::Class, false},
    {"property", K::Property, false}, {"initialization", K::InitPart, false},
    {"finalization", K::InitPart, false}, {"resourcestring", K::Section, false},
    {"threadvar", K::Section, false}, {"operator", K::Routine, false}, {"as", K::Other, false},
    {"is", K::Other, false}, {"out", K::Other, false}, {"generic", K::Other, false},
    {"specialize", K::Other, false}, {"inline", K::Modifier, true},
    // Words with a meaning in one place only.
    {"on", K::On, true}, {"strict", K::Strict, true}, {"protected", K::Visibility, true},
    {"published", K::Visibility, true}, {"automated", K::Visibility, true},
    {"helper", K::Other, true}, {"sealed", K::Other, true}, {"reference", K::Other, true},
    {"read", K::Other, true}, {"write", K::Other, true}, {"stored", K::Other, true},
    {"implements", K::Other, true}, {"nodefault", K::Other, true}, {"readonly", K::Other, true},
    {"writeonly", K::Other, true}, {"default", K::Modifier, true}, {"otherwise", K::Else, true},
    // Routine directives.
    {"override", K::Modifier, true}, {"overload", K::Modifier, true},
    {"reintroduce", K::Modifier, true}, {"abstract", K::Modifier, true}, {"final", K::Modifier, true},
    {"static", K::Modifier, true}, {"message", K::Modifier, true}, {"dynamic", K::Modifier, true},
    {"cdecl", K::Modifier, true}, {"stdcall", K::Modifier, true}, {"safecall", K::Modifier, true},
    {"register", K::Modifier, true}, {"pascal", K::Modifier, true}, {"varargs", K::Modifier, true},
    {"deprecated", K::Modifier, true}, {"platform", K::Modifier, true},
    {"experimental", K::Modifier, true}, {"unimplemented", K::Modifier, true},
    {"noreturn", K::Modifier, true}, {"oldfpccall", K::Modifier, true},
    {"mwpascal", K::Modifier, true}, {"nostackframe", K::Modifier, true},
    {"iocheck", K::Modifier, true}, {"local", K::Modifier, true}, {"softfloat", K::Modifier, true},
    {"compilerproc", K::Modifier, true}, {"dispid", K::Modifier, true}, {"alias", K::Modifier, true},
    {"weakexternal", K::Modifier, true}, {"syscall", K::Modifier, true},
    {"hardfloat", K::Modifier, true}, {"vectorcall", K::Modifier, true},
    {"interrupt", K::Modifier, true}, {"assembler", K::Modifier, true},
    {"export", K::Modifier, true}, {"external", K::Modifier, true}, {"forward", K::Modifier, true},
    {"virtual", K::Modifier, true}, {"far", K::Modifier, true}, {"near", K::Modifier, true},
    // Run-time library names.
    {"Self", K::Other, false}, {"Result", K::Other, false}, {"TObject", K::Other, false},
    {"TClass", K::Other, false}, {"Exception", K::Other, false}, {"ExceptClass", K::Other, false},
    {"TInterfacedObject", K::Other, false}, {"IInterface", K::Other, false},
    {"IUnknown", K::Other, false}, {"TGUID", K::Other, false}, {"TPersistent", K::Other, false},
    {"TComponent", K::Other, false}, {"TList", K::Other, false}, {"TFPList", K::Other, false},
    {"TStrings", K::Other, false}, {"TStringList", K::Other, false}, {"TStream", K::Other, false},
    {"TMemoryStream", K::Other, false}, {"TFileStream", K::Other, false},
    {"TStringStream", K::Other, false}, {"TCollection", K::Other, false},
    {"TCollectionItem", K::Other, false}, {"TNotifyEvent", K::Other, false},
    {"Create", K::Other, false}, {"Destroy", K::Other, false}, {"Free", K::Other, false},
    {"FreeAndNil", K::Other, false}, {"Format", K::Other, false}, {"IntToStr", K::Other, false},
    {"StrToInt", K::Other, false}, {"StrToIntDef", K::Other, false}, {"IntToHex", K::Other, false},
    {"FloatToStr", K::Other, false}, {"StrToFloat", K::Other, false}, {"BoolToStr", K::Other, false},
    {"Trim", K::Other, false}, {"UpperCase", K::Other, false}, {"LowerCase", K::Other, false},
    {"CompareText", K::Other, false}, {"SameText", K::Other, false}, {"QuotedStr", K::Other, false},
    {"SetLength", K::Other, false}, {"WriteStr", K::Other, false}, {"ReadStr", K::Other, false},
    {"SysUtils", K::Other, false}, {"Classes", K::Other, false}, {"Math", K::Other, false},
    {"StrUtils", K::Other, false}, {"Variants", K::Other, false}, {"TypInfo", K::Other, false},
    {"ClassName", K::Other, false}, {"ClassType", K::Other, false},
    {"InheritsFrom", K::Other, false}, {"AnsiString", K::Other, false},
    {"WideString", K::Other, false}, {"UnicodeString", K::Other, false},
    {"RawByteString", K::Other, false}, {"WideChar", K::Other, false},
    {"AnsiChar", K::Other, false}, {"Int64", K::Other, false}, {"Cardinal", K::Other, false},
    {"LongWord", K::Other, false}, {"SmallInt", K::Other, false}, {"Double", K::Other, false},
    {"Single", K::Other, false}, {"Extended", K::Other, false}, {"Currency", K::Other, false},
    {"Variant", K::Other, false}, {"PtrInt", K::Other, false}, {"PtrUInt", K::Other, false},
    {"SizeInt", K::Other, false}, {"SizeUInt", K::Other, false}, {"EAbort", K::Other, false},
    {"EConvertError", K::Other, false}, {"EAccessViolation", K::Other, false},
    {"EInOutError", K::Other, false}, {"EDivByZero", K::Other, false},
    {"ERangeError", K::Other, false}, {"EIntOverflow", K::Other, false},
    {"EInvalidCast", K::Other, false}, {"EInvalidOp", K::Other, false},
    {"EZeroDivide", K::Other, false}, {"EOutOfMemory", K::Other, false},
    {"EListError", K::Other, false}, {"EStringListError", K::Other, false},
    {"EArgumentException", K::Other, false}, {"EVariantError", K::Other, false},
};

constexpr std::size_t Count = sizeof(Listed) / sizeof(Listed[0]);

constexpr char Up(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

// Open addressing over four times the words: a name that is not listed nearly always
// meets an empty bucket at once.
constexpr std::size_t Buckets = 1024;  // 2 to the 10th, as Hash gives

// The first, middle and last letters and the length, mixed by one multiplication: a
// few steps for any word (the words that agree in all four share a chain).
constexpr std::uint32_t Hash(std::string_view Upper) {
  const std::size_t n = Upper.size();
  const std::uint32_t mix = static_cast<std::uint32_t>(static_cast<std::uint8_t>(Upper[0])) |
                            static_cast<std::uint32_t>(static_cast<std::uint8_t>(Upper[n / 2])) << 8 |
                            static_cast<std::uint32_t>(static_cast<std::uint8_t>(Upper[n - 1])) << 16 |
                            static_cast<std::uint32_t>(n) << 24;
  return (mix * 0x9E3779B1u) >> (32 - 10);
}

struct TTable {
  std::array<char, 32> Upper[Count] = {};
  TWord Words[Count] = {};
  std::uint16_t Heads[Buckets] = {};  // word number + 1, 0 for an empty bucket
};

constexpr bool SameUpper(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (Up(A[i]) != B[i]) return false;
  }
  return true;
}

constexpr TTable MakeTable() {
  TTable t;
  for (std::size_t i = 0; i < Count; ++i) {
    const std::string_view s = Listed[i].Spelling;
    if (s.size() >= t.Upper[i].size()) throw "word too long";
    for (std::size_t c = 0; c < s.size(); ++c) t.Upper[i][c] = Up(s[c]);
  }
  return t;
}

// The words' upper-case keys live in this constant, so the entries may point at them.
constexpr TTable Keys = MakeTable();

constexpr TTable MakeIndexed() {
  TTable t = Keys;
  for (std::size_t i = 0; i < Count; ++i) {
    const std::string_view upper(Keys.Upper[i].data(), Listed[i].Spelling.size());
    for (std::size_t j = 0; j < i; ++j) {
      if (SameUpper(Listed[j].Spelling, upper)) throw "a word stands twice";
    }
    t.Words[i] = {upper, Listed[i].Spelling, Listed[i].Kind, Listed[i].Contextual};
    std::uint32_t b = Hash(upper);
    while (t.Heads[b] != 0) b = (b + 1) & (Buckets - 1);
    t.Heads[b] = static_cast<std::uint16_t>(i + 1);
  }
  return t;
}

constexpr TTable Table = MakeIndexed();

// For each first letter, the lengths of the words that begin with it, one bit each:
// most names are ruled out by these alone, before the hash.
constexpr std::array<std::uint32_t, 256> MakeLengths() {
  std::array<std::uint32_t, 256> t{};
  for (std::size_t i = 0; i < Count; ++i) {
    t[static_cast<std::uint8_t>(Keys.Upper[i][0])] |= std::uint32_t{1} << Listed[i].Spelling.size();
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> Lengths = MakeLengths();

static_assert(Count <= MaxWords);

// The words of up to word_index::KeyChars characters by their keys, as the read makes
// them: one probe of a name that is no word nearly always meets an empty bucket.
constexpr int KeyBits = 10;
struct TKeyTable {
  word_index::TKey Keys[Count] = {};
  std::uint16_t Heads[1 << KeyBits] = {};  // word number + 1, 0 for an empty bucket
};

constexpr TKeyTable MakeKeyTable() {
  TKeyTable t;
  for (std::size_t i = 0; i < Count; ++i) {
    const std::string_view upper = Table.Words[i].Upper;
    if (upper.size() > word_index::KeyChars) continue;
    t.Keys[i] = word_index::KeyOfUpper(upper);
    std::uint32_t b = word_index::HashKey(t.Keys[i], KeyBits);
    while (t.Heads[b] != 0) b = (b + 1) & ((1u << KeyBits) - 1);
    t.Heads[b] = static_cast<std::uint16_t>(i + 1);
  }
  return t;
}
constexpr TKeyTable KeyTable = MakeKeyTable();

}  // namespace

const TWord* FindKey(word_index::TKey Key, std::size_t Length) {
  for (std::uint32_t b = word_index::HashKey(Key, KeyBits);; b = (b + 1) & ((1u << KeyBits) - 1)) {
    const unsigned head = KeyTable.Heads[b];
    if (head == 0) return nullptr;
    const word_index::TKey& k = KeyTable.Keys[head - 1];
    if (((k.Lo ^ Key.Lo) | (k.Hi ^ Key.Hi)) == 0 && Table.Words[head - 1].Upper.size() == Length) {
      return &Table.Words[head - 1];
    }
  }
}

std::size_t NumberOf(const TWord& Word) { return static_cast<std::size_t>(&Word - Table.Words); }

const TWord* Find(std::string_view Upper) {
  if (Upper.empty() || Upper.size() >= 32) return nullptr;
  if (!((Lengths[static_cast<std::uint8_t>(Upper[0])] >> Upper.size()) & 1)) return nullptr;
  for (std::uint32_t b = Hash(Upper);; b = (b + 1) & (Buckets - 1)) {
    const unsigned head = Table.Heads[b];
    if (head == 0) return nullptr;
    const TWord& w = Table.Words[head - 1];
    if (w.Upper == Upper) return &w;
  }
}

}  // namespace object_pascal
