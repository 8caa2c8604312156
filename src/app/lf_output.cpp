// Line ends of the output: --lf on the classic run's file, and the quiet modes' line ends and final line end.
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

bool EndsLinesWithLf(std::string_view Input) {
  const std::size_t Lf = Input.find('\n');
  return Lf != std::string_view::npos && (Lf == 0 || Input[Lf - 1] != '\r');
}

std::string FinishLines(std::string_view Text, bool Lf) {
  // The line ends at the end go; one is put back below.
  std::size_t End = Text.size();
  while (End > 0 && Text[End - 1] == '\n') {
    --End;
    if (End > 0 && Text[End - 1] == '\r') --End;
  }
  if (Text.empty()) return {};
  const std::string_view LineEnd = Lf ? "\n" : "\r\n";
  std::string Out;
  Out.reserve(End + End / 16 + 2);
  std::size_t From = 0;
  for (std::size_t At; (At = Text.find('\n', From)) < End; From = At + 1) {
    const std::size_t LineStop = At > From && Text[At - 1] == '\r' ? At - 1 : At;
    Out.append(Text, From, LineStop - From);
    Out += LineEnd;
  }
  Out.append(Text, From, End - From);
  Out += LineEnd;
  return Out;
}

std::unique_ptr<platform::FileHandle> TLfVolume::Create(const std::string& Name, int& Result) {
  std::unique_ptr<platform::FileHandle> File = Inner.Create(Name, Result);
  if (!File) return File;
  return std::make_unique<TLfFile>(std::move(File));
}
