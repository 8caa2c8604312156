// --lf: the formatted text's CR LF pairs written as LF, on a string or on every file a volume creates.
#include "app/lf_output.h"

namespace {

class TLfFile : public platform::FileHandle {
 public:
  explicit TLfFile(std::unique_ptr<platform::FileHandle> File) : Inner(std::move(File)) {}

  std::size_t ReadBlock(void* Buffer, std::size_t N) override { return Inner->ReadBlock(Buffer, N); }
  void WriteBlock(const void* Buffer, std::size_t N) override {
    Converted.clear();
    AppendWithLf(Converted, std::string_view(static_cast<const char*>(Buffer), N), HeldCr);
    if (!Converted.empty()) Inner->WriteBlock(Converted.data(), Converted.size());
  }
  std::int64_t FileSize() override { return Inner->FileSize() + (HeldCr ? 1 : 0); }
  void Close() override {
    if (HeldCr) Inner->WriteBlock("\r", 1);  // the text ended in a lone CR
    HeldCr = false;
    Inner->Close();
  }

 private:
  std::unique_ptr<platform::FileHandle> Inner;
  std::string Converted;
  bool HeldCr = false;
};

}  // namespace

void AppendWithLf(std::string& Out, std::string_view In, bool& HeldCr) {
  Out.reserve(Out.size() + In.size() + 1);
  for (const char C : In) {
    if (HeldCr && C != '\n') Out += '\r';
    HeldCr = C == '\r';
    if (!HeldCr) Out += C;
  }
}

std::string CrLfToLf(std::string_view Text) {
  std::string Out;
  bool HeldCr = false;
  AppendWithLf(Out, Text, HeldCr);
  if (HeldCr) Out += '\r';
  return Out;
}

std::unique_ptr<platform::FileHandle> TLfVolume::Create(const std::string& Name, int& Result) {
  std::unique_ptr<platform::FileHandle> File = Inner.Create(Name, Result);
  if (!File) return File;
  return std::make_unique<TLfFile>(std::move(File));
}
