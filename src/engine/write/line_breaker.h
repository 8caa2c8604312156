// --width: the held output line and where it breaks, between the writer's stream and its file; no handler knows of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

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
  // Where comments nest (Nested): the levels of the comment open at the line's start,
  // and then at its end.
  bool Nested = false;
  int Levels = 0;
};

}  // namespace line_breaking

// Every block the output stream writes passes through here on its way to the file.
// Complete lines that fit go on untouched, as spans; a longer one is broken between
// tokens, the rest on continuation lines one step deeper than it; the unfinished last
// line is held until its end arrives. Breaking takes nothing but the line's own text,
// so formatting the output again breaks it the same way. Lines of assembler blocks (as
// the writer notes them), lines that begin or end inside a comment or literal, and the
// places beside a comment or directive are left as they are. Widths count bytes.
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

  // The writer's account of assembler blocks, whose lines stay exactly as they are (a
  // line end there ends an instruction): a block starts (Inside) or ends at this
  // offset of the output, counted over every byte given to WriteBlock before and
  // after. A block's text lies between the two offsets noted.
  void NoteAssembler(std::int64_t At, bool Inside);
  bool InAssembler = false;  // the state last noted
  // From this offset on the output is written as it stands (a text's rest that the
  // writer copies), the unfinished line before it included.
  void KeepFrom(std::int64_t At);
  // Comments nest from here on (the text's dialect said so), or no longer do.
  void NoteNestedComments(bool Nested) { Scan.Nested = Nested; }
  std::int64_t Received() const { return Taken; }

  // Where one line of code (no line end, no comment open at its start) breaks: the
  // pieces joined by CR LF, appended to Out.
  static void BreakLine(std::string_view Line, int Width, int Step, std::string& Out);

 private:
  // A block, or its part before KeptFrom, broken as it needs.
  void TakeBlock(const void* Buffer, std::size_t N);
  // The complete lines in [From, To); returns where the unfinished one starts.
  const char* TakeLines(const char* From, const char* To);
  // One complete line, [From, Nl) with Nl at its LF; Opens when a "{" or "(*" stands on
  // it, Quotes when a quote does, OddQuotes when an odd number of them.
  void TakeLine(const char* From, const char* Nl, bool Opens, bool Quotes, bool OddQuotes);
  // The same for a line without its line end: whether it is replaced by Out.
  bool RewriteLine(const char* From, const char* To, bool Assembler, std::string& Out);
  // Whether the line at those offsets overlaps an assembler block; passes the blocks before it.
  bool InAssemblerBlock(std::int64_t LineAt, std::int64_t LineEndAt);

  std::unique_ptr<platform::FileHandle> File;
  int LineWidth;
  int LineStep;
  TOpenComment Open = TOpenComment::None;
  static constexpr std::int64_t NoAssembler = INT64_MAX;
  std::vector<std::pair<std::int64_t, std::int64_t>> AssemblerBlocks;  // [start, end] offsets
  std::size_t PassedBlocks = 0;  // the blocks wholly before the lines taken
  std::int64_t NextAssembler = NoAssembler;  // where the first block not passed starts
  std::int64_t Taken = 0;        // the bytes given to WriteBlock so far
  std::int64_t Base = 0;         // the offset of BaseAt, the start of what TakeLines reads
  const char* BaseAt = nullptr;
  std::int64_t HeldAt = 0;       // the offset of the held line
  std::int64_t KeptFrom = NoAssembler;  // see KeepFrom
  bool Closed = false;
  std::string Held;
  const char* Span = nullptr;  // the lines TakeLines has not yet given to File start here
  std::string Broken;
  line_breaking::TLineScan Scan;  // the last line scanned, its storage kept
};
