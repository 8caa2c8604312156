// Typed names on a case-sensitive file system: finding the file meant, same-file detection, replacing the input.
#include "app/file_names.h"

#include <filesystem>
#include <random>

namespace file_names {

namespace fs = std::filesystem;

namespace {

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Exists as spelled; a link counts even when it leads nowhere.
bool Exists(const std::string& Path) {
  std::error_code Ec;
  return fs::exists(fs::symlink_status(Path, Ec));
}

std::string Join(const std::string& Folder, std::string_view Name) {
  if (Folder.empty()) return std::string(Name);
  if (Folder.back() == '/') return Folder + std::string(Name);
  return Folder + "/" + std::string(Name);
}

// The one entry of Folder whose name matches Name without regard to case; empty when
// there is none, or more than one and so no telling which was meant.
std::string UniqueMatch(const std::string& Folder, std::string_view Name, bool FilesOnly) {
  std::error_code Ec;
  fs::directory_iterator It(Folder.empty() ? std::string(".") : Folder, Ec);
  std::string Found;
  int Count = 0;
  for (; !Ec && It != fs::directory_iterator(); It.increment(Ec)) {
    std::string Entry = It->path().filename().string();
    if (!SameLetters(Entry, Name)) continue;
    std::error_code TypeEc;
    if (FilesOnly && It->is_directory(TypeEc)) continue;
    if (++Count > 1) return {};
    Found = std::move(Entry);
  }
  return Found;
}

}  // namespace

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

std::string FindInput(const std::string& Typed) {
  if (Typed.empty() || Exists(Typed)) return Typed;
  std::string Path;
  std::size_t At = 0;
  if (Typed[0] == '/') {
    Path = "/";
    At = Typed.find_first_not_of('/');
  }
  bool Lost = false;  // a component was not found: nothing below it can be
  while (At != std::string::npos && At < Typed.size()) {
    std::size_t End = Typed.find('/', At);
    std::string_view Part = std::string_view(Typed).substr(At, End == std::string::npos ? End : End - At);
    std::string Next = Join(Path, Part);
    if (!Lost && Part != "." && Part != ".." && !Exists(Next)) {
      std::string Match = UniqueMatch(Path, Part, false);
      if (Match.empty())
        Lost = true;
      else
        Next = Join(Path, Match);
    }
    Path = std::move(Next);
    At = End == std::string::npos ? End : Typed.find_first_not_of('/', End);
  }
  if (Typed.back() == '/' && !Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}

std::string FindOutput(const std::string& Typed) {
  if (Typed.empty() || Exists(Typed)) return Typed;
  std::size_t Slash = Typed.rfind('/');
  // The folder must exist for the file to be created: it is found like an input's.
  std::string Folder = Slash == std::string::npos ? std::string() : FindInput(Typed.substr(0, Slash + 1));
  std::string_view Name = std::string_view(Typed).substr(Slash == std::string::npos ? 0 : Slash + 1);
  if (Name.empty()) return Typed;
  std::string Match = UniqueMatch(Folder, Name, true);
  return Folder + (Match.empty() ? std::string(Name) : Match);
}

bool SameFile(const std::string& A, const std::string& B) {
  std::error_code Ec;
  return fs::equivalent(A, B, Ec) && !Ec;
}

TReplacement::TReplacement(const std::string& InputName) {
  std::error_code Ec;
  fs::path Real = fs::canonical(InputName, Ec);
  if (Ec) Real = InputName;
  Input = Real.string();
  const std::string Stem = (Real.parent_path() / ("." + Real.filename().string() + ".velmfmt-")).string();
  std::random_device Seed;
  std::mt19937 Random(Seed());
  constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  do {
    Temporary = Stem;
    for (int I = 0; I < 8; ++I) Temporary += Digits[Random() % (sizeof Digits - 1)];
  } while (Exists(Temporary));
}

TReplacement::~TReplacement() {
  if (Finished) return;
  std::error_code Ec;
  fs::remove(Temporary, Ec);
}

bool TReplacement::Finish(bool RunSucceeded, std::error_code& Failure) {
  Finished = true;
  std::error_code Ignored;
  if (!RunSucceeded) {
    fs::remove(Temporary, Ignored);
    return true;
  }
  fs::perms Mode = fs::status(Input, Ignored).permissions();
  if (!Ignored) fs::permissions(Temporary, Mode, Ignored);
  fs::rename(Temporary, Input, Failure);
  if (!Failure) return true;
  fs::remove(Temporary, Ignored);
  return false;
}

}  // namespace file_names
