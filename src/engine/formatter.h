// TFormatter: the formatting engine as one object: settings, tables, streams, reader state, layout flags.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "store/text_store.h"
#include "store/text_stream.h"
#include "engine/read/char_classes.h"
#include "engine/write/comments.h"
#include "engine/read/dialect.h"
#include "engine/read/token_text.h"
#include "tables/object_pascal_words.h"
#include "tables/word_index.h"
#include "tables/word_kinds.h"
#include "tables/word_tables.h"

// The current indentation: only its length ever changes; the text is that many spaces.
struct TIndent {
  static constexpr int MaxLength = 255;
  // Every indentation's text; the writer puts spaces down in blocks of Block.
  static constexpr std::size_t Block = 32;
  static constexpr char Spaces[MaxLength + 1] =
      "                                                                                "
      "                                                                                "
      "                                                                                "
      "               ";
  static_assert(sizeof(Spaces) == MaxLength + 1 && Block <= MaxLength);
  int Length = 0;
  std::string_view Text() const { return {Spaces, static_cast<std::size_t>(Length)}; }
  bool Empty() const { return Length == 0; }
};

class TLineBreaker;

class TFormatter : public TTextStore {
 public:
  static constexpr std::uint16_t RunBufSize = 32767;
  static constexpr int TableBufferSize = 15080;

  TFormatter() { Init(); }
  ~TFormatter() override { TFormatter::Done(); }

  void Init();
  // Frees the text blocks and both table buffers; safe to call twice.
  void Done();

  // One complete formatting run; the outcome is in ErrorCode.
  void Run();
  void SetError(std::uint8_t Code) { ErrorCode = Code; }
  bool AtEnd() const { return Pos >= Size; }

  // Slots 1 to 3 (slot 0, Error, comes from TTextStore).
  virtual void Progress(std::uint8_t Kind) = 0;

  // Positions from ProgressQuietLow to ProgressQuietLow + ProgressQuietSpan - 1 at
  // which Progress(1) would change nothing: a derived class that reports by position
  // may say so after a call, and the engine then makes no call at those positions.
  // Every run starts with none.
  std::int32_t ProgressQuietLow = 0;
  std::uint32_t ProgressQuietSpan = 0;
  void ReportProgress() {
    if (static_cast<std::uint32_t>(Pos) - static_cast<std::uint32_t>(ProgressQuietLow) >= ProgressQuietSpan) {
      Progress(1);
    }
  }
  virtual bool LoadKeywords() = 0;
  virtual bool LoadMnemonics() = 0;

  // Token reader.
  void NextToken();
  std::string PeekToken();
  char PeekFirstChar();
  char PrevLastChar() const { return PrevRaw.empty() ? '\0' : PrevRaw.back(); }

  // Word case rules.
  bool FindWord(std::string& W) const;
  void Recase(std::string& W);

  // Dispatcher and layout primitives. Dispatch lays out the token the last read has
  // just reported progress for.
  void Dispatch();
  // Reads and dispatches up to the end of the text (or an error).
  void DispatchToEnd();
  // Up to the closing word of that kind (TokenKind is the kind of UpToken).
  void DispatchUntil(TWordKind Closing);
  void DispatchThenBranch();
  // Inline: every construct calls them.
  void Deeper() {
    if (Indent.Length <= TIndent::MaxLength - IndentWidth) Indent.Length += IndentWidth;
  }
  void Shallower() {
    if (Indent.Length >= IndentWidth) Indent.Length -= IndentWidth;
  }
  void MarkStatementEnd() { RawToken = ";"; }

  // Construct handlers.
  void DoBegin();
  void DoRepeat();
  void DoFor();
  void DoWhile();
  void DoWith();
  void DoIf();
  void DoElse();
  void DoCase();
  void DoCaseLabel();
  void DoVariantPart();
  void DoNestedVariantPart(int Outer);
  void DoRoutineHeading();
  void DoDeclSection();
  void DoUnitPart();
  void DoRecord();
  void DoObject();
  void DoVisibility();
  void DoAsm();
  void DoAsmToken();
  void DoDirective();
  // Object Pascal files only: no other text gives their words' kinds.
  void DoTry();
  void DoOn();
  void DoClass();
  void DoStrict();
  void DoMemberSection();
  void DoRecordMethod();
  void DoProperty();
  void DoInitPart();
  void DoAngle();
  void DoProcedureType();
  void DoGenericRoutine();
  void DoEndMemberSection();
  void DoAnonymousMethod();
  void DoEmptyStatement();

