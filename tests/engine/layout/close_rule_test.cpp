// The closing-parenthesis look-ahead of object types: the linear reader gives exactly the
// tokens and flags of the plain recursive reading, on generated inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/memory_formatter.h"

namespace {

// The reader as first written: every ")" inside an object type does a complete nested
// read of the next token, which may look ahead again. Exponential on long runs, so only
// for short inputs. Words, strings, comments and directives are kept simple: the inputs
// below hold no digits, "^" or exponents.
class RecursiveReader {
 public:
  explicit RecursiveReader(std::string text) : text_(std::move(text)) {}

  void Next() {
    prev_ = raw_;
    raw_.clear();
    if (in_parens) in_param_list = 1;
    for (;;) {
      while (!AtEnd() && IsBlank(At(pos_))) ++pos_;
      const char c = At(pos_);
      if (c == ';') {
        raw_ = ";";
        ++pos_;
      } else if (c == '\'') {
        do {
          raw_ += At(pos_);
          ++pos_;
        } while (!(raw_.back() == '\'' && raw_.size() > 1) && !AtEnd());
      } else if (IsIdent(c) && !AtEnd()) {
        while (!AtEnd() && IsIdent(At(pos_))) raw_ += At(pos_++);
      } else if (c == '{') {
        if (At(pos_ + 1) == '$') {
          do {
            raw_ += At(pos_++);
          } while (raw_.back() != '}' && !AtEnd());
        } else {
          while (!AtEnd() && At(pos_++) != '}') {
          }
        }
      } else if (c == '(' && At(pos_ + 1) == '*' && At(pos_ + 2) == '$') {
        do {
          raw_ += At(pos_++);
        } while (!(raw_.size() >= 2 && raw_.substr(raw_.size() - 2) == "*)") && !AtEnd());
      } else if (c == '(' && At(pos_ + 1) == '*') {
        pos_ += 2;
        while (!AtEnd()) {
          if (At(pos_) == '*' && At(pos_ + 1) == ')') {
            pos_ += 2;
            break;
          }
          ++pos_;
        }
      } else {
        Run();
      }
      if (!raw_.empty() || AtEnd()) break;
    }
  }

  const std::string& Raw() const { return raw_; }
  bool AtEnd() const { return pos_ >= static_cast<int>(text_.size()); }
  int Pos() const { return pos_; }

  std::uint8_t in_parens = 0;
  std::uint8_t in_param_list = 0;
  std::uint8_t method_break = 0;

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool IsIdent(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '#' || c == '$' || c == '@' || c == '^';
  }
  static bool IsTight(char c) { return c == ',' || c == '.' || c == ';'; }
  char At(int p) const { return p < static_cast<int>(text_.size()) ? text_[p] : '\0'; }

  void Run() {
    for (;;) {
      const char c = At(pos_);
      if (AtEnd() || IsIdent(c) || IsBlank(c) || c == '{' || c == '\'' || c == ';' ||
          (c == '(' && At(pos_ + 1) == '*')) {
        return;
      }
      const char next = At(pos_ + 1);
      const std::size_t length = raw_.size();
      raw_ += c;
      if (c == '(') {
        in_parens = 1;
        if (!IsTight(next)) raw_ += ' ';
      } else if (c == ')') {
        in_parens = 0;
        in_param_list = 0;
        if (!IsTight(next)) raw_ += ' ';
        const int at = pos_;
        pos_ = at + 1;
        const std::string ahead = Peek();
        pos_ = at;
        const char first = ahead.empty() ? '\0' : ahead[0];
        if (first != ':' && first != ';') {
          if (raw_.back() != ' ') raw_ += ' ';
          raw_ += "\r\n";
          method_break = 1;
        }
      } else if (c == '>') {
        // «>=», and the pairs «><» and «>>», take no space inside.
        if (next != '=' && next != '<' && next != '>') raw_ += ' ';
      } else if (c == ',' || c == '[' || c == '+' || c == '-' || c == '/' || c == '*' || c == '=') {
        // Nor do «+=», «-=», «*=», «/=» and «**».
        const bool pair = (next == '=' && (c == '+' || c == '-' || c == '/' || c == '*')) || (c == '*' && next == '*');
        if (!IsTight(next) && !pair) raw_ += ' ';
      }
      ++pos_;
      // A run ends behind a character given a space or a line end.
      if (raw_.size() > length + 1) return;
    }
  }

  std::string Peek() {
    const std::string raw = raw_;
    const std::string prev = prev_;
    const int pos = pos_;
    Next();
    std::string result = raw_;
    raw_ = raw;
    prev_ = prev;
    pos_ = pos;
    return result;
  }

  std::string text_;
  int pos_ = 0;
  std::string raw_;
  std::string prev_;
};

struct Step {
  std::string raw;
  int pos;
  int in_parens, in_param_list, method_break;
  bool operator==(const Step&) const = default;
};

std::vector<Step> ReadRecursively(const std::string& text) {
  RecursiveReader r(text);
  std::vector<Step> steps;
  while (!r.AtEnd()) {
    r.Next();
    steps.push_back({r.Raw(), r.Pos(), r.in_parens, r.in_param_list, r.method_break});
  }
  return steps;
}

std::vector<Step> ReadLinearly(const std::string& text) {
  TMemoryFormatter f;
  EXPECT_TRUE(f.LoadKeywords());
  EXPECT_TRUE(f.LoadMnemonics());
  for (char c : text) f.Append(c);
  f.InObject = 1;
  std::vector<Step> steps;
  while (!f.AtEnd()) {
    f.NextToken();
    steps.push_back({f.RawToken.str(), f.Pos, f.InParens, f.InParamList, f.MethodBreak});
  }
  return steps;
}

std::string Show(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void ExpectSame(const std::string& text) {
  const auto expected = ReadRecursively(text);
  const auto actual = ReadLinearly(text);
  ASSERT_EQ(expected.size(), actual.size()) << "input «" << Show(text) << "»";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(expected[i], actual[i]) << "input «" << Show(text) << "», token " << i << ": expected «"
                                      << Show(expected[i].raw) << "» got «" << Show(actual[i].raw) << "»";
  }
}

TEST(CloseRule, SameAsRecursiveReadingOnEveryShortInput) {
  const std::string alphabet = ") (:;a";
  std::string text;
  for (int len = 1; len <= 6; ++len) {
    std::vector<int> digits(len, 0);
    for (;;) {
      text.clear();
      for (int d : digits) text += alphabet[d];
      ExpectSame(text);
      if (HasFatalFailure()) return;
      int i = 0;
      while (i < len && ++digits[i] == static_cast<int>(alphabet.size())) digits[i++] = 0;
      if (i == len) break;
    }
  }
}

TEST(CloseRule, SameAsRecursiveReadingOnRandomInputs) {
  const std::string alphabet = ")))((  ::;;a*{}$,=\n'";
  std::mt19937 rng(20261223);
  for (int n = 0; n < 20000; ++n) {
    const int len = 1 + static_cast<int>(rng() % 16);
    std::string text;
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    ExpectSame(text);
    if (HasFatalFailure()) return;
  }
}

TEST(CloseRule, LongRunsStayFast) {
  // Hundreds of thousands of ")" would take the recursive reading far beyond any time;
  // here they must simply come out right.
  for (const char* unit : {")", ") ", ")(*c*)"}) {
    std::string text;
    while (text.size() < 300000) text += unit;
    const auto steps = ReadLinearly(text);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().method_break, 1);
  }
}

}  // namespace
