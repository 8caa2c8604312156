// Line ends of the output: --lf on the classic run's file, and the quiet modes' line ends and final line end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

// Appends In to Out with each CR LF turned into LF. A CR at the end of In is held
// (HeldCr set) until the next call shows whether an LF follows it.
void AppendWithLf(std::string& Out, std::string_view In, bool& HeldCr);

// Text with each CR LF pair turned into LF; lone CR and LF bytes stay as they are.
std::string CrLfToLf(std::string_view Text);

// The line end of Input's first line: LF alone when that line ends in an LF without a
// CR before it; CR LF otherwise (also for a text without any).
bool EndsLinesWithLf(std::string_view Input);

// The quiet modes' text: every line end of Text (CR LF or a lone LF) written as LF
// when Lf is set, else as CR LF; lone CR bytes stay. The line ends at the very end
// become exactly one, and a text without one gets it; an empty text stays empty.
std::string FinishLines(std::string_view Text, bool Lf);

// The files of Inner, except that a created file gets LF where CR LF is written.
class TLfVolume : public platform::Volume {
 public:
  explicit TLfVolume(platform::Volume& Files) : Inner(Files) {}
  std::unique_ptr<platform::FileHandle> OpenExisting(const std::string& Name, int& Result) override {
    return Inner.OpenExisting(Name, Result);
  }
  std::unique_ptr<platform::FileHandle> Create(const std::string& Name, int& Result) override;

 private:
  platform::Volume& Inner;
};
