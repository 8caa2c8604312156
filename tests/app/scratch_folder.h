// A fresh folder under the system's temporary folder, removed with everything in it at the end of a test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Root = Pattern;
  }
  ~ScratchFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(Root, Ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string operator/(const std::string& Name) const { return (Root / Name).string(); }
  const std::filesystem::path& Path() const { return Root; }

  void Put(const std::string& Name, const std::string& Bytes) const {
    std::filesystem::create_directories((Root / Name).parent_path());
    std::ofstream(Root / Name, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Name) const {
    std::ifstream In(Root / Name, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
  }
  bool Has(const std::string& Name) const {
    std::error_code Ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Root / Name, Ec));
  }
  // The names in the folder itself, sorted, one per line.
  std::string Listing() const {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Root)) Names.push_back(Entry.path().filename());
    std::sort(Names.begin(), Names.end());
    std::string S;
    for (const auto& N : Names) S += N + "\n";
    return S;
  }

 private:
  std::filesystem::path Root;
};