  // The one writer of the engine: every output text goes through these two.
  void WriteText(std::string_view A, std::string_view B = {});
  void WriteTextLine(std::string_view A, std::string_view B = {});
  // The same for a token and what goes before it. Before a token the engine writes
  // nothing, one space or the indentation: those are put down as blocks of spaces and
  // the token as one fixed-size move.
  void WriteText(const TTokenView& T) { WriteText(std::string_view{}, T); }
  void WriteText(std::string_view A, const TTokenView& B) {
    if (IsGap(A)) return WriteAfterGap(A.size(), B, false);
    WriteTokenSlowly(A, B, false);
  }
  void WriteTextLine(const TTokenView& T) { WriteTextLine(std::string_view{}, T); }
  void WriteTextLine(std::string_view A, const TTokenView& B) {
    if (IsGap(A)) return WriteAfterGap(A.size(), B, true);
    WriteTokenSlowly(A, B, true);
  }

  // Settings.
  std::string InName;
  std::string OutName;
  std::uint8_t KeywordCase = 0;
  std::uint8_t IdentCase = 3;
  std::uint8_t IndentWidth = 2;
  bool Divider = true;
  // Ordinary comments are written where a reader expects them instead of dropped.
  bool KeepComments = false;
  // An author's empty line between two statements, declarations, members, cases,
  // instructions or directives comes out as one empty line (engine/blank_lines).
  bool KeepBlankLines = false;
  // --dialect: how a text is read; ObjectPascal is what the run decided for its text.
  TDialect Dialect = TDialect::Auto;
  std::uint8_t ObjectPascal = 0;
  // Comments and directives nest, as Free Pascal's own and objfpc modes read them
  // (engine/read/nested_comments), decided with the dialect.
  std::uint8_t NestedComments = 0;
  // --width: the longest output line in columns, 0 for no limit (see TLineBreaker).
  std::uint16_t Width = 0;
  std::uint8_t ErrorCode = 0;

  // Word tables: 580 slots of 26 bytes each.
  std::uint8_t* Keywords = nullptr;
  std::uint8_t* Mnemonics = nullptr;
  std::int16_t KeywordCount = 0;
  std::int16_t MnemonicCount = 0;

  TTextStream Source;
  TTextStream Target;

  TIndent Indent;
  // The token as written: in the text when re-casing left it as read, else in
  // TokenCopy.
  TTokenView Token;
  TText TokenCopy;
  // The token as read, and the one before: in the text, or in one of RunTexts when
  // the read inserted spaces or line ends.
  TTokenView PrevRaw;
  TTokenView RawToken;
  // The token in upper case, for the comparisons with words: in UpperText when it
  // starts with a letter or "_", else Token's text (see RecaseToken).
  TTokenView UpToken;
  TText UpperText;
  TText NextUp;
  // What the dispatcher does with UpToken, found by the read's dictionary look-up.
  TWordKind TokenKind = TWordKind::Other;

  // Layout flags, each 0 or 1.
  std::uint8_t InDecl = 0;
  std::uint8_t InParens = 0;
  std::uint8_t InParamList = 0;
  std::uint8_t InHeading = 0;
  std::uint8_t ProcType = 0;
  std::uint8_t InObject = 0;
  std::uint8_t InCase = 0;
  std::uint8_t InRecord = 0;
  std::uint8_t InInterface = 0;
  std::uint8_t MethodBreak = 0;
  std::uint8_t InterfaceStart = 0;

  std::int32_t Pos = 0;

