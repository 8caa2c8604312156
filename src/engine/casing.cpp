// Word case rules: the dictionary lookup and the keyword and identifier re-casing modes.
#include "engine/char_classes.h"
#include "engine/formatter.h"

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = chars::ToUpper(c);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = chars::ToLower(c);
  return r;
}

namespace {

constexpr int SlotSize = 26;
constexpr std::size_t MaxWord = 25;

// Compares the upper-case forms by character code, a prefix first; `upper` is W
// already upper-cased, the slot is upper-cased as it is read.
int CompareWithSlot(std::string_view upper, const std::uint8_t* slot) {
  const std::size_t len = slot[0];
  const std::size_t n = upper.size() < len ? upper.size() : len;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::uint8_t>(upper[i]);
    const auto b = static_cast<std::uint8_t>(chars::ToUpper(static_cast<char>(slot[1 + i])));
    if (a != b) return a < b ? -1 : 1;
  }
  if (upper.size() == len) return 0;
  return upper.size() < len ? -1 : 1;
}

}  // namespace

int TFormatter::FindSlot(std::string_view W) const {
  // No slot holds more than 25 characters, so a longer word is never found.
  if (W.size() > MaxWord || !Keywords) return 0;
  char buf[MaxWord];
  for (std::size_t i = 0; i < W.size(); ++i) buf[i] = chars::ToUpper(W[i]);
  const std::string_view upper(buf, W.size());
  int lo = 1;
  int hi = KeywordCount;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int cmp = CompareWithSlot(upper, Keywords + (mid - 1) * SlotSize);
    if (cmp == 0) return mid;
    if (cmp < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return 0;
}

bool TFormatter::FindWord(std::string& W) const {
  const int slot = FindSlot(W);
  if (slot == 0) return false;
  const std::uint8_t* s = Keywords + (slot - 1) * SlotSize;
  W.assign(reinterpret_cast<const char*>(s + 1), s[0]);
  return true;
}

void TFormatter::Recase(std::string& W) {
  const int slot = FindSlot(W);
  if (slot != 0) {
    switch (KeywordCase) {
      case 0: {
        const std::uint8_t* s = Keywords + (slot - 1) * SlotSize;
        W.assign(reinterpret_cast<const char*>(s + 1), s[0]);
        break;
      }
      case 1:
        for (char& c : W) c = chars::ToUpper(c);
        break;
      case 2:
        for (char& c : W) c = chars::ToLower(c);
        break;
      default:
        break;
    }
  } else if (!W.empty() && chars::IsIdent(W[0])) {
    switch (IdentCase) {
      case 0:
        for (char& c : W) c = chars::ToLower(c);
        // Only one leading non-letter is passed over: «_count» gives «_Count».
        if (chars::IsLetter(W[0])) {
          W[0] = chars::ToUpper(W[0]);
        } else if (W.size() > 1) {
          W[1] = chars::ToUpper(W[1]);
        }
        break;
      case 1:
        for (char& c : W) c = chars::ToUpper(c);
        break;
      case 2:
        for (char& c : W) c = chars::ToLower(c);
        break;
      default:
        break;
    }
  }
  Progress(1);
}
