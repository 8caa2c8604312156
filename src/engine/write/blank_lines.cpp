// Kept blank lines (--keep-blank-lines): the reader's record of an author's empty line and where the writer gives it back.
#include "engine/write/blank_lines.h"

#include "engine/read/char_classes.h"
#include "engine/formatter.h"
#include "engine/read/next_token.h"

#include <vector>

using namespace std::string_view_literals;

namespace {

// The closing and middle words of the blocks: no empty line right before them.
constexpr std::string_view ClosingWords[] = {"END", "UNTIL", "ELSE", "EXCEPT", "FINALLY"};

}  // namespace

// The read past a gap with a line end in it while empty lines are kept.
void TFormatter::NextTokenAfterLineEnds(std::int32_t P) {
  RecordBlankLines(Pos, P);
  OpenToken = 0;
  LineBreakBefore = 1;
  NextTokenAt(P, Text()[P]);
}

// The gap from From to To (blanks and comments; the token at To not read yet, so
// UpToken is still the token before it): each run of blanks in it that holds two line
// ends or more is an empty line of the author's. Only where the code lets one stand
// is it recorded: with the comments of the gap while comments are kept (the skip
// has just recorded them, the last of the queue), else as the one waiting for the
// next text.
void TFormatter::RecordBlankLines(std::int32_t From, std::int32_t To) {
  if (To >= Size || !BlankLineMayFollow() || !BlankLineMayPrecede(To)) return;
  // For each empty line, the number of the gap's comments before it.
  std::vector<std::size_t>& before = BlankLinesBefore;
  before.clear();
  std::size_t comments = 0;
  int lineEnds = 0;
  for (std::int32_t p = From;;) {
    for (; p < To && chars::IsBlank(At(p)); ++p) {
      if (At(p) == '\n' || (At(p) == '\r' && At(p + 1) != '\n')) ++lineEnds;
    }
    if (lineEnds >= 2) {
      if (!KeepComments) {
        // The next text takes the writer's slow path, which gives the line back.
        HeldWrites |= BlankLineWaits;
        Target.SetFarMargin(0);
        return;
      }
      before.push_back(comments);
    }
    if (p >= To) break;
    const std::int32_t end = CommentEndAt(p);
    if (end <= p) break;  // not reached: the skip passed blanks and comments only
    ++comments;
    lineEnds = 0;
    p = end;
  }
  std::deque<TComment>& pending = Comments.Pending;
  if (before.empty() || pending.size() < comments) return;
  const std::size_t first = pending.size() - comments;
  for (const std::size_t n : before) {
    if (n < comments) {
      pending[first + n].BlankBefore = true;
    } else {
      Comments.BlankBeforeText = true;
    }
  }
}

// The token before the gap ends a statement, a declaration, a member or a case (";"),
// is a directive, or ends an instruction; an opening word ("begin", "record", "of",
// "asm", a visibility word...) never does.
bool TFormatter::BlankLineMayFollow() const {
  const std::string_view u = UpToken;
  if (u == ";"sv || u.starts_with("{$"sv) || u.starts_with("(*$"sv)) return true;
  return InAsmBlock && u != "ASM"sv;
}

// The word at At is no closing or middle word of a block.
bool TFormatter::BlankLineMayPrecede(std::int32_t At0) const {
  std::int32_t end = At0;
  while (end < Size && chars::IsIdent(At(end))) ++end;
  const std::size_t n = static_cast<std::size_t>(end - At0);
  for (const std::string_view w : ClosingWords) {
    if (w.size() != n) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i) same = chars::ToUpper(At(At0 + static_cast<std::int32_t>(i))) == w[i];
    if (same) return false;
  }
  return true;
}

// The first text written after an empty line was recorded (comments not kept): the
// line end it may begin with, then the empty line when the output stands at a line
// start after a line that is not empty; anywhere else the line is not given back.
void TFormatter::WriteTextAfterBlankLine(std::string_view A, std::string_view B) { WriteText(GiveBlankLine(A), B); }

void TFormatter::WriteTokenAfterBlankLine(std::string_view A, const TTokenView& B, bool LineEnd) {
  WriteTokenSlowly(GiveBlankLine(A), B, LineEnd);
}

// Returns what is left of A to write.
std::string_view TFormatter::GiveBlankLine(std::string_view A) {
  HeldWrites &= static_cast<std::uint8_t>(~BlankLineWaits);
  Target.SetFarMargin(PlainTokenRoom);
  if (OutputEnded) return A;
  if (A.starts_with("\r\n"sv)) {
    Target.WriteStr("\r\n"sv);
    A.remove_prefix(2);
    LastWritten = '\0';
  }
  if (blank_lines::WantsBlankLine(Target)) Target.WriteStr("\r\n"sv);
  return A;
}