  // --- Beyond the classic object -------------------------------------------------
  // The names the files are opened under when they differ from the names shown
  // (a case-sensitive file system, a temporary file beside the input); empty means
  // InName and OutName.
  std::string InPath;
  std::string OutPath;
  // Where both streams open their files.
  platform::Volume* Files = &platform::DiskVolume();
  // Parentheses open at this point of a CASE statement or variant part, for the
  // label test alone: InParens forgets the outer "(" at the first ")".
  int ParenDepth = 0;
  // The current token (a literal or a directive) runs unterminated to the end of the
  // text; once it is written nothing follows it, since on the next run anything
  // after it would land inside it.
  std::uint8_t OpenToken = 0;
  // A CR or LF stood among the blanks skipped before the current token (beside
  // OpenToken: most reads clear both with one store).
  std::uint8_t LineBreakBefore = 0;
  std::uint8_t OutputEnded = 0;
  // The final END's "." (-1: not found yet), and the text's size while the reader
  // stands beyond it (engine/final_end.cpp).
  std::int32_t FinalDot = -1;
  std::int32_t TextSize = 0;
  // Kept comments (KeepComments): what the reader recorded and the writer holds.
  TComments Comments;
  // What sends a write off its usual way, one bit each, so that the slow paths test
  // them all at once: comments are kept (set by Run), a kept empty line waits for the
  // next text (engine/blank_lines.cpp), a line breaker is told of assembler blocks
  // (engine/line_breaker).
  enum : std::uint8_t { CommentsKept = 1, BlankLineWaits = 2, BreakerNotes = 4 };
  std::uint8_t HeldWrites = 0;
  // The line breaker of this run (Width), owned by Target: the writer tells it where
  // assembler blocks are.
  TLineBreaker* Breaker = nullptr;

 private:
  void LoadText();
  void FormatAll();
  void KeepByteOrderMark();

  // The Object Pascal reading (engine/object_pascal_reading.cpp) and its layout state.
  void DecideDialect();
  void RecaseObjectPascalToken();
  void NextObjectPascalName(std::int32_t P, std::size_t N);
  void SpellObjectPascalWord(std::string_view Spelling);
  TWordKind ObjectPascalKind(TWordKind Kind);
  TWordKind ObjectPascalPlaceKind(TWordKind Kind);
  void OpenMemberSection();
  void StartMemberDeclarations();
  void CloseMemberSection();
  TWordKind AngleKind();
  void NoteSectionWord(std::string_view Upper);
  bool InDirectivePlace();
  bool IsDeclaredName(std::string_view Upper) const;
  static bool IsDictionaryWord(std::string_view Upper);
  bool PrevRawIs(std::string_view Upper) const;
  bool IsObjectPascalModifierAt(std::int32_t Start);
  bool NextStartsRoutine();
  bool ReadsAsTypeList(bool Declaring);
  std::string NextWordUpper();
  void LayOutTryPart();
  void LayOutClassBody();
  void WriteClassHeading();
  void WriteParenthesized();
  void DoClassMember();
  void DoObjectPascalRecord();
  void LayOutRecordInParentheses();
  bool TypeHasBody(std::int32_t P);
  void LayOutProperty();
  void WriteDirectiveWord();
  void StartRoutineHeading();
  // The names the text declares, in capital letters, sorted (see dialect::DeclaredNames).
  std::vector<std::string> DeclaredNames;
  // The same as the read finds them: one bit for each entry of the keyword index
  // DeclaredIndex (by its slot number) and, past those, for each Object Pascal word
  // (by its number), set when the text declares the entry's word. Null: no such
  // index, the names are searched (IsDeclaredName).
  static constexpr std::size_t DeclaredObjectPascal = TWordTable::SlotCount + 1;
  static constexpr std::size_t DeclaredWordCount = DeclaredObjectPascal + object_pascal::MaxWords;
  std::vector<std::uint64_t> DeclaredWords;  // sized for an Object Pascal text only
  const TWordIndex* DeclaredIndex = nullptr;
  void NoteDeclaredWords();
  bool IsDeclaredWord(std::size_t Number) const { return (DeclaredWords[Number / 64] >> (Number % 64)) & 1; }
  std::uint8_t InExcept = 0;
  std::uint8_t InExports = 0;  // inside an exports clause (object_pascal_reading)
  std::uint8_t ConstSection = 0;
  std::uint8_t Specializing = 0;
  int GenericDepth = 0;
  // Inside a class body (not a record's), and a section open there one level deeper;
  // the kind of the word that closed it.
  std::uint8_t InClassBody = 0;
  std::uint8_t MemberSectionOpen = 0;
  TWordKind EndedSectionKind = TWordKind::Other;

