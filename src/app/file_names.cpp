// Typed names on a case-sensitive file system: finding the file meant, same-file detection.
#include "app/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace file_names {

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

// Whether a folder entry is a folder, links followed (as directory_entry::is_directory
// tells it): the listing's type when it gives one, otherwise the file's own.
bool IsFolder(const std::string& Folder, const dirent& Entry) {
  if (Entry.d_type == DT_DIR) return true;
  if (Entry.d_type != DT_LNK && Entry.d_type != DT_UNKNOWN) return false;
  struct stat St {};
  return ::stat(Join(Folder, Entry.d_name).c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The entries of Folder (but "." and "..") whose names match Name without regard to
// case, folders left out when FilesOnly, in the order the folder lists them; the
// listing stops at Enough of them. An entry of another length is passed over without
// comparing; nothing is allocated but for a match.
std::vector<std::string> Matches(const std::string& Folder, std::string_view Name, bool FilesOnly, std::size_t Enough) {
  std::vector<std::string> Found;
  DIR* Dir = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) return Found;
  while (const dirent* Entry = ::readdir(Dir)) {
    const std::string_view Entered(Entry->d_name);
    if (!SameLetters(Entered, Name) || Entered == "." || Entered == "..") continue;
    if (FilesOnly && IsFolder(Folder, *Entry)) continue;
    Found.emplace_back(Entered);
    if (Found.size() == Enough) break;
  }
  ::closedir(Dir);
  return Found;
}

// The one entry of Folder whose name matches Name without regard to case; empty when
// there is none, or more than one and so no telling which was meant (then told in
// Ambiguity, when given: only then are all the matches needed).
std::string UniqueMatch(const std::string& Folder, std::string_view Name, bool FilesOnly, std::string* Ambiguity) {
  std::vector<std::string> Found = Matches(Folder, Name, FilesOnly, Ambiguity != nullptr ? SIZE_MAX : 2);
  if (Found.size() == 1) return Found[0];
  if (Found.size() > 1 && Ambiguity != nullptr) {
    for (std::string& Entry : Found) Entry = Join(Folder, Entry);
    *Ambiguity = AmbiguityText(std::move(Found));
  }
  return {};
}

}  // namespace

// lstat itself: what filesystem::exists(symlink_status) tells, without making a path.
bool Exists(const std::string& Path) {
  struct stat St {};
  return ::lstat(Path.c_str(), &St) == 0;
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

// What filesystem::equivalent tells without an error, from two stat calls and no path
// objects: it reports devices, pipes and sockets as unsupported, hence no same file.
bool SameFile(const std::string& A, const std::string& B) {
  struct stat StA {}, StB {};
  if (::stat(A.c_str(), &StA) != 0 || ::stat(B.c_str(), &StB) != 0) return false;
  if (!S_ISREG(StA.st_mode) && !S_ISDIR(StA.st_mode)) return false;
  return StA.st_dev == StB.st_dev && StA.st_ino == StB.st_ino;
}

}  // namespace file_names
