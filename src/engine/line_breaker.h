// --width: the held output line and where it breaks, between the writer's stream and its file; no handler knows of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// Every block the output stream writes passes through here. Complete lines that fit
// go on untouched, as one span; a longer one is broken between tokens, the rest on
// continuation lines one step deeper than it; the unfinished last line is held until
// its end arrives. Breaking takes nothing but the line's own text, so formatting the
// output again breaks it the same way. Lines of assembler blocks, lines that begin or
// end inside a comment, and the places beside a comment or directive are left as
// they are. Widths count bytes.
// A comment, directive or literal that a line leaves open (a literal runs through the
// next quote, line ends and all).
enum class TOpenComment : std::uint8_t { None, Brace, ParenStar, Quote };

namespace line_breaking {

struct TCut {
  int Cut;     // where the piece before ends (spaces before the break excluded)
  int Resume;  // where the continuation line's text begins
  int Depth;   // brackets open at the break
  std::uint8_t Kind;  // the place's kind, best first
  int Close = 1 << 30;  // after an opening bracket: where that bracket closes
};

struct TLineScan {
  std::vector<TCut> Cuts;
  std::vector<int> OpenBrackets;
  bool StartsInComment = false;
  TOpenComment EndsOpen = TOpenComment::None;
  std::string_view FirstWord;  // the first code token's leading name, if any
  std::string_view LastWord;   // the last code token when it is a name
};

}  // namespace line_breaking

class TLineBreaker : public platform::FileHandle {
 public:
  static constexpr int MinWidth = 40;
  static constexpr int MaxWidth = 1000;

  TLineBreaker(std::unique_ptr<platform::FileHandle> Inner, int Width, int Step);

  std::size_t ReadBlock(void* Buffer, std::size_t N) override { return File->ReadBlock(Buffer, N); }
  void WriteBlock(const void* Buffer, std::size_t N) override;
  std::int64_t FileSize() override { return File->FileSize(); }
  // The held line goes out first.
  void Close() override;

  // Where one line of code (no line end, no comment open at its start) breaks: the
  // pieces joined by CR LF, appended to Out.
  static void BreakLine(std::string_view Line, int Width, int Step, std::string& Out);

 private:
  // The complete lines in [From, To); returns where the unfinished one starts.
  const char* TakeLines(const char* From, const char* To);
  // One complete line, [From, Nl) with Nl at its LF; Opens when a "{" or "(*" stands on
  // it, OddQuotes when it holds an odd number of quotes.
  void TakeLine(const char* From, const char* Nl, bool Opens, bool OddQuotes);
  // The same for a line without its line end: whether it is replaced by Out.
  bool RewriteLine(const char* From, const char* To, std::string& Out);

  std::unique_ptr<platform::FileHandle> File;
  int LineWidth;
  int LineStep;
  TOpenComment Open = TOpenComment::None;
  bool InAsm = false;
  bool Closed = false;
  std::string Held;
  const char* Span = nullptr;  // the lines TakeLines has not yet given to File start here
  std::string Broken;
  line_breaking::TLineScan Scan;  // the last line scanned, its storage kept
};