  // Reader internals.
  // P from 0 to a few places past Size: the bytes after the text read as 0.
  char At(std::int32_t P) const { return static_cast<char>(Text()[P]); }
  const char* TextChars() const { return reinterpret_cast<const char*>(Text()); }
  std::string_view TextView() const { return {TextChars(), static_cast<std::size_t>(Size)}; }
  std::int32_t FindChar(std::int32_t P, char C) const;
  std::int32_t SkipIdentChars(std::int32_t P) const;
  std::int32_t SkipBlanksAndComments(std::int32_t P, std::uint8_t* SawLineEnd);
  std::int32_t SkipBlanksAndCommentsCached(std::int32_t P, std::uint8_t* SawLineEnd);
  // Only from SkipBlanksAndComments, which sets SkipFrom to P first; Once settles a
  // few blanks with no comment behind them and leaves the rest to Slowly.
  std::int32_t SkipBlanksAndCommentsOnce(std::int32_t P, std::uint8_t& SawLineEnd);
  std::int32_t SkipBlanksAndCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd);
  template <bool Nested>
  std::int32_t SkipCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd);
  std::int32_t SkipNestedCommentsSlowly(std::int32_t P, std::uint8_t& SawLineEnd);
  std::int32_t LineEndGap(std::int32_t P) const;
  bool OpensComment(std::int32_t P) const;
  // The end of the ordinary comment that opens at P, or P when none opens there
  // (inline for the reader's skip, out of line for the comment recorder).
  std::int32_t CommentEnd(std::int32_t P) const;
  std::int32_t CommentEndAt(std::int32_t P) const;
  std::int32_t NestedCommentEnd(std::int32_t P) const;
  // The end of the directive at P through its closer, as the read takes it (the end
  // of the text when it has none).
  std::int32_t DirectiveEnd(std::int32_t P) const;
  // Whether the comment from P to End has its closer (an open one ran to the end).
  bool CommentClosed(std::int32_t P, std::int32_t End) const;
  std::int32_t LineCommentEnd(std::int32_t P) const;
  bool EndsRunAt(char C, std::int32_t P) const;
  bool SigilStartsWord(std::int32_t P) const;
  void ReadSigilWord();
  void NextSigilToken(std::int32_t P);
  // The last skip, since a look-ahead and the read after it skip the same text.
  std::int32_t SkipFrom = -1, SkipTo = -1, SkipSize = -1;
  std::uint8_t SkipSawLineEnd = 0;
  bool StopsOperatorRun(std::int32_t P);
  void StartRead();
  void ReadRawToken();
  void ReadRawTokenAtPos();
  // The read's paths: NextToken, inline in the dispatcher's loops (engine/next_token.h),
  // and the shortest paths it takes.
  void ReadNextToken();
  void NextTokenAfterBlanks(std::int32_t P, std::uint8_t C);
  void NextTokenAfterSkip();
  void NextTokenAfterLineEnds(std::int32_t P);
  void NextTokenAt(std::int32_t P, std::uint8_t C);
  void ReadName(std::int32_t P);
  void NextOperatorRun(std::int32_t P, std::uint8_t C);
  void NextTwoByteRun(std::int32_t P, std::uint8_t C, std::uint8_t First, std::uint8_t C2);
  void SettleShortRun(std::int32_t P, std::int32_t N, bool Spaced, std::uint8_t Next, std::uint8_t First);
  void SettleSpacedRun(std::int32_t P, std::int32_t N, std::uint8_t First);
  void NextOperatorRunSlowly();
  void NextOtherToken();
  void NextQuoted(std::int32_t P);
  void SettleToken();
  void SettleToken(std::uint8_t First);
  void ReadQuoted(char Quote);
  void ReadWord();
  void CutAsmWord(std::int32_t Start);
  bool ReadWordChars(std::int32_t Start, std::int32_t End);
  void NextWord(std::int32_t P);
  void NextWordReadingOn(std::int32_t Start);
  [[gnu::noinline]] void ReadWordOn(std::int32_t Start);
  bool PrevRawEndsOperand() const;
  void ReadDirective(bool Paren);
  void ReadNestedDirective();
  void ReadOperatorRun();
  bool TakesRunByte(std::uint8_t C, std::int32_t P, bool& LineEnd);
  void TakeRange(std::int32_t From, std::int32_t To);
  // Whether the ")" before After ends the line (inside an object type).
  bool BreaksAfterClose(std::int32_t After);
  void EndRun(bool LineEnd);
  void EndShortRun();
  char FirstCharAhead();
  std::int32_t WordEnd(std::int32_t P) const;
  std::string UpperWordAt(std::int32_t P, std::int32_t& End) const;
  int FindSlot(std::string_view W) const;
  int FindUpperSlot(std::string_view Upper) const;
  // The same, and the word's kind.
  int FindUpperSlot(std::string_view Upper, TWordKind& Kind) const;
  [[gnu::noinline]] int FindUpperSlotSlowly(std::string_view Upper) const;
  // The read's look-up and re-casing (engine/token_case.h, inline in the reader).
  void RecaseToken();
  void RecaseToken(std::uint8_t First);
  void RecaseByFirst(std::uint8_t First);
  void RecaseNonName();
  void SettleUnlisted();
  const TWordIndex* CurrentIndex() const;
  void SettleName(const TWordIndex::TEntry* Found);
  void RecaseListedToken();
  [[gnu::noinline]] void RecaseTokenSlowly();
  void ApplyTokenCase(int S, const char* Spelling, bool Name);
  [[gnu::noinline]] TTokenView SlotWordCopy(int S);
  [[gnu::noinline]] void RecaseTokenCopy(int Slot, bool Name);
  void ApplyCase(TText& W, int Slot);
  int SearchSlot(std::string_view Upper) const;

  // For each of the two buffers, the index that gives every word the slot the binary
  // search would stop at: the one computed with the program when the buffer holds the
  // built-in table, else one built for this run.
  struct TIndexedTable {
    const std::uint8_t* Table = nullptr;
    std::int16_t Count = -1;
    const TWordIndex* Index = nullptr;
    std::unique_ptr<TWordIndex> Built;
  };
  void IndexTable(TIndexedTable& Entry, const std::uint8_t* Table, std::int16_t Count, const TWordTable& BuiltIn,
                  const TWordIndex& BuiltInIndex);
  TIndexedTable KeywordIndexed;
  TIndexedTable MnemonicIndexed;
  const TWordIndex* IndexFor(const std::uint8_t* Table, std::int16_t Count) const;
  mutable const std::uint8_t* IndexedTable = nullptr;
  mutable std::int16_t IndexedCount = -1;
  mutable const TWordIndex* ActiveIndex = nullptr;
  // ActiveIndex when it gives every word's kind, else null.
  mutable const TWordIndex* KindIndex = nullptr;
  // A table and its count as one number (a user-space address fits in 48 bits), so
  // the read tells by one comparison whether the index it keeps still holds:
  // ActiveKey (KindKey) is the key of the table IndexFor answered for while
  // ActiveIndex (KindIndex) is not null, else NoKey, the key of no table.
  static std::uint64_t TableKey(const std::uint8_t* Table, std::int16_t Count) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Table)) << 16 | static_cast<std::uint16_t>(Count);
  }
  static constexpr std::uint64_t NoKey = ~std::uint64_t{0};
  mutable std::uint64_t ActiveKey = NoKey;
  mutable std::uint64_t KindKey = NoKey;
  // The same while ActiveIndex holds only words that start names (NamesOnly): a
  // token that starts with no word character then needs no look-up.
  mutable std::uint64_t RunKey = NoKey;

  // Closing-parenthesis look-ahead results by position, so the rule stays linear.
  struct CloseLookAhead {
    char FirstChar;
    std::uint8_t InParens;
    std::uint8_t MethodBreak;
  };
  CloseLookAhead LookAheadAfterClose(std::int32_t After);
  CloseLookAhead ReadAheadEffect(std::int32_t At0);
  // Open addressing without a node per entry: long runs of ")" fill it by the
  // hundred thousand, and a node map spends more on allocating than on reading.
  class TCloseMemo {
   public:
    const CloseLookAhead* Find(std::int32_t Key) const;
    void Put(std::int32_t Key, const CloseLookAhead& Value);
    void Clear() {
      Entries.clear();
      Used = 0;
    }

   private:
    struct Entry {
      std::int32_t Key;  // -1: free
      CloseLookAhead Value;
    };
    std::vector<Entry> Entries;
    std::size_t Used = 0;
    std::size_t Home(std::int32_t Key) const;
  };
  TCloseMemo CloseMemo;
  struct PendingClose {
    std::int32_t Key;
    char FirstChar;
  };
  std::vector<PendingClose> CloseChain;

  // PeekToken's result, kept to reuse its storage, and the PrevRaw it restores.
  TText PeekResult;
  TTokenView PeekSavedPrev;
  // Operator runs are built in one of these: one that none of the views still in use
  // (PrevRaw, a look-ahead's saved PrevRaw, Token) shows.
  TText RunTexts[4];
  TText& FreeRunText();
  // PeekToken without handing back a copy: only NextUp (and PeekResult) are set.
  void PeekAhead();
  // The read PeekAhead makes, every state but its effects restored: the token's raw
  // text, which stays as it is until the next read.
  TTokenView ReadAhead();
  // Where the last look-ahead's token ended.
  std::int32_t AheadEnd = 0;
  bool NextEndsThenBranch();
  int ThenBranchGoesOnAtOnce() const;
  bool TokenBeginsAfter(const std::uint8_t* At) const;
  int BranchEndInPlace();

  bool IsLastTokenEnd(std::int32_t End);
  std::int32_t SkipAhead(std::int32_t P);
  std::int32_t SkipReading(std::int32_t P);
  bool NextIsModifierWord();
  bool IsModifierWordAt(std::int32_t Start);
  bool IsLongModifierWordAt(std::int32_t Start);
  bool NextIsModifierWordSlowly();
  // PeekAhead and NextUp == Word, with no copy of the token.
  bool NextIsName(std::string_view Word);

  // Layout helpers shared by the handlers.
  // What LayOutPlainToken may place at once: the widest indentation, a token's
  // fixed-size copy and a line end.
  static constexpr std::size_t PlainTokenRoom = TIndent::MaxLength + TText::Slack + 2;
  bool LayOutPlainToken();
  bool PlaceStatementEnd(std::size_t N);
  void HoldStatementEnd();
  // Dispatch after the progress report, for a token LayOutPlainToken left.
  void DispatchConstruct();
  void WriteModifier();
  void DefaultLayout();
  void EndStatement();
  bool TouchesPrevious() const;
  bool ContinuesString() const;
  static bool IsCodeRun(std::string_view T);
  void DoLoopHeader();
  void WriteHeader(TWordKind Closing);
  void StartBody();
  void LayOutBlock(TWordKind Closing);
  void WriteVariantPartEnd();
  void WriteEmptyCaseElse();
  bool KeepsDirectiveInLine();
  // The gap before a token that starts a line after a ";" or a directive: one space
  // inside a parameter list, which goes on in its line. In an Object Pascal file a
  // line that a directive of its own ended starts at the indentation instead, not at
  // column 1.
  std::size_t StatementGap() const {
    if (InParamList && !(ObjectPascal && LastWritten == '\0')) return 1;
    return static_cast<std::size_t>(Indent.Length);
  }
  static bool EndsInComma(std::string_view Raw);
  // A raw token without the blanks and line end the reader may have appended to it.
  static std::string_view WithoutTrailingBlanks(std::string_view Raw) {
    while (!Raw.empty() && (Raw.back() == ' ' || Raw.back() == '\r' || Raw.back() == '\n')) Raw.remove_suffix(1);
    return Raw;
  }
  bool BranchIsEmpty();
  void WriteDividerLine();
  void OpenTypeBody();
  void CloseTypeBody();
  void StartAsmLine();
  void NoteAsmConditional();
  bool EndsBranchOnly();
  bool GoesOnAfterBranchEnd();
  bool GoesOnAfterEndedConditional();
  void WriteAsmBranchDirective();
  std::int32_t AttOperandEnd(std::int32_t Q) const;
  void NextAsmToken();
  void NoteEndRead();
  void ReadPastFinalEnd();
  bool StartsNewText(std::int32_t P);
  bool FinishText();
  void StartLayout(std::int32_t P);
  void ContinueLine();
  bool BlankBeforeToken() const;

  // Assembler block state: inside a block; the next token may start an instruction;
  // the previous token was laid out as a label.
  std::uint8_t InAsmBlock = 0;
  std::uint8_t AsmMayStart = 0;
  std::uint8_t AsmSawAtt = 0;  // the block has shown an AT&T operand («%eax», «$-8»)
  std::uint8_t AsmAfterLabel = 0;
  // The conditionals ({$ifdef}...{$endif}) opened inside the block and still open,
  // innermost last: 1 where an END in one of its branches has ended the block there
  // (each branch then closes the block with an END of its own).
  std::vector<std::uint8_t> AsmConditionals;

  // Last character written on the current output line (0 when the line is fresh).
  char LastWritten = 0;
  // A statement's ";" is written with its line left open: the next write settles the
  // line (EndStatement). Every write to Target starts with SettleLine, and so does
  // the run's end; kept comments' writes need not, since EndStatement leaves a line
  // open only with the far room, which is closed while comments are kept.
  std::uint8_t LineEndPending = 0;
  void SettleLine() {
    if (LineEndPending) [[unlikely]] SettlePendingLine();
  }
  [[gnu::always_inline]] void SettlePendingLine();
  // The flags the token after a statement's ";" leaves for its own gap.
  void SettleStatementStart();
  bool SpaceBefore(char First) const;
  void EndLine();
  // Spaces alone: nothing, one space, an indentation (known at compile time where
  // the caller names them).
  static bool IsGap(std::string_view A) {
    return A.empty() || A.data() == TIndent::Spaces || (A.size() == 1 && A[0] == ' ');
  }
  // Gap spaces, then B (and a line end); everything but a short token into the open
  // buffer is left to WriteTokenSlowly.
  void WriteAfterGap(std::size_t Gap, const TTokenView& B, bool LineEnd);
  void PlaceAfterGap(std::size_t Gap, const TTokenView& B, bool LineEnd);
  [[gnu::noinline]] void WriteTokenSlowly(std::string_view A, const TTokenView& B, bool LineEnd);

  [[gnu::noinline]] void WriteHooked(std::string_view A, std::string_view B, bool LineEnd);
  void NoteAssembler();
  void NoteKeptText();
  std::int64_t OutputOffset() const;
  // WriteText's own work, after the settled line and the hooks.
  void WritePlainText(std::string_view A, std::string_view B);

  std::string KeptText;
  // The blank skip from From once a comment shows up in it: a real read records the
  // comments, a look-ahead leaves them (and the skip uncached) for the read after it.
  std::int32_t SkipKeepingComments(std::int32_t From, std::uint8_t& SawLineEnd);
  std::uint8_t LookingAhead = 0;
  void WriteKept(std::string_view A, std::string_view B, bool LineEnd);
  bool StartsLine(std::string_view A, std::string_view B) const;

  // Kept blank lines (KeepBlankLines, engine/blank_lines.cpp). The reader records an
  // empty line of the gap it passed when the code around it lets one stand there;
  // while comments are kept the comment writer gives it back among them, else the
  // writer's far room stays closed until the next text, whose slow path gives it back.
  void RecordBlankLines(std::int32_t From, std::int32_t To);
  bool BlankLineMayFollow() const;
  bool BlankLineMayPrecede(std::int32_t At) const;
  std::string_view GiveBlankLine(std::string_view A);
  // The two slow writers once the line is given back.
  void WriteTextAfterBlankLine(std::string_view A, std::string_view B);
  void WriteTokenAfterBlankLine(std::string_view A, const TTokenView& B, bool LineEnd);
  std::vector<std::size_t> BlankLinesBefore;
};

