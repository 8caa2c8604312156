// Typed names on a case-sensitive file system: finding the file meant, same-file detection, replacing the input.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace file_names {

// ASCII letters compared without regard to case; other bytes must be equal.
bool SameLetters(std::string_view A, std::string_view B);

// The path to open for a typed input path: the path itself when it exists; otherwise
// every component that does not exist as spelled is replaced by the one entry of its
// folder that matches it without regard to case (kept as typed when there is none or
// more than one).
std::string FindInput(const std::string& Typed);

// The path to create for a typed output path: when no file is spelled so, an existing
// file whose name matches the last component without regard to case (the only one)
// is replaced; otherwise the file is created as typed. A folder that does not exist
// as typed is found like the folders of an input path.
std::string FindOutput(const std::string& Typed);

// Both paths name one existing file (same device and inode; links followed).
bool SameFile(const std::string& A, const std::string& B);

// Writing the formatted text over its own input: the text goes to a new file beside
// the input, which replaces the input only after a run without error, so that a
// failed run leaves the input as it was.
class TReplacement {
 public:
  explicit TReplacement(const std::string& Input);
  ~TReplacement();
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  // The new file to write to.
  const std::string& TemporaryPath() const { return Temporary; }
  // The input's own file: a link is replaced at its target, not turned into a file.
  const std::string& InputPath() const { return Input; }

  // After a run without error the new file takes the input's place (and its
  // permissions); after any other run it is removed. False when the new file could
  // not take the input's place; `Failure` then tells why.
  bool Finish(bool RunSucceeded, std::error_code& Failure);

 private:
  std::string Input;
  std::string Temporary;
  bool Finished = false;
};

}  // namespace file_names
