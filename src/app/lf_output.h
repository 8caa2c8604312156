// --lf: the formatted text's CR LF pairs written as LF, on a string or on every file a volume creates.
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
