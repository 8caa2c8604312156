// tools/need_packages.sh: what velmora.sh and test.sh install on a machine that lacks the build tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

// A folder of links to every command of the system but those named, to stand for a
// machine without them (nothing is removed).
void CommandsWithout(const fs::path& Bin, const std::vector<std::string>& Without) {
  fs::create_directories(Bin);
  for (const char* Dir : {"/usr/bin", "/bin"}) {
    std::error_code Ec;
    for (const auto& E : fs::directory_iterator(Dir, Ec)) {
      const std::string Name = E.path().filename();
      if (std::find(Without.begin(), Without.end(), Name) != Without.end() || fs::exists(fs::symlink_status(Bin / Name)))
        continue;
      fs::create_symlink(E.path(), Bin / Name);
    }
  }
}

struct Install {
  std::string Err;       // what the script told
  std::string Requests;  // the calls of the stand-in for apt-get
};

// Runs the README's first install command, «tools/need_packages.sh build», with Bin as
// the whole path and a stand-in for apt-get that only records its arguments.
Install InstallBuildPackages(const ScratchFolder& Folder, const fs::path& Bin) {
  Folder.Put("apt-get", "#!/bin/bash\necho \"$*\" >> '" + (Folder / "requests") + "'\n");
  fs::permissions(Folder / "apt-get", fs::perms::owner_all);
  const std::string Script = "'" + std::string(VELMORA_SOURCE_DIR) + "/tools/need_packages.sh' build";
  ProgramRun Run = [&] {
    int Err[2];
    if (::pipe(Err) != 0) throw std::runtime_error("pipe");
    pid_t Child = ::fork();
    if (Child == 0) {
      ::dup2(Err[1], 2);
      ::close(Err[0]);
      ::close(Err[1]);
      ::setenv("PATH", Bin.c_str(), 1);
      ::setenv("VELMORA_APT_GET", (Folder / "apt-get").c_str(), 1);
      ::execl("/bin/bash", "bash", "-c", Script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(Err[1]);
    return ReadUntilExit(Child, Err[0]);  // standard error, here
  }();
  EXPECT_EQ(Run.Status, 0) << Run.Out;
  return {Run.Out, Folder.Get("requests")};
}

TEST(NeedPackages, AMachineWithoutCmakeAndNinjaGetsThem) {
  ScratchFolder Folder;
  CommandsWithout(Folder / "bin", {"cmake", "ninja"});
  if (!fs::exists(Folder / "bin/g++")) GTEST_SKIP() << "no g++ on this machine";
  const Install I = InstallBuildPackages(Folder, Folder / "bin");
  EXPECT_EQ(I.Err, "Installing: cmake ninja-build\n");
  EXPECT_EQ(I.Requests, "update -qq\ninstall -y -qq cmake ninja-build\n");
}

TEST(NeedPackages, AMachineWithTheToolsInstallsNothing) {
  ScratchFolder Folder;
  CommandsWithout(Folder / "bin", {});
  for (const char* Tool : {"cmake", "ninja", "g++"})
    if (!fs::exists(fs::path(Folder / "bin") / Tool)) GTEST_SKIP() << "no " << Tool << " on this machine";
  const Install I = InstallBuildPackages(Folder, Folder / "bin");
  EXPECT_EQ(I.Err, "");
  EXPECT_EQ(I.Requests, "");
}

TEST(NeedPackages, TheReadmesInstallInstallsWhatTheBuildNeedsFirst) {
  std::ifstream In(std::string(VELMORA_SOURCE_DIR) + "/README.md");
  std::stringstream Text;
  Text << In.rdbuf();
  const std::size_t Packages = Text.str().find("tools/need_packages.sh build");
  const std::size_t Build = Text.str().find("cmake -S . -B build -G Ninja && cmake --build build && cmake --install build");
  ASSERT_NE(Packages, std::string::npos);
  ASSERT_NE(Build, std::string::npos);
  EXPECT_LT(Packages, Build);
}

TEST(NeedPackages, VelmoraAndTestScriptsShareTheList) {
  for (const char* Script : {"velmora.sh", "test.sh"}) {
    SCOPED_TRACE(Script);
    std::ifstream In(std::string(VELMORA_SOURCE_DIR) + "/" + Script);
    std::stringstream Text;
    Text << In.rdbuf();
    EXPECT_NE(Text.str().find("tools/need_packages.sh"), std::string::npos);
    EXPECT_NE(Text.str().find("velmora_install_missing \"${velmora_build_packages[@]}\""), std::string::npos);
    // No package named outside the one list.
    EXPECT_EQ(Text.str().find("ninja-build"), std::string::npos);
  }
}

}  // namespace