// Plain ASCII case conversion; other characters never change.
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);

// FAR, NEAR, VIRTUAL and the other routine modifiers, in any case.
bool IsModifierWord(std::string_view Word);

// The separator rule of the default path and of assembler lines: no space between a
// token and what it continues. Decided from the class of the last character before
// the token and that of its first character: a table gives the answer, or names the
// one further fact that settles it. Inline: asked for nearly every token.
namespace separators {

enum : std::uint8_t { AfterOther, AfterTouching, AfterQuote, AfterDoubleQuote, AfterOperator, AfterKinds };
enum : std::uint8_t { FirstOther, FirstTight, FirstQuote, FirstCode, FirstDoubleQuote, FirstKinds };
enum TJoin : std::uint8_t { Space, Touch, IfCodeBefore, IfAssembler, IfCodeRun };

struct TClasses {
  std::array<std::uint8_t, 256> After{};
  std::array<std::uint8_t, 256> First{};
};

constexpr TClasses MakeClasses() {
  TClasses t;
  for (int c = 0; c < 256; ++c) {
    if (chars::Classes[c] & chars::Operator) t.After[c] = AfterOperator;
    if (chars::Classes[c] & chars::Tight) t.First[c] = FirstTight;
  }
  t.After['.'] = t.After[' '] = AfterTouching;
  t.After['\''] = AfterQuote;
  t.After['"'] = AfterDoubleQuote;
  t.First['\''] = FirstQuote;
  t.First['#'] = t.First['^'] = FirstCode;
  t.First['"'] = FirstDoubleQuote;
  return t;
}
inline constexpr TClasses Classes = MakeClasses();

// A "." or " " before: always touching. A tight token (",", ".", ";") touches all but
// an operator. Quoted pieces and control codes form one string: 'It''s',
// 'a'#13#10'b', 'x'^M, #7'y' (a quote after a code), ^[^]#13 (a code after a code
// that ends in no word character), and in an assembler block also "a""b" («db
// "a""b"» stays «DB "a""b"»: the assembler rejects «"a" "b"»).
inline constexpr TJoin Joins[AfterKinds][FirstKinds] = {
    // other, tight, quote, code, double quote
    {Space, Touch, IfCodeBefore, IfCodeBefore, Space},         // after anything else
    {Touch, Touch, Touch, Touch, Touch},                       // after "." or " "
    {Space, Touch, Touch, IfCodeRun, Space},                   // after a quote
    {Space, Touch, IfCodeBefore, Space, IfAssembler},          // after a double quote
    {Space, Space, IfCodeBefore, IfCodeBefore, Space},         // after an operator
};

}  // namespace separators

