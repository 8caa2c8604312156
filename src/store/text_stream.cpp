// TTextStream: one buffered byte stream over one file, moved in whole-buffer block transfers.
#include "store/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/memory.h"

namespace {

// BufPos is 1-based in 16 bits: past the last place of a 65,535-byte buffer it wraps to 0,
// which stands for 65,536. This gives the bytes before BufPos for every value.
inline std::size_t Before(std::uint16_t pos) { return static_cast<std::uint16_t>(pos - 1); }

}  // namespace

void TTextStream::Init() {
  Mode = 0;
  BufSize = DefaultBufSize;
  Fresh = true;
  FileName.clear();
  FileLen = 0;
  ReadCount = 0;
  FarMargin = 0;
  CloseWindow();
}

bool TTextStream::Open(const std::string& Name, std::uint8_t OpenMode) {
  Done();  // opened at most once; a second Open must not leak the first
  CloseWindow();
  FileName = Name;
  Mode = OpenMode == 1 ? 1 : 2;
  if (Name.empty()) {
    OpenResult = ENOENT;
  } else if (Mode == 1) {
    Handle = Files->OpenExisting(Name, OpenResult);
  } else {
    Handle = Files->Create(Name, OpenResult);
  }
  if (OpenResult != 0 || !Handle) {
    Handle.reset();
    Mode = 0;
    return false;
  }

  if (BufSize == 0) BufSize = 1;  // a buffer must hold at least the byte being moved
  // Zero-filled without being cleared: a small file's run touches one or two of its pages.
  BufferBytes = BufSize;
  Buffer = platform::AllocateZeroed(BufferBytes);
  if (Buffer == nullptr) platform::FatalIoError(FileName, ENOMEM);
  BufFill = 1;
  BufPos = 2;  // past BufFill: the first ReadChar reads a block
  Fresh = true;
  const std::int64_t length = Handle->FileSize();
  FileLen = static_cast<std::int32_t>(
      std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
  ReadCount = 0;
  return true;
}

std::unique_ptr<platform::TMappedText> TTextStream::MapWhole(std::size_t Reserve) {
  if (Mode != 1 || ReadCount != 0 || FileLen <= 0) return nullptr;
  auto Text = Handle->MapWhole(static_cast<std::size_t>(FileLen), Reserve);
  if (Text) ReadCount = FileLen;
  return Text;
}

std::uint8_t TTextStream::ReadChar() {
  if (Mode != 1) return 0;
  ++ReadCount;
  if (Before(BufPos) >= BufFill) {
    BufFill = static_cast<std::uint16_t>(Handle->ReadBlock(Buffer, BufSize));
    BufPos = 1;
    if (BufFill == 0) return 0;  // read past the end: callers test Eof first
  }
  return Buffer[Before(BufPos++)];
}

std::int32_t TTextStream::Buffered(const std::uint8_t*& Bytes) const {
  if (Mode != 1 || Before(BufPos) >= BufFill) return 0;
  const std::int64_t inBuffer = BufFill - static_cast<std::int64_t>(Before(BufPos));
  const std::int64_t inFile = static_cast<std::int64_t>(FileLen) - ReadCount;
  Bytes = Buffer + Before(BufPos);
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(inBuffer, inFile)));
}

void TTextStream::Skip(std::int32_t Count) {
  BufPos = static_cast<std::uint16_t>(BufPos + Count);
  ReadCount += Count;
}

void TTextStream::WriteChar(char Ch) {
  if (Mode != 2) return;
  SyncPos();
  // A full buffer goes out only when the next byte arrives, never earlier.
  if (Fresh || Before(BufPos) >= BufSize) {
    if (!Fresh) Handle->WriteBlock(Buffer, BufSize);
    BufPos = 1;
    Fresh = false;
  }
  Buffer[Before(BufPos++)] = static_cast<std::uint8_t>(Ch);
  PlaceWindow();
}

void TTextStream::WriteStrSlow(std::string_view S) {
  if (Mode != 2) return;
  SyncPos();
  // The same transfers as one WriteChar per byte, copied a span at a time.
  while (!S.empty()) {
    std::size_t used = Before(BufPos);
    if (Fresh || used >= BufSize) {
      if (!Fresh) Handle->WriteBlock(Buffer, BufSize);
      BufPos = 1;
      Fresh = false;
      used = 0;
    }
    const std::size_t span = std::min<std::size_t>(BufSize - used, S.size());
    std::memcpy(Buffer + used, S.data(), span);
    BufPos = static_cast<std::uint16_t>(used + span + 1);
    S.remove_prefix(span);
  }
  if (!Fresh) PlaceWindow();
}

char TTextStream::Behind(std::size_t N) const {
  // A fresh buffer is zero-filled: before the first block went out its tail is zeros.
  if (Mode != 2 || Fresh || N == 0 || N > BufSize) return '\0';
  const std::size_t used = Before(Position());
  return static_cast<char>(N <= used ? Buffer[used - N] : Buffer[BufSize - (N - used)]);
}

void TTextStream::WriteLine(std::string_view S) {
  WriteStr(S);
  WriteStr("\r\n");
}

void TTextStream::Flush() {
  SyncPos();
  if (Mode == 2 && !Fresh) Handle->WriteBlock(Buffer, Before(BufPos));
}

void TTextStream::Done() {
  if (Mode == 0) return;
  if (Mode == 2) Flush();
  Mode = 0;
  CloseWindow();
  Handle->Close();
  Handle.reset();
  platform::FreeZeroed(Buffer, BufferBytes);
  Buffer = nullptr;
}

void TTextStream::Abandon() {
  if (Mode == 0) return;
  Mode = 0;
  CloseWindow();
  Handle.reset();
  platform::FreeZeroed(Buffer, BufferBytes);
  Buffer = nullptr;
}
