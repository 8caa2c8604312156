// Typed names on a case-sensitive file system: finding the file meant, same-file detection.
#include "app/file_names.h"

#include <filesystem>
#include <algorithm>
#include <vector>

namespace file_names {

namespace fs = std::filesystem;

namespace {

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

std::string Join(const std::string& Folder, std::string_view Name) {
  if (Folder.empty()) return std::string(Name);
  if (Folder.back() == '/') return Folder + std::string(Name);
  return Folder + "/" + std::string(Name);
}

// "matches both A and B without regard to case", or with more names "matches A, B and C ...".
std::string AmbiguityText(std::vector<std::string> Paths) {
  std::sort(Paths.begin(), Paths.end());
  std::string Text = Paths.size() == 2 ? "matches both " : "matches ";
  for (std::size_t I = 0; I < Paths.size(); ++I) {
    if (I > 0) Text += I + 1 == Paths.size() ? " and " : ", ";
    Text += Paths[I];
  }
  return Text + " without regard to case";
}

// The one entry of Folder whose name matches Name without regard to case; empty when
// there is none, or more than one and so no telling which was meant (then told in
// Ambiguity, when given).
std::string UniqueMatch(const std::string& Folder, std::string_view Name, bool FilesOnly, std::string* Ambiguity) {
  std::error_code Ec;
  fs::directory_iterator It(Folder.empty() ? std::string(".") : Folder, Ec);
  std::vector<std::string> Found;
  for (; !Ec && It != fs::directory_iterator(); It.increment(Ec)) {
    std::string Entry = It->path().filename().string();
    if (!SameLetters(Entry, Name)) continue;
    std::error_code TypeEc;
    if (FilesOnly && It->is_directory(TypeEc)) continue;
    Found.push_back(std::move(Entry));
  }
  if (Found.size() == 1) return Found[0];
  if (Found.size() > 1 && Ambiguity != nullptr) {
    for (std::string& Entry : Found) Entry = Join(Folder, Entry);
    *Ambiguity = AmbiguityText(std::move(Found));
  }
  return {};
}

}  // namespace

bool Exists(const std::string& Path) {
  std::error_code Ec;
  return fs::exists(fs::symlink_status(Path, Ec));
}

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

std::string FindInput(const std::string& Typed, std::string* Ambiguity) {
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
      std::string Match = UniqueMatch(Path, Part, false, Ambiguity);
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

std::string FindOutput(const std::string& Typed, std::string* Ambiguity) {
  if (Typed.empty() || Exists(Typed)) return Typed;
  std::size_t Slash = Typed.rfind('/');
  // The folder must exist for the file to be created: it is found like an input's.
  std::string Folder = Slash == std::string::npos ? std::string() : FindInput(Typed.substr(0, Slash + 1), Ambiguity);
  std::string_view Name = std::string_view(Typed).substr(Slash == std::string::npos ? 0 : Slash + 1);
  if (Name.empty()) return Typed;
  // Several files that match leave the name as typed: a new file is no failure.
  std::string Match = UniqueMatch(Folder, Name, true, nullptr);
  return Folder + (Match.empty() ? std::string(Name) : Match);
}

bool SameFile(const std::string& A, const std::string& B) {
  std::error_code Ec;
  return fs::equivalent(A, B, Ec) && !Ec;
}

}  // namespace file_names
