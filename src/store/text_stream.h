// TTextStream: one buffered byte stream over one file, reading or writing.
#pragma once

#include <cstdint>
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
  bool Eof() const { return Mode == 1 && ReadCount == FileLen; }
  void WriteChar(char Ch);
  void WriteStr(std::string_view S);
  void WriteLine(std::string_view S);
  void Flush();
  // Writes out, closes and frees; does nothing on a closed stream.
  void Done();

  std::uint8_t* Buffer = nullptr;
  std::uint16_t BufPos = 0;
  std::uint16_t BufFill = 0;
  std::uint16_t BufSize = DefaultBufSize;
  bool Fresh = true;
  std::uint8_t Mode = 0;
  std::unique_ptr<platform::FileHandle> Handle;
  std::string FileName;
  std::int32_t FileLen = 0;
  std::int32_t ReadCount = 0;

  // Where Open looks the name up; the disk unless a test or benchmark says otherwise.
  platform::Volume* Files = &platform::DiskVolume();
  // The platform's result code of the last Open (0 on success).
  int OpenResult = 0;
};