inline bool TFormatter::TouchesPrevious() const {
  using namespace separators;
  const char first = Token.empty() ? '\0' : Token[0];
  const TJoin join = Joins[Classes.After[static_cast<std::uint8_t>(PrevLastChar())]][Classes.First[static_cast<std::uint8_t>(first)]];
  // Space and Touch, nearly every token, with one comparison.
  if (join <= Touch) [[likely]] return join == Touch;
  if (join == IfAssembler) return InAsmBlock;
  // «'' ^TNode» is no control code: joined, it would read as «''^T Node».
  if (first == '^' && !IsCodeRun(Token.view())) return false;
  return join == IfCodeRun || (!PrevRaw.empty() && (PrevRaw[0] == '#' || PrevRaw[0] == '^'));
}

// Whether a word token is a run of control codes only («^M^J», «#13#10», «^G#7»).
inline bool TFormatter::IsCodeRun(std::string_view T) {
  std::size_t i = 0;
  while (i < T.size()) {
    if (T[i] == '^') {
      if (i + 1 >= T.size()) return true;  // a lone caret's code is the next token
      i += 2;
    } else if (T[i] == '#') {
      ++i;
      if (i < T.size() && T[i] == '$') ++i;
      while (i < T.size() && T[i] != '^' && T[i] != '#') ++i;
    } else {
      return false;
    }
  }
  return true;
}

