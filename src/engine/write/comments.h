// Kept comments (--keep-comments): the queue of comments the reader skipped and the writer's held output that places them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "store/text_stream.h"

// One skipped comment, opener through closer (or to the end of the text).
struct TComment {
  std::string Text;
  bool LineEndBefore = false;  // a line end among the blanks before it, or it begins the text
  bool LineEndAfter = false;   // a line end among the blanks after it, or the text ends after it
  int IndentLength = 0;        // the indentation when it was read
  bool Open = false;           // no closer: it runs to the end of the text
  bool LineComment = false;    // a "//" comment: nothing follows it on its line
  bool BlankBefore = false;    // an author's empty line before it that is kept (--keep-blank-lines)
};

// What the writer needs of the layout for one text: the indentation, whether the
// text closes a block (END, UNTIL: own-line comments keep the block's inner level),
// the step a continued line goes deeper, and whether the text begins a line.
struct TCommentPlace {
  int Indent = 0;
  bool ClosesBlock = false;
  int ContinuationStep = 0;
  // The layout begins a line with the text (a heading, a section word, a directive, a
  // visibility word), whose own spaces are its indentation.
  bool StartsLine = false;
};

// The writer's side: every output text passes through Write, which holds back line
// ends and the spaces that begin a line so that comments can go in front of them.
class TComments {
 public:
  void Clear();

  // Comments in source order, each recorded once by a real read.
  std::deque<TComment> Pending;
  // An author's empty line that is kept stood after the last of them (or after the
  // token before, when none waits): it goes before the next text that begins a line.
  bool BlankBeforeText = false;

  // Before a text is given: the comments before the first token (at the first write),
  // then those that trail the current line. Returns the last character written when
  // comments went on the current line, else 0.
  char BeforeText(TTextStream& Out);
  // A composed text, and whether a line end follows it in the same write.
  void Write(TTextStream& Out, std::string_view Text, bool LineEnd, const TCommentPlace& Place);
  // After the last token: trailing comments, the waiting groups, the held output. After a
  // token open to the end of the text only the rest of that token: the line ends and
  // spaces inside it that are still held.
  void Finish(TTextStream& Out, bool OpenTokenWritten);

  // The divider line: comments equal to it give way to it, and its pieces do not
  // pull own-line comments in front of them.
  void BeginDivider(std::string_view DividerLine);
  void EndDivider() { InDivider = false; }

  // An open comment has been written: nothing may follow it.
  bool Finished() const { return Closed; }

 private:
  enum class LastGroup { Ended, JoinIfCodeFollowed, Join };
  void WriteOut(TTextStream& Out, std::string_view S);
  void WriteSpaces(TTextStream& Out, int Count);
  void WriteCommentText(TTextStream& Out, std::string_view Text);
  std::size_t HeldBreakEnd() const;
  void FlushHeld(TTextStream& Out);
  void GivePiece(TTextStream& Out, std::string_view Piece, bool LineEndFollows, const TCommentPlace& Place);
  void GiveLineEnd();
  void WriteOwnLine(TTextStream& Out, std::string_view Piece, const TCommentPlace& Place);
  void WriteContinued(TTextStream& Out, std::string_view Piece, bool LineEndFollows, const TCommentPlace& Place);
  void WriteJoinSpace(TTextStream& Out, std::string_view Piece);
  void WriteTrailing(TTextStream& Out);
  bool WriteLineMates(TTextStream& Out);
  // Writes the waiting groups, each on a line of its own; true when the last one was
  // left open for the piece that follows it.
  // Blanks: the comments' kept empty lines go before their groups.
  template <typename IndentOf>
  bool WriteGroups(TTextStream& Out, IndentOf Indent, LastGroup Last, bool Blanks = false);
  void WriteBlankLine(TTextStream& Out);
  void WriteHeldLineStart(TTextStream& Out);

  std::string Held;          // line ends and the spaces that begin a line, not yet written
  bool Started = false;      // something was given
  bool Closed = false;       // an open comment was written
  bool LineHasText = false;  // the current output line holds a character other than a space
  char LastOut = 0;          // the last character written on the current line
  bool AfterComment = false; // the current line ends in a comment
  bool AfterLineComment = false; // ... and that comment is a "//" one
  bool Continuation = false; // a comment that a line end followed ends the open line
  bool InDivider = false;
};
