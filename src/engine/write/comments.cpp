// Kept comments: what the reader records of the comments it skips, and how the one writer places them in the output.
#include "engine/write/comments.h"

#include "engine/write/blank_lines.h"
#include "engine/read/char_classes.h"
#include "engine/formatter.h"

using namespace std::string_view_literals;

namespace {

bool Visible(std::string_view S) { return S.find_first_not_of(' ') != std::string_view::npos; }

// What may follow a comment on its line without a space between.
bool TouchesComment(std::string_view Piece) {
  const char c = Piece.empty() ? ' ' : Piece[0];
  return c == ' ' || c == ',' || c == '.' || c == ';';
}

}  // namespace

void TComments::Clear() { *this = TComments(); }

void TComments::WriteOut(TTextStream& Out, std::string_view S) {
  if (Closed || S.empty()) return;
  Out.WriteStr(S);
  const std::size_t cut = S.rfind("\r\n"sv);
  if (cut == std::string_view::npos) {
    LineHasText = LineHasText || Visible(S);
  } else {
    LineHasText = Visible(S.substr(cut + 2));
  }
  LastOut = S.back() == '\n' && cut == S.size() - 2 ? '\0' : S.back();
  AfterComment = false;
  AfterLineComment = false;
}

void TComments::WriteSpaces(TTextStream& Out, int Count) {
  if (Count > 0) WriteOut(Out, std::string(static_cast<std::size_t>(Count), ' '));
}

// Each line end inside a comment becomes CR LF; its inner lines keep their columns.
void TComments::WriteCommentText(TTextStream& Out, std::string_view Text) {
  std::string s;
  s.reserve(Text.size() + 8);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      s += "\r\n";
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      s += c;
    }
  }
  WriteOut(Out, s);
}

std::size_t TComments::HeldBreakEnd() const {
  const std::size_t cut = Held.rfind("\r\n"sv);
  return cut == std::string::npos ? 0 : cut + 2;
}

void TComments::FlushHeld(TTextStream& Out) {
  WriteOut(Out, Held);
  Held.clear();
}

// The held line ends and spaces before a text that begins a line, with the kept
// empty line that waits for it between the two.
void TComments::WriteHeldLineStart(TTextStream& Out) {
  if (BlankBeforeText) [[unlikely]] {
    BlankBeforeText = false;
    if (const std::size_t breakEnd = HeldBreakEnd(); breakEnd > 0) {
      WriteOut(Out, std::string_view(Held).substr(0, breakEnd));
      Held.erase(0, breakEnd);
      WriteBlankLine(Out);
    }
  }
  FlushHeld(Out);
}

void TComments::WriteBlankLine(TTextStream& Out) {
  if (!Closed && blank_lines::WantsBlankLine(Out)) WriteOut(Out, "\r\n");
}

// The comments at the head of the queue up to the next that begins a line, one
// space apart; whether a line end followed the last of them.
bool TComments::WriteLineMates(TTextStream& Out) {
  bool lineEndAfter = false;
  for (bool first = true; !Pending.empty() && !Pending.front().LineEndBefore && !Closed; first = false) {
    const TComment c = std::move(Pending.front());
    Pending.pop_front();
    if (!first) WriteOut(Out, " ");
    WriteCommentText(Out, c.Text);
    AfterLineComment = c.LineComment;
    if (c.Open) Closed = true;
    lineEndAfter = c.LineEndAfter;
  }
  return lineEndAfter;
}

template <typename IndentOf>
bool TComments::WriteGroups(TTextStream& Out, IndentOf Indent, LastGroup Last, bool Blanks) {
  while (!Pending.empty() && !Closed) {
    if (Blanks && Pending.front().BlankBefore) WriteBlankLine(Out);
    WriteSpaces(Out, Indent(Pending.front()));
    // A group: the comment that begins a line and those after it on that line.
    Pending.front().LineEndBefore = false;
    const bool lineEndAfter = WriteLineMates(Out);
    if (Closed) break;
    // Nothing follows a "//" comment on its line.
    const bool joins = Last == LastGroup::Join ? !AfterLineComment : Last == LastGroup::JoinIfCodeFollowed && !lineEndAfter;
    if (Pending.empty() && joins) {
      AfterComment = true;
      return true;
    }
    WriteOut(Out, "\r\n");
  }
  return false;
}

char TComments::BeforeText(TTextStream& Out) {
  if (Closed) return 0;
  if (!Started) {
    // The comments before the first token, each group on a line of its own.
    Started = true;
    WriteGroups(Out, [](const TComment&) { return 0; }, LastGroup::Ended);
  }
  WriteTrailing(Out);
  // A "//" comment's last character may be a letter, which would space the next text
  // away from the line start it goes to; its opener stands for it, as a closer does.
  if (!AfterComment) return '\0';
  return AfterLineComment ? '/' : LastOut;
}