// The one place a ";"'s open line is settled: the next write, or the run's end, comes
// here first (SettleLine). Every construct writes its first token before it reads on
// (a variant part settles before its look-ahead), so the token read last is the one
// after the ";". Its line ends unless that token is a routine modifier; the line end
// goes into the room EndStatement found, since nothing has been written since. Inline
// and with no call, so that the writers that start with it save no registers for it.
[[gnu::always_inline]] inline void TFormatter::SettlePendingLine() {
  LineEndPending = 0;
  if (TokenKind == TWordKind::Modifier) return;
  SettleStatementStart();
  char* at = reinterpret_cast<char*>(Target.WriteNext);
  at[0] = '\r';
  at[1] = '\n';
  LastWritten = '\0';
  Target.Commit(2);
}

// A statement that starts with a parenthesis it does not close («(p^).x := 1») is laid
// out as a parameter list goes on: one space before its first token, not the
// indentation, as that parenthesis gives every token after it. Not in an Object
// Pascal file, where it starts at the statement's level as any statement does.
inline void TFormatter::SettleStatementStart() {
  const char* const from = RawToken.data();
  const char* const to = from + RawToken.size();
  if (InParens && std::find(from, to, ')') == to && !ObjectPascal) [[unlikely]] InParamList = 1;
}

// Quoted pieces and control codes form one string (see separators::Joins): a
// separator would change it.
inline bool TFormatter::ContinuesString() const {
  const char c = PrevLastChar();
  const char first = Token.empty() ? '\0' : Token[0];
  if (first == '^' && !IsCodeRun(Token.view())) return false;
  if (c == '\'' && (first == '\'' || first == '#' || first == '^')) return true;
  if ((first == '\'' || first == '#' || first == '^') && !PrevRaw.empty() && (PrevRaw[0] == '#' || PrevRaw[0] == '^')) {
    return true;
  }
  return InAsmBlock && c == '"' && first == '"';
}
