// The settings file ".velmfmt": found in a file's folder or the nearest one above, read into options.
#include "app/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cstdio>

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v'; }

// A file, or a link to one: a folder of that name is not a settings file.
bool IsSettingsFile(const std::string& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

int ReadWhole(const std::string& Path, std::string& Text) {
  std::FILE* In = std::fopen(Path.c_str(), "rb");
  if (In == nullptr) return errno;
  char Buffer[4096];
  for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, In)) > 0;) Text.append(Buffer, Got);
  const int Failure = std::ferror(In) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(In);
  return Failure;
}

}  // namespace

std::string FindSettingsFile(const std::string& Folder) {
  std::string Dir = Folder;
  while (!Dir.empty() && Dir != "/" && Dir.back() == '/') Dir.pop_back();
  std::string Candidate;  // one buffer for every level: this runs at every start
  for (;;) {
    Candidate.assign(Dir);
    if (Dir != "/") Candidate += '/';
    Candidate += SettingsFileName;
    if (IsSettingsFile(Candidate)) return Candidate;
    if (Dir.empty() || Dir == "/") return {};
    const std::size_t Slash = Dir.rfind('/');
    if (Slash == std::string::npos) return {};
    Dir.resize(Slash == 0 ? 1 : Slash);  // the parent; "/" for a folder at the root
  }
}

std::vector<TSettingsWord> SettingsWords(std::string_view Text) {
  std::vector<TSettingsWord> Words;
  int Line = 1;
  for (std::size_t I = 0; I < Text.size();) {
    const char C = Text[I];
    if (C == '\n') {
      ++Line;
      ++I;
    } else if (IsBlank(C)) {
      ++I;
    } else if (C == '#') {
      // A "#" where a word would begin starts a comment to the end of the line.
      while (I < Text.size() && Text[I] != '\n') ++I;
    } else {
      const std::size_t Start = I;
      while (I < Text.size() && !IsBlank(Text[I])) ++I;
      Words.push_back({std::string(Text.substr(Start, I - Start)), Line});
    }
  }
  return Words;
}

bool ApplySettingsFile(const std::string& Path, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long,
                       std::string& Message) {
  std::string Text;
  if (const int Failure = ReadWhole(Path, Text)) {
    Message = "velmfmt: " + Path + ": " + std::strerror(Failure);
    return false;
  }
  for (const TSettingsWord& Word : SettingsWords(Text)) {
    bool HelpAsked = false;
    const std::string Refusal = ApplyOptionWord(Word.Text, Formatter, Front, Long, true, HelpAsked);
    if (Refusal.empty()) continue;
    Message = "velmfmt: " + Path + ":" + std::to_string(Word.Line) + ": " + Word.Text + ": " + Refusal;
    return false;
  }
  return true;
}