// The comments that followed the previous token on its line go at the end of the
// current line, in front of any held line end.
void TComments::WriteTrailing(TTextStream& Out) {
  if (Closed || Pending.empty() || Pending.front().LineEndBefore) return;
  if (!LineHasText) {
    Pending.front().LineEndBefore = true;  // nothing to trail: they stand on a line of their own
    return;
  }
  if (LastOut != ' ') WriteOut(Out, " ");
  const bool lineEndAfter = WriteLineMates(Out);
  AfterComment = !Closed;
  Continuation = lineEndAfter && HeldBreakEnd() == 0;
}

void TComments::Write(TTextStream& Out, std::string_view Text, bool LineEnd, const TCommentPlace& Place) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = Text.find("\r\n"sv, start);
    const bool last = cut == std::string_view::npos;
    GivePiece(Out, Text.substr(start, last ? std::string_view::npos : cut - start), !last || LineEnd, Place);
    if (last) break;
    GiveLineEnd();
    start = cut + 2;
  }
  if (LineEnd) GiveLineEnd();
}

void TComments::GiveLineEnd() {
  if (Closed) return;
  Held += "\r\n";
  Continuation = false;
  AfterComment = false;
}

void TComments::GivePiece(TTextStream& Out, std::string_view Piece, bool LineEndFollows,
                          const TCommentPlace& Place) {
  if (Closed || Piece.empty()) return;
  const bool lineOpen = HeldBreakEnd() == 0 && LineHasText;
  if (!lineOpen) {
    // The spaces that begin a line wait for what follows them.
    const std::size_t n = Piece.find_first_not_of(' ');
    Held += Piece.substr(0, n);
    if (n == std::string_view::npos) return;
    Piece.remove_prefix(n);
  } else if (!Visible(Piece)) {
    if (Continuation || !Pending.empty()) return;  // the continued line starts afresh
    WriteOut(Out, Piece);
    return;
  }
  if (InDivider) {
    FlushHeld(Out);
    WriteOut(Out, Piece);
    return;
  }
  // A kept empty line stands only where a line begins.
  if (lineOpen) BlankBeforeText = false;
  if (lineOpen && (Continuation || !Pending.empty())) return WriteContinued(Out, Piece, LineEndFollows, Place);
  if (!Pending.empty()) return WriteOwnLine(Out, Piece, Place);
  WriteHeldLineStart(Out);
  if (AfterComment && !TouchesComment(Piece)) WriteOut(Out, " ");
  WriteOut(Out, Piece);
}

// Own-line comments go between the held line end and the held spaces, at the level
// of the text they precede.
void TComments::WriteOwnLine(TTextStream& Out, std::string_view Piece, const TCommentPlace& Place) {
  const std::size_t breakEnd = HeldBreakEnd();
  WriteOut(Out, std::string_view(Held).substr(0, breakEnd));
  const std::string spaces = Held.substr(breakEnd);
  Held.clear();
  const bool joined = WriteGroups(
      Out, [&](const TComment& c) { return Place.ClosesBlock ? c.IndentLength : Place.Indent; },
      LastGroup::JoinIfCodeFollowed, /*Blanks=*/true);
  if (Closed) return;
  if (joined) {
    WriteJoinSpace(Out, Piece);
  } else {
    if (BlankBeforeText) WriteBlankLine(Out);
    WriteOut(Out, spaces);
  }
  BlankBeforeText = false;
  WriteOut(Out, Piece);
}

// A line that a comment broke: the rest goes on a continuation line one step deeper,
// unless a trailing comment alone broke it and the piece ends its line anyway ("then",
// "do", a statement's ";").
void TComments::WriteContinued(TTextStream& Out, std::string_view Piece, bool LineEndFollows,
                               const TCommentPlace& Place) {
  const int at = Place.Indent + Place.ContinuationStep;
  Continuation = false;
  const auto indent = [at](const TComment&) { return at; };
  if (LineEndFollows && Pending.empty() && !AfterLineComment) {
    // Only a trailing comment broke the line: the piece stays beside it, unless that
    // is a "//" one, which nothing follows on its line.
    if (!TouchesComment(Piece)) WriteOut(Out, " ");
    WriteOut(Out, Piece);
    return;
  }
  // Waiting own-line groups keep their lines; a piece that ends its line never
  // hangs behind them.
  WriteOut(Out, "\r\n");
  if (LineEndFollows && Place.StartsLine) {
    // A piece that begins a line of its own keeps its indentation, its comments with it.
    WriteGroups(Out, [&Place](const TComment&) { return Place.Indent; }, LastGroup::Ended);
    return WriteOut(Out, Piece);
  }
  const bool joined =
      !Pending.empty() && WriteGroups(Out, indent, LineEndFollows ? LastGroup::Ended : LastGroup::JoinIfCodeFollowed);
  if (Closed) return;
  const std::size_t text = Piece.find_first_not_of(' ');
  Piece.remove_prefix(text == std::string_view::npos ? Piece.size() : text);
  if (joined) {
    WriteJoinSpace(Out, Piece);
  } else {
    WriteSpaces(Out, at);
  }
  WriteOut(Out, Piece);
}

