// TFormatter: construction, destruction and the run that loads the input and drives the layout.
#include "engine/formatter.h"

#include "engine/write/line_breaker.h"
#include "platform/stack.h"

namespace {

// Every nesting level of the source is one level of handler calls, and a level takes
// at least three bytes of text («if if if ...»): a full 524,288-byte input can nest
// 175,000 deep, far beyond a default stack. Measured in an optimised build, the
// dearest text («if if ...», «case case ...») takes 32-37 bytes of stack per input
// byte; the figure below allows four times that. Unoptimised and sanitizer builds have
// far larger frames and keep the generous reservation.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_LARGE_FRAMES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define VELMORA_LARGE_FRAMES 1
#endif
#ifdef VELMORA_LARGE_FRAMES
constexpr std::size_t StackBase = std::size_t{64} << 20;
constexpr std::size_t StackPerByte = 1024;
#else
constexpr std::size_t StackBase = std::size_t{256} << 10;
constexpr std::size_t StackPerByte = 128;
#endif

// The stack a text of this size may need; small texts are formatted on the caller's
// stack, larger ones on a thread whose stack is reserved (pages are committed only
// when touched).
std::size_t FormatStackBytes(std::int32_t TextSize) {
  return StackBase + static_cast<std::size_t>(TextSize) * StackPerByte;
}

// A table buffer, not cleared: LoadKeywords and LoadMnemonics fill it, and only the
// slots up to the count they give are ever read.
std::uint8_t* NewTableBuffer() { return new std::uint8_t[TFormatter::TableBufferSize]; }

}  // namespace

void TFormatter::Init() {
  TTextStore::Init();
  InName.clear();
  OutName.clear();
  KeywordCase = 0;
  IdentCase = 3;
  IndentWidth = 2;
  Divider = true;
  KeepComments = false;
  KeepBlankLines = false;
  HeldWrites = 0;
  Dialect = TDialect::Auto;
  ObjectPascal = 0;
  NestedComments = 0;
  DeclaredNames.clear();
  Width = 0;
  ErrorCode = 0;
  StartLayout(0);
  FinalDot = -1;
  TextSize = 0;
  SkipFrom = SkipTo = SkipSize = -1;
  CloseMemo.Clear();
  ProgressQuietLow = 0;
  ProgressQuietSpan = 0;
  Comments.Clear();
  Breaker = nullptr;
  LookingAhead = 0;
  if (!Keywords) Keywords = NewTableBuffer();
  if (!Mnemonics) Mnemonics = NewTableBuffer();
}

// The state a text starts with, the reader at P: what the reader and the layout
// remember belongs to the text before.
void TFormatter::StartLayout(std::int32_t P) {
  Indent.Length = 0;
  InDecl = InParens = InParamList = InHeading = ProcType = InObject = 0;
  InCase = InRecord = InInterface = MethodBreak = InterfaceStart = 0;
  PrevRaw.clear();
  RawToken.clear();
  Token.clear();
  UpToken.clear();
  TokenKind = TWordKind::Other;
  Pos = P;
  LineBreakBefore = InAsmBlock = AsmMayStart = AsmAfterLabel = 0;
  ParenDepth = 0;
  InExcept = InExports = ConstSection = Specializing = 0;
  GenericDepth = 0;
  InClassBody = MemberSectionOpen = 0;
  OpenToken = OutputEnded = 0;
  LastWritten = 0;
  LineEndPending = 0;
}

void TFormatter::Done() {
  // The token views may point into the text.
  Token.clear();
  RawToken.clear();
  PrevRaw.clear();
  TTextStore::Done();
  delete[] Mnemonics;
  Mnemonics = nullptr;
  delete[] Keywords;
  Keywords = nullptr;
}

void TFormatter::Run() {
  if (!LoadKeywords()) {
    Error(1);
    return;
  }
  if (!LoadMnemonics()) {
    Error(2);
    return;
  }
  IndexTable(KeywordIndexed, Keywords, KeywordCount, KeywordTable, KeywordIndex);
  IndexTable(MnemonicIndexed, Mnemonics, MnemonicCount, MnemonicTable, MnemonicIndex);
  Source.Init();
  Source.Files = Files;
  Source.SetBufSize(RunBufSize);
  if (!Source.Open(InPath.empty() ? InName : InPath, 1)) {
    Error(3);
    Source.Done();
    return;
  }
  Target.Init();
  Target.Files = Files;
  Target.SetBufSize(RunBufSize);
  // The plain token path writes straight into the buffer; kept comments are held by
  // the writer, so with them it stays closed.
  Target.FarMargin = KeepComments ? 0 : PlainTokenRoom;
  HeldWrites = KeepComments ? CommentsKept : 0;
  if (!Target.Open(OutPath.empty() ? OutName : OutPath, 2)) {
    Error(4);
    Target.Done();
    Source.Done();
    return;
  }
  // The writer's every block passes through the breaker, which holds the open line.
  Breaker = nullptr;
  if (Width != 0) {
    auto Owned = std::make_unique<TLineBreaker>(std::move(Target.Handle), Width, IndentWidth);
    Breaker = Owned.get();
    Target.Handle = std::move(Owned);
    HeldWrites |= BreakerNotes;
  }
  LoadText();
  ProgressQuietSpan = 0;
  if (ErrorCode == 0 && !AtEnd()) {
    platform::RunWithStack(FormatStackBytes(Size), [this] { FormatAll(); });
  }
  Target.Done();
  Breaker = nullptr;
  Source.Done();
}

// Every byte of the input, one ReadChar and Append each, taken a buffer at a time;
// a whole file that fits is taken in place instead, to the same effect.
void TFormatter::LoadText() {
  if (TakeInPlace(Source)) return;
  while (!Source.Eof() && ErrorCode == 0) {
    const std::uint8_t* bytes = nullptr;
    const std::int32_t n = Source.Buffered(bytes);
    if (n == 0) {
      Append(static_cast<char>(Source.ReadChar()));  // reads the next block
      continue;
    }
    const std::int32_t stored = AppendSpan(bytes, n);
    // The byte that found the store full was read, then dropped.
    Source.Skip(stored < n ? stored + 1 : stored);
  }
}

// A UTF-8 byte-order mark is no token: read as one it gained a space and a divider
// before it, and the compiler then refused the file. It stays the text's first bytes.
void TFormatter::KeepByteOrderMark() {
  if (Size < 3 || At(0) != '\xEF' || At(1) != '\xBB' || At(2) != '\xBF') return;
  Target.WriteStr("\xEF\xBB\xBF");
  Pos = 3;
}

void TFormatter::FormatAll() {
  KeepByteOrderMark();
  do {
    DecideDialect();
    // The held lines' comments are followed as this text's are read.
    if (Breaker != nullptr) Breaker->NoteNestedComments(NestedComments != 0);
    LastWritten = 0;
    DispatchToEnd();
    SettleLine();  // a ";" at the very end
  } while (FinishText());
  if (KeepComments) Comments.Finish(Target, OutputEnded);
}
