// TFormatter: construction, destruction and the run that loads the input and drives the layout.
#include "engine/formatter.h"

#include "platform/stack.h"

namespace {

constexpr char Spaces[TIndent::MaxLength + 1] =
    "                                                                                "
    "                                                                                "
    "                                                                                "
    "               ";
static_assert(sizeof(Spaces) == TIndent::MaxLength + 1);

// Every nesting level of the source is one level of handler calls, and a level takes
// at least three bytes of text («if if if ...»): a full 524,288-byte input can nest
// 175,000 deep, far beyond a default stack. The stack is reserved by the size of the
// text (pages are committed only when touched), so small inputs stay cheap.
std::size_t FormatStackBytes(std::int32_t TextSize) {
  return (std::size_t{64} << 20) + static_cast<std::size_t>(TextSize) * 1024;
}

}  // namespace

std::string_view TIndent::Text() const { return {Spaces, static_cast<std::size_t>(Length)}; }

void TFormatter::Init() {
  TTextStore::Init();
  InName.clear();
  OutName.clear();
  KeywordCase = 0;
  IdentCase = 3;
  IndentWidth = 2;
  Divider = true;
  KeepComments = false;
  ErrorCode = 0;
  Indent.Length = 0;
  InDecl = InParens = InParamList = InHeading = ProcType = InObject = 0;
  InCase = InRecord = InInterface = MethodBreak = InterfaceStart = 0;
  PrevRaw.clear();
  RawToken.clear();
  Token.clear();
  UpToken.clear();
  Pos = 0;
  // What the reader remembers about a text belongs to that text.
  LineBreakBefore = InAsmBlock = AsmMayStart = AsmAfterLabel = 0;
  SkipFrom = SkipTo = SkipSize = -1;
  CloseMemo.Clear();
  LastWritten = 0;
  Comments.Clear();
  LookingAhead = 0;
  if (!Keywords) Keywords = new std::uint8_t[TableBufferSize]();
  if (!Mnemonics) Mnemonics = new std::uint8_t[TableBufferSize]();
}

void TFormatter::Done() {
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
  if (!KeywordIndex) KeywordIndex = std::make_unique<TWordIndex>();
  if (!MnemonicIndex) MnemonicIndex = std::make_unique<TWordIndex>();
  BuildWordIndex(*KeywordIndex, Keywords, KeywordCount);
  BuildWordIndex(*MnemonicIndex, Mnemonics, MnemonicCount);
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
  if (!Target.Open(OutPath.empty() ? OutName : OutPath, 2)) {
    Error(4);
    Target.Done();
    Source.Done();
    return;
  }
  LoadText();
  if (ErrorCode == 0 && !AtEnd()) {
    platform::RunWithLargeStack(FormatStackBytes(Size), [this] { FormatAll(); });
  }
  Target.Done();
  Source.Done();
}

// Every byte of the input, one ReadChar and Append each, taken a buffer at a time.
void TFormatter::LoadText() {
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

void TFormatter::FormatAll() {
  LastWritten = 0;
  while (!AtEnd() && ErrorCode == 0) {
    NextToken();
    Dispatch();
  }
  if (KeepComments) Comments.Finish(Target);
}