// After a group that code followed on its line: one space, but none before «,» «.» «;».
void TComments::WriteJoinSpace(TTextStream& Out, std::string_view Piece) {
  if (!TouchesComment(Piece)) WriteOut(Out, " ");
}

void TComments::Finish(TTextStream& Out, bool OpenTokenWritten) {
  if (OpenTokenWritten) return FlushHeld(Out);
  BeforeText(Out);
  if (Closed) return;
  if (!Pending.empty()) {
    const std::size_t breakEnd = HeldBreakEnd();
    if (breakEnd > 0) {
      WriteOut(Out, std::string_view(Held).substr(0, breakEnd));
      Held.erase(0, breakEnd);
    } else if (LineHasText) {
      WriteOut(Out, "\r\n");
    }
    WriteGroups(Out, [](const TComment& c) { return c.IndentLength; }, LastGroup::Ended);
    if (Closed) return;
  }
  FlushHeld(Out);
}

void TComments::BeginDivider(std::string_view DividerLine) {
  for (std::size_t i = 0; i < Pending.size();) {
    if (Pending[i].Text != DividerLine) {
      ++i;
      continue;
    }
    // The comments beside a dropped one keep their places on their lines.
    const bool next = i + 1 < Pending.size() && !Pending[i + 1].LineEndBefore;
    const bool previous = i > 0 && !Pending[i].LineEndBefore;
    if (next) Pending[i + 1].LineEndBefore = Pending[i].LineEndBefore;
    if (previous) Pending[i - 1].LineEndAfter = Pending[i].LineEndAfter;
    Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(i));
  }
  InDivider = true;
}

// --- The formatter's side -------------------------------------------------------

std::int32_t TFormatter::SkipKeepingComments(std::int32_t From, std::uint8_t& SawLineEnd) {
  const bool record = !LookingAhead;
  if (!record) SkipSize = -1;
  bool lineEnd = From == 0;  // a comment that begins the text stands on its own line
  bool recorded = false;
  std::int32_t p = From;
  for (;;) {
    while (p < Size && chars::IsBlank(At(p))) {
      if (At(p) == '\r' || At(p) == '\n') {
        lineEnd = true;
        SawLineEnd = 1;
      }
      ++p;
    }
    if (p >= Size) break;
    const std::int32_t end = CommentEndAt(p);
    if (end == p) break;
    if (record) {
      if (recorded) Comments.Pending.back().LineEndAfter = lineEnd;
      TComment c;
      c.Text.assign(TextChars() + p, static_cast<std::size_t>(end - p));
      c.LineEndBefore = lineEnd;
      c.IndentLength = Indent.Length;
      c.LineComment = At(p) == '/';
      c.Open = !CommentClosed(p, end);
      Comments.Pending.push_back(std::move(c));
      recorded = true;
    }
    lineEnd = false;
    p = end;
  }
  if (recorded) Comments.Pending.back().LineEndAfter = lineEnd || p >= Size;
  return p;
}

// A construct's word or a directive after the indentation itself: the layout begins
// its line with it. (A one-space gap is the same view, and so is a statement's ";"
// at the left margin; "then", "do" and "of" only continue a line.)
bool TFormatter::StartsLine(std::string_view A, std::string_view B) const {
  if (A.data() != TIndent::Spaces || A.size() != static_cast<std::size_t>(Indent.Length)) return false;
  if (B.starts_with("{$"sv) || B.starts_with("(*$"sv)) return true;
  return TokenKind != TWordKind::Other && TokenKind != TWordKind::Then && TokenKind != TWordKind::Do &&
         TokenKind != TWordKind::Of;
}

void TFormatter::WriteKept(std::string_view A, std::string_view B, bool LineEnd) {
  if (OutputEnded || (A.empty() && B.empty() && !LineEnd)) return;
  if (const char last = Comments.BeforeText(Target)) LastWritten = last;
  std::string& text = KeptText;
  text.clear();
  if (!A.empty() || !B.empty()) {
    if (SpaceBefore(!A.empty() ? A[0] : B[0])) text += ' ';
    text += A;
    text += B;
    LastWritten = text.back();
  }
  TCommentPlace place;
  place.Indent = Indent.Length;
  place.ClosesBlock = UpToken == "END"sv || UpToken == "UNTIL"sv;
  place.ContinuationStep = IndentWidth;
  // Asked only where own-line comments wait.
  place.StartsLine = !Comments.Pending.empty() && StartsLine(A, B);
  Comments.Write(Target, text, LineEnd, place);
  if (LineEnd) LastWritten = '\0';
}
