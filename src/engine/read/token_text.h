// TText: the reader's token strings; storage only grows, so a token copy is a few stores and a swap exchanges pointers. TTokenView: a token's text where it already stands.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// A byte string for the few texts the reader rewrites for every token. Its storage
// is allocated once (zeroed) and reused, and always holds Slack bytes beyond the
// text: texts up to Slack bytes are copied as one fixed-size block, which the
// compiler turns into a couple of moves instead of a call. Bytes beyond size() are
// unspecified but readable up to capacity().
class TText {
 public:
  static constexpr std::size_t Slack = 32;
  static constexpr std::size_t StartCapacity = 2048;

  TText() : Data(Allocate(StartCapacity)), Cap(StartCapacity) {}
  explicit TText(std::string_view S) : TText() { assign(S); }
  TText(const TText& O) : TText() { assign(O.view()); }
  TText(TText&& O) noexcept : TText() { swap(O); }
  TText& operator=(const TText& O) {
    if (this != &O) assign(O.view());
    return *this;
  }
  TText& operator=(TText&& O) noexcept {
    swap(O);
    return *this;
  }
  TText& operator=(std::string_view S) {
    assign(S);
    return *this;
  }
  ~TText() { delete[] Data; }

  std::size_t size() const { return Size; }
  std::size_t capacity() const { return Cap; }
  bool empty() const { return Size == 0; }
  const char* data() const { return Data; }
  char* data() { return Data; }
  const char* begin() const { return Data; }
  const char* end() const { return Data + Size; }
  char* begin() { return Data; }
  char* end() { return Data + Size; }
  char operator[](std::size_t I) const { return Data[I]; }
  char& operator[](std::size_t I) { return Data[I]; }
  char front() const { return Data[0]; }
  char back() const { return Data[Size - 1]; }
  std::string_view view() const { return {Data, Size}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(Data, Size); }

  void clear() { Size = 0; }
  void pop_back() { --Size; }
  void swap(TText& O) noexcept {
    std::swap(Data, O.Data);
    std::swap(Size, O.Size);
    std::swap(Cap, O.Cap);
  }

  void assign(const TText& O) {
    if (O.Size <= Slack) {
      AssignShort(O.Data, O.Size);  // O's buffer has the slack
    } else {
      assign(O.view());
    }
  }
  void assign(std::string_view S) {
    Reserve(S.size());
    if (!S.empty()) std::memmove(Data, S.data(), S.size());
    Size = S.size();
  }
  // N at most Slack, and Slack bytes readable at S: one fixed-size move.
  void AssignShort(const char* S, std::size_t N) {
    std::memcpy(Data, S, Slack);
    Size = N;
  }
  void append(const char* S, std::size_t N) {
    std::memcpy(Extend(N), S, N);
  }
  void append(std::string_view S) { append(S.data(), S.size()); }
  TText& operator+=(char C) {
    Reserve(Size + 1);
    Data[Size++] = C;
    return *this;
  }
  TText& operator+=(std::string_view S) {
    append(S);
    return *this;
  }

  // Makes room for N more bytes and counts them; the caller fills them in.
  char* Extend(std::size_t N) {
    Reserve(Size + N);
    char* at = Data + Size;
    Size += N;
    return at;
  }
  // At least N bytes of storage plus the slack a fixed-size copy may touch.
  void Reserve(std::size_t N) {
    if (N + Slack > Cap) Grow(N + Slack);
  }

  // Usually the length or the first byte already differs: both are tested with
  // one branch (the first byte is always readable), then the rest.
  bool Equals(std::string_view W) const {
    if (W.empty()) return Size == 0;
    if (((Size ^ W.size()) | static_cast<unsigned char>(Data[0] ^ W[0])) != 0) return false;
    // A one-character text («;», «:») is settled: no call for the rest.
    return Size == 1 || std::memcmp(Data + 1, W.data() + 1, Size - 1) == 0;
  }
  friend bool operator==(const TText& A, std::string_view B) { return A.Equals(B); }
  friend bool operator==(const TText& A, const TText& B) { return A.Equals(B.view()); }
  friend bool operator==(const TText& A, const char* B) { return A.Equals(std::string_view(B)); }
  friend bool operator==(const TText& A, const std::string& B) { return A.Equals(B); }
  friend std::ostream& operator<<(std::ostream& Out, const TText& T) { return Out << T.view(); }

 private:
  static char* Allocate(std::size_t N) { return new char[N](); }
  void Grow(std::size_t N) {
    const std::size_t cap = std::max(N, Cap * 2);
    char* fresh = Allocate(cap);
    std::memcpy(fresh, Data, Size);
    delete[] Data;
    Data = fresh;
    Cap = cap;
  }

  char* Data;
  std::size_t Size = 0;
  std::size_t Cap;
};

// A token's text where it already stands: in the loaded text when the token is
// written as read, else in a TText. Either way TText::Slack bytes are readable at
// data(), so the writer copies a short token as one fixed-size block. The text it
// points at must stay unchanged while the view is in use.
class TTokenView {
 public:
  TTokenView() = default;
  TTokenView(const char* D, std::size_t N) : Data(D), Size(N) {}
  explicit TTokenView(const TText& T) : Data(T.data()), Size(T.size()) {}

  std::size_t size() const { return Size; }
  bool empty() const { return Size == 0; }
  const char* data() const { return Data; }
  const char* begin() const { return Data; }
  const char* end() const { return Data + Size; }
  char operator[](std::size_t I) const { return Data[I]; }
  char front() const { return Data[0]; }
  char back() const { return Data[Size - 1]; }
  std::string_view view() const { return {Data, Size}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(Data, Size); }
  void clear() { *this = TTokenView(); }
  // A literal lives as long as the program; it has fewer than Slack readable bytes,
  // so it is only for texts no fixed-size copy reads (RawToken, PrevRaw).
  template <std::size_t N>
  TTokenView& operator=(const char (&S)[N]) {
    Data = S;
    Size = N - 1;
    return *this;
  }
  // Drops the last byte from the view, not from the text it points at.
  void pop_back() { --Size; }

  // As TText::Equals: the first byte is always readable.
  bool Equals(std::string_view W) const {
    if (W.empty()) return Size == 0;
    if (((Size ^ W.size()) | static_cast<unsigned char>(Data[0] ^ W[0])) != 0) return false;
    return Size == 1 || std::memcmp(Data + 1, W.data() + 1, Size - 1) == 0;
  }
  friend bool operator==(const TTokenView& A, std::string_view B) { return A.Equals(B); }
  friend bool operator==(const TTokenView& A, const char* B) { return A.Equals(std::string_view(B)); }
  friend bool operator==(const TTokenView& A, const std::string& B) { return A.Equals(B); }
  friend std::ostream& operator<<(std::ostream& Out, const TTokenView& T) { return Out << T.view(); }

 private:
  // The empty view's bytes: zeros, as many as a fixed-size copy reads.
  static constexpr char None[TText::Slack] = {};
  const char* Data = None;
  std::size_t Size = 0;
};
