// The files of the shared corpus by extension, and a file's bytes, for the tests that run over it.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Every file under the corpus whose extension is one of Extensions (".pas", any
// case), in path order; none when the corpus is absent.
inline std::vector<std::filesystem::path> CorpusFilesEndingIn(std::initializer_list<std::string_view> Extensions) {
  std::vector<std::filesystem::path> Files;
  std::error_code Ec;
  if (!std::filesystem::is_directory(VELMORA_CORPUS, Ec)) return Files;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(VELMORA_CORPUS, Ec)) {
    std::string Ext = Entry.path().extension().string();
    for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Entry.is_regular_file() && std::find(Extensions.begin(), Extensions.end(), Ext) != Extensions.end()) {
      Files.push_back(Entry.path());
    }
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

inline std::string FileBytes(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}
