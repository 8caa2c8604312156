// Typed names on a case-sensitive file system: finding the file meant, same-file detection.
#pragma once

#include <string>
#include <string_view>

namespace file_names {

// ASCII letters compared without regard to case; other bytes must be equal.
bool SameLetters(std::string_view A, std::string_view B);

// Exists as spelled; a link counts even when it leads nowhere.
bool Exists(const std::string& Path);

// The path to open for a typed input path: the path itself when it exists; otherwise
// every component that does not exist as spelled is replaced by the one entry of its
// folder that matches it without regard to case (kept as typed when there is none or
// more than one). Several matches are told in Ambiguity ("matches both A and B ...").
std::string FindInput(const std::string& Typed, std::string* Ambiguity = nullptr);

// The path to create for a typed output path: when no file is spelled so, an existing
// file whose name matches the last component without regard to case (the only one)
// is replaced; otherwise the file is created as typed. A folder that does not exist
// as typed is found like the folders of an input path (Ambiguity as there).
std::string FindOutput(const std::string& Typed, std::string* Ambiguity = nullptr);

// Both paths name one existing file (same device and inode; links followed).
bool SameFile(const std::string& A, const std::string& B);

}  // namespace file_names
