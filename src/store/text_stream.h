// TTextStream: one buffered byte stream over one file, reading or writing.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

class TTextStream {
 public:
  static constexpr std::uint16_t DefaultBufSize = 4096;

  TTextStream() { Init(); }
  ~TTextStream() { Done(); }
  TTextStream(const TTextStream&) = delete;
  TTextStream& operator=(const TTextStream&) = delete;

  void Init();
  // Before Open only; Open takes a size of 0 as 1.
  void SetBufSize(std::uint16_t Size) { BufSize = Size; }
  // Mode 1 reads an existing file (asking for read and write access); any other
  // mode creates or truncates. Names are used whole, whatever their length.
  bool Open(const std::string& Name, std::uint8_t OpenMode);
  std::uint8_t ReadChar();
  // The bytes the next ReadChar calls would deliver without a block read (0 when the
  // buffer is used up); Skip(n) then takes n of them, as n ReadChar calls would.
  std::int32_t Buffered(const std::uint8_t*& Bytes) const;
  void Skip(std::int32_t Count);
  // Before the first read: the whole file in place, followed by zero bytes to Reserve
  // in all, instead of block by block (see platform::TMappedText); the stream then
  // stands at its end. nullptr when the file cannot be had so.
  std::unique_ptr<platform::TMappedText> MapWhole(std::size_t Reserve);
  bool Eof() const { return Mode == 1 && ReadCount == FileLen; }
  void WriteChar(char Ch);
  void WriteStr(std::string_view S) {
    // Most texts fit in the open buffer: one copy, no block transfer.
    if (!S.empty() && S.size() <= Room()) {
      std::memcpy(WriteNext, S.data(), S.size());
      Commit(S.size());
      return;
    }
    WriteStrSlow(S);
  }
  void WriteLine(std::string_view S);
  // Where the next Count bytes go when they fit in the open buffer without a block
  // transfer, else nullptr; Commit(Count) then counts them as written.
  std::uint8_t* Reserve(std::size_t Count) const { return Count <= Room() ? WriteNext : nullptr; }
  void Commit(std::size_t Count) { WriteNext += Count; }
  // The bytes Reserve can hand out at once.
  std::size_t Room() const { return static_cast<std::size_t>(WriteLimit - WriteNext); }
  void Flush();
  // Writes out, closes and frees; does nothing on a closed stream.
  void Done();
  // Closes and frees without writing what the buffer holds: for a run broken off by an
  // exception, whose file may be gone and whose bytes are not wanted.
  void Abandon();

  std::uint8_t* Buffer = nullptr;
  std::size_t BufferBytes = 0;  // the size Buffer was taken with, to give it back
  // 1-based; while the write window is open WriteNext is the position and BufPos is
  // brought up to it only when a block transfer needs it (SyncPos): a short write
  // moves one pointer.
  std::uint16_t BufPos = 0;
  std::uint16_t Position() const {
    return WriteNext != nullptr ? static_cast<std::uint16_t>(WriteNext - Buffer + 1) : BufPos;
  }
  void SyncPos() { BufPos = Position(); }
  std::uint16_t BufFill = 0;
  std::uint16_t BufSize = DefaultBufSize;
  bool Fresh = true;
  std::uint8_t Mode = 0;
  std::unique_ptr<platform::FileHandle> Handle;
  std::string FileName;
  std::int32_t FileLen = 0;
  std::int32_t ReadCount = 0;

  void WriteStrSlow(std::string_view S);

  // The free part of the open buffer, [WriteNext, WriteLimit), kept beside BufPos so
  // that a short write is one comparison: both null while nothing may be placed
  // directly (not writing, or before the first byte, which goes the usual way).
  std::uint8_t* WriteNext = nullptr;
  std::uint8_t* WriteLimit = nullptr;
  // For a writer that places up to FarMargin bytes at a time (0: none does): while
  // the window is open and holds that many, the places before FarLimit are those with
  // room for them, so the writer's test is one comparison. Null otherwise.
  std::size_t FarMargin = 0;
  std::uint8_t* FarLimit = nullptr;
  bool HasFarRoom() const {
    return reinterpret_cast<std::uintptr_t>(WriteNext) < reinterpret_cast<std::uintptr_t>(FarLimit);
  }
  void PlaceWindow() {
    WriteNext = Buffer + static_cast<std::uint16_t>(BufPos - 1);
    WriteLimit = Buffer + BufSize;
    FarLimit = FarMargin != 0 && FarMargin <= BufSize ? WriteLimit - FarMargin + 1 : nullptr;
  }
  void CloseWindow() { WriteNext = WriteLimit = FarLimit = nullptr; }
  // A new FarMargin, in force at once.
  void SetFarMargin(std::size_t Margin) {
    FarMargin = Margin;
    FarLimit = WriteLimit != nullptr && Margin != 0 && Margin <= BufSize ? WriteLimit - Margin + 1 : nullptr;
  }
  // The byte N places before the write position (1: the last one written), for a look
  // back of a few bytes; 0 when there is none. Past the start of the buffer it is the
  // tail of the block written out before (a block goes out only when the next byte
  // arrives, which then starts the buffer again).
  char Behind(std::size_t N) const;

  // Where Open looks the name up; the disk unless a test or benchmark says otherwise.
  platform::Volume* Files = &platform::DiskVolume();
  // The platform's result code of the last Open (0 on success).
  int OpenResult = 0;
};
