// Replacing a file whole: old bytes kept until the end, mode and links, failures, temporaries removed, threads at once.
#include "platform/replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/scratch_folder.h"
#include "platform/same_content.h"
#include "support/file_modes.h"

namespace {

namespace fs = std::filesystem;


TEST(ReplaceFileContents, NewAndReplacedFilesGetTheirModes) {
  ScratchFolder Folder;
  ASSERT_EQ(platform::ReplaceFileContents(Folder / "new.pas", "new"), 0);
  EXPECT_EQ(Folder.Get("new.pas"), "new");
  EXPECT_EQ(file_modes::ModeOf(Folder / "new.pas"), 0666 & ~file_modes::CurrentUmask());

  Folder.Put("old.pas", "a much longer old text");
  ASSERT_EQ(::chmod((Folder / "old.pas").c_str(), 0640), 0);
  ASSERT_EQ(platform::ReplaceFileContents(Folder / "old.pas", "short"), 0);
  EXPECT_EQ(Folder.Get("old.pas"), "short");
  EXPECT_EQ(file_modes::ModeOf(Folder / "old.pas"), 0640u);
  EXPECT_EQ(Folder.Listing(), "new.pas\nold.pas\n");
}

TEST(ReplaceFileContents, LinksAreFollowedToTheirTargets) {
  ScratchFolder Folder;
  Folder.Put("real/target.pas", "old");
  fs::create_symlink("real/target.pas", Folder / "link.pas");
  fs::create_symlink("link.pas", Folder / "chain.pas");
  ASSERT_EQ(platform::ReplaceFileContents(Folder / "chain.pas", "new"), 0);
  EXPECT_EQ(Folder.Get("real/target.pas"), "new");
  EXPECT_TRUE(fs::is_symlink(Folder / "link.pas"));
  EXPECT_TRUE(fs::is_symlink(Folder / "chain.pas"));

  // A link that leads nowhere yet: its target is created, the link stays.
  fs::create_symlink("real/later.pas", Folder / "dangling.pas");
  ASSERT_EQ(platform::ReplaceFileContents(Folder / "dangling.pas", "made"), 0);
  EXPECT_EQ(Folder.Get("real/later.pas"), "made");
  EXPECT_TRUE(fs::is_symlink(Folder / "dangling.pas"));
  EXPECT_EQ(Folder.Listing(), "chain.pas\ndangling.pas\nlink.pas\nreal\n");

  fs::create_symlink("loop2", Folder / "loop1");
  fs::create_symlink("loop1", Folder / "loop2");
  EXPECT_EQ(platform::ReplaceFileContents(Folder / "loop1", "x"), ELOOP);
}

TEST(ReplaceFileContents, FailuresLeaveEverythingAsItWas) {
  ScratchFolder Folder;
  Folder.Put("sub/keep.pas", "keep");
  EXPECT_EQ(platform::ReplaceFileContents(Folder / "missing/out.pas", "x"), ENOENT);
  EXPECT_EQ(platform::ReplaceFileContents(Folder / "sub", "x"), EISDIR);
  EXPECT_EQ(platform::ReplaceFileContents(Folder / "sub/keep.pas/x", "x"), ENOTDIR);
  EXPECT_EQ(platform::ReplaceFileContents("", "x"), ENOENT);
  EXPECT_EQ(platform::ReplaceFileContents(std::string("a\0b", 3), "x"), EINVAL);
  EXPECT_EQ(Folder.Get("sub/keep.pas"), "keep");
  EXPECT_EQ(Folder.Listing(), "sub\n");
}

// Root passes permission bits, so permission cases run as user nobody in a child.
template <typename Check>
void AsOrdinaryUser(Check Body) {
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
          std::fputs("cannot become an ordinary user\n", stderr);
          std::_Exit(2);
        }
        std::_Exit(Body() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
}

TEST(ReplaceFileContentsDeathTest, AFileOrFolderThatRefusesWritingIsNotTouched) {
  ScratchFolder Folder;
  fs::permissions(Folder.Path(), fs::perms::all);
  Folder.Put("ro.pas", "old");
  fs::permissions(Folder / "ro.pas", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Folder.Put("closed/rw.pas", "old");
  fs::permissions(Folder / "closed/rw.pas", fs::perms::all);
  fs::permissions(Folder / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  AsOrdinaryUser([&] {
    return platform::ReplaceFileContents(Folder / "ro.pas", "new") == EACCES &&
           platform::ReplaceFileContents(Folder / "closed/rw.pas", "new") == EACCES;
  });
  EXPECT_EQ(Folder.Get("ro.pas"), "old");
  EXPECT_EQ(Folder.Get("closed/rw.pas"), "old");
  EXPECT_EQ(Folder.Listing(), "closed\nro.pas\n");
}

TEST(ReplaceFileContents, ADeviceIsWrittenAsItIs) {
  EXPECT_EQ(platform::ReplaceFileContents("/dev/null", "gone"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplaceFileContents, ManyThreadsAtOnce) {
  ScratchFolder Folder;
  std::vector<std::thread> Threads;
  std::vector<int> Results(32, -1);
  for (int I = 0; I < 32; ++I) {
    Folder.Put("f" + std::to_string(I), "old");
    Threads.emplace_back([&, I] {
      for (int Round = 0; Round < 20 && Results[I] <= 0; ++Round)
        Results[I] = platform::ReplaceFileContents(Folder / ("f" + std::to_string(I)), std::string(1000 + I, 'x'));
    });
  }
  for (auto& T : Threads) T.join();
  for (int I = 0; I < 32; ++I) {
    EXPECT_EQ(Results[I], 0);
    EXPECT_EQ(Folder.Get("f" + std::to_string(I)), std::string(1000 + I, 'x'));
  }
  EXPECT_EQ(Folder.Listing().size(), std::string("fNN\n").size() * 22 + std::string("fN\n").size() * 10);
}

// Unfinished replacements of several files: a fatal error or a removal by a signal
// handler takes every temporary and leaves the files themselves as they were.
TEST(ReplacementDeathTest, UnfinishedTemporariesGoAndTheFilesStay) {
  ScratchFolder Folder;
  Folder.Put("a.pas", "old a");
  Folder.Put("other", "not ours");
  EXPECT_EXIT(
      {
        platform::TReplacement A(Folder / "a.pas");
        platform::TReplacement B(Folder / "b.pas");
        if (A.Begin() != 0 || B.Begin() != 0) std::_Exit(3);
        if (::write(A.Descriptor(), "partial", 7) != 7) std::_Exit(4);
        platform::FatalIoError("a.pas", ENOSPC);
      },
      testing::ExitedWithCode(1), "^velmfmt: a.pas: No space left on device\n$");
  EXPECT_EXIT(
      {
        platform::TReplacement A(Folder / "a.pas");
        if (A.Begin() != 0) std::_Exit(3);
        platform::RemoveTemporaries();
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Folder.Get("a.pas"), "old a");
  EXPECT_EQ(Folder.Listing(), "a.pas\nother\n");
}

TEST(Replacement, AbandonedOrCommittedLeavesNoTemporary) {
  ScratchFolder Folder;
  Folder.Put("a.pas", "old");
  {
    platform::TReplacement A(Folder / "a.pas");
    ASSERT_EQ(A.Begin(), 0);
    EXPECT_EQ(Folder.Listing().find(".a.pas.velmfmt-"), 0u);
    ASSERT_EQ(::write(A.Descriptor(), "new", 3), 3);
  }
  EXPECT_EQ(Folder.Get("a.pas"), "old");
  EXPECT_EQ(Folder.Listing(), "a.pas\n");

  platform::TReplacement B(Folder / "a.pas");
  ASSERT_EQ(B.Begin(), 0);
  ASSERT_EQ(::write(B.Descriptor(), "new", 3), 3);
  EXPECT_EQ(Folder.Get("a.pas"), "old");
  EXPECT_EQ(B.Commit(), 0);
  EXPECT_EQ(Folder.Get("a.pas"), "new");
  EXPECT_EQ(Folder.Listing(), "a.pas\n");

  // A name as long as a name may be still has room for its temporary.
  const std::string Long(255, 'n');
  EXPECT_EQ(platform::ReplaceFileContents(Folder / Long, "long"), 0);
  EXPECT_EQ(Folder.Get(Long), "long");
}

// --- an output whose bytes come out as they were ---------------------------------

// What tells a file kept in place from one replaced: its inode and its time.
struct FileStamp {
  ino_t Inode = 0;
  std::int64_t Seconds = 0;
};
FileStamp StampOf(const std::string& Path) {
  struct stat St {};
  EXPECT_EQ(::stat(Path.c_str(), &St), 0) << Path;
  return {St.st_ino, static_cast<std::int64_t>(St.st_mtim.tv_sec)};
}

// The classic run's way: the volume's output handle, block by block, then Commit.
void WriteThroughVolume(const std::string& Path, const std::vector<std::string>& Blocks) {
  platform::ReplacingVolume Volume;
  int Result = -1;
  auto Handle = Volume.Create(Path, Result);
  ASSERT_EQ(Result, 0);
  for (const std::string& B : Blocks) Handle->WriteBlock(B.data(), B.size());
  Handle->Close();
  ASSERT_EQ(Volume.Output->Commit(), 0);
}

// An old time, so that a time made now shows.
void MakeOld(const std::string& Path) {
  const struct timespec Times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

TEST(KeepUnchanged, TheSameBytesKeepTheFileItselfAndMakeItsTimeNow) {
  ScratchFolder Folder;
  Folder.Put("a.vmf", "line one\r\nline two\r\n");
  ASSERT_EQ(::chmod((Folder / "a.vmf").c_str(), 0640), 0);
  MakeOld(Folder / "a.vmf");
  // A second name for the file: it goes on sharing the file only if the file stays.
  ASSERT_EQ(::link((Folder / "a.vmf").c_str(), (Folder / "b.vmf").c_str()), 0);
  const FileStamp Before = StampOf(Folder / "a.vmf");

  WriteThroughVolume(Folder / "a.vmf", {"line one\r\n", "line two\r\n"});
  const FileStamp After = StampOf(Folder / "a.vmf");
  EXPECT_EQ(After.Inode, Before.Inode);
  EXPECT_GT(After.Seconds, Before.Seconds);
  EXPECT_EQ(Folder.Get("a.vmf"), "line one\r\nline two\r\n");
  EXPECT_EQ(file_modes::ModeOf(Folder / "a.vmf"), 0640u);
  EXPECT_EQ(StampOf(Folder / "b.vmf").Inode, Before.Inode);
  EXPECT_EQ(Folder.Listing(), "a.vmf\nb.vmf\n");

  // Through a link, the same holds for the link's target.
  Folder.Put("real/t.vmf", "x");
  fs::create_symlink("real/t.vmf", Folder / "l.vmf");
  const FileStamp Target = StampOf(Folder / "real/t.vmf");
  WriteThroughVolume(Folder / "l.vmf", {"x"});
  EXPECT_EQ(StampOf(Folder / "real/t.vmf").Inode, Target.Inode);
  EXPECT_TRUE(fs::is_symlink(Folder / "l.vmf"));
}

struct ChangeCase {
  std::string Old;
  std::vector<std::string> Blocks;
};

class AnyDifference : public testing::TestWithParam<ChangeCase> {};

TEST_P(AnyDifference, ReplacesTheFileAsBefore) {
  const ChangeCase& C = GetParam();
  ScratchFolder Folder;
  Folder.Put("a.vmf", C.Old);
  ASSERT_EQ(::link((Folder / "a.vmf").c_str(), (Folder / "b.vmf").c_str()), 0);
  const FileStamp Before = StampOf(Folder / "a.vmf");
  std::string New;
  for (const std::string& B : C.Blocks) New += B;

  WriteThroughVolume(Folder / "a.vmf", C.Blocks);
  EXPECT_NE(StampOf(Folder / "a.vmf").Inode, Before.Inode);
  EXPECT_EQ(Folder.Get("a.vmf"), New);
  EXPECT_EQ(Folder.Get("b.vmf"), C.Old);  // the old file, now under its other name only
  EXPECT_EQ(Folder.Listing(), "a.vmf\nb.vmf\n");
}

// Ninety thousand bytes in blocks of the classic run's size, its last byte changed:
// the held bytes are copied back in several pieces.
ChangeCase LongChangedAtTheEnd() {
  std::string Old;
  for (int I = 0; Old.size() < 90000; ++I) Old += "line " + std::to_string(I) + "\r\n";
  std::string New = Old;
  New.back() = 'x';
  ChangeCase C{Old, {}};
  for (std::size_t At = 0; At < New.size(); At += 32767) C.Blocks.push_back(New.substr(At, 32767));
  return C;
}

INSTANTIATE_TEST_SUITE_P(KeepUnchanged, AnyDifference,
                         testing::Values(LongChangedAtTheEnd(),ChangeCase{"abc", {"abd"}},             // the last byte
                                         ChangeCase{"abc", {"xbc"}},             // the first byte
                                         ChangeCase{"abc", {"ab"}},              // shorter
                                         ChangeCase{"abc", {"ab", "c", "d"}},    // longer, after a match
                                         ChangeCase{"abcdef", {"abc", "deX"}},   // the second block
                                         ChangeCase{"", {"x"}},                  // an empty old file
                                         ChangeCase{"abc", {}}));                // nothing written

TEST(KeepUnchanged, OnlyTheClassicRunsOutputIsCompared) {
  // ReplaceFileContents writes without the check: an empty old file must still take
  // the new bytes (a check fed nothing would find "the same").
  ScratchFolder Folder;
  Folder.Put("a.pas", "");
  ASSERT_EQ(platform::ReplaceFileContents(Folder / "a.pas", "new"), 0);
  EXPECT_EQ(Folder.Get("a.pas"), "new");

  // Nothing written over an empty file is the same bytes.
  Folder.Put("e.vmf", "");
  const FileStamp Before = StampOf(Folder / "e.vmf");
  WriteThroughVolume(Folder / "e.vmf", {});
  EXPECT_EQ(StampOf(Folder / "e.vmf").Inode, Before.Inode);
}

platform::TSameContent CheckOf(const std::string& Path, int Flags) {
  struct stat St {};
  EXPECT_EQ(::stat(Path.c_str(), &St), 0);
  return platform::TSameContent(::open(Path.c_str(), Flags), St);
}

TEST(SameContent, AFileThatGrewOrCannotBeReadIsNotTheSame) {
  ScratchFolder Folder;
  Folder.Put("a", "abc");
  {
    platform::TSameContent Check = CheckOf(Folder / "a", O_RDONLY);
    Check.Feed("abc", 3);
    Folder.Put("a", "abcd");  // grown since it was measured
    EXPECT_FALSE(Check.Conclude());
  }
  {
    platform::TSameContent Check = CheckOf(Folder / "a", O_WRONLY);  // unreadable
    Check.Feed("abcd", 4);
    EXPECT_FALSE(Check.Conclude());
  }
  {
    platform::TSameContent Check = CheckOf(Folder / "a", O_RDONLY);
    Check.Feed("ab", 2);
    Check.Feed("", 0);
    Check.Feed("cd", 2);
    EXPECT_TRUE(Check.Conclude());
    EXPECT_TRUE(Check.IsKept());
  }
}

TEST(SameContent, HeldBytesAreNotCopiedFromAFileChangedMeanwhile) {
  ScratchFolder Folder;
  Folder.Put("a", "abcd");
  std::string Copied;
  auto Put = [&Copied](const void* Bytes, std::size_t N) { Copied.append(static_cast<const char*>(Bytes), N); };
  {
    platform::TSameContent Check = CheckOf(Folder / "a", O_RDONLY);
    Check.Feed("ab", 2);
    EXPECT_TRUE(Check.CopyMatched(Put));
    EXPECT_EQ(Copied, "ab");
    EXPECT_FALSE(Check.Same());
  }
  {
    platform::TSameContent Check = CheckOf(Folder / "a", O_RDONLY);
    Check.Feed("ab", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock's grain
    Folder.Put("a", "XYcd");
    Copied.clear();
    EXPECT_FALSE(Check.CopyMatched(Put));
  }
}

TEST(KeepUnchangedDeathTest, AnOldFileChangedBeforeItsHeldBytesAreCopiedEndsTheRun) {
  ScratchFolder Folder;
  Folder.Put("a.vmf", "abcd");
  EXPECT_EXIT(
      {
        platform::ReplacingVolume Volume;
        int Result = -1;
        auto Handle = Volume.Create(Folder / "a.vmf", Result);
        Handle->WriteBlock("ab", 2);  // held: the old file has it
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Folder.Put("a.vmf", "XYcd");  // another program's write
        Handle->WriteBlock("zz", 2);
        std::_Exit(0);
      },
      testing::ExitedWithCode(1), "velmfmt: .*a.vmf: changed by another program during the run");
  EXPECT_EQ(Folder.Get("a.vmf"), "XYcd");
  EXPECT_EQ(Folder.Listing(), "a.vmf\n");
}

}  // namespace

// Another program's write between the read and the rename is not lost under the new
// text: the file must still be the one that was read (or begun with), else it stays.
TEST(Replacement, AFileChangedDuringTheRunIsLeftAsTheOtherProgramMadeIt) {
  struct Case {
    const char* Name;
    void (*Change)(const std::string& Path);
  } Cases[] = {
      {"rewritten, same size",
       [](const std::string& P) {
         std::FILE* F = std::fopen(P.c_str(), "r+");
         std::fputs("EDIT", F);
         std::fclose(F);
       }},
      {"grown",
       [](const std::string& P) {
         std::FILE* F = std::fopen(P.c_str(), "a");
         std::fputs("more", F);
         std::fclose(F);
       }},
      {"replaced by another file",
       [](const std::string& P) {
         std::FILE* F = std::fopen((P + ".new").c_str(), "w");
         std::fputs("OTHER", F);
         std::fclose(F);
         std::rename((P + ".new").c_str(), P.c_str());
       }},
      {"removed", [](const std::string& P) { std::remove(P.c_str()); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ScratchFolder Folder;
    Folder.Put("prog.pas", "READ");
    const std::string Path = Folder / "prog.pas";
    struct stat Read {};
    ASSERT_EQ(::stat(Path.c_str(), &Read), 0);
    // The file's time moves on by at least a tick of the clock that stamps it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    C.Change(Path);
    const std::string Now = fs::exists(Path) ? Folder.Get("prog.pas") : "";
    EXPECT_EQ(platform::ReplaceFileContents(Path, "formatted", &Read), platform::ChangedDuringRun);
    EXPECT_EQ(fs::exists(Path) ? Folder.Get("prog.pas") : "", Now);
    EXPECT_EQ(Folder.Listing(), fs::exists(Path) ? "prog.pas\n" : "");
  }
  // Unchanged, it is replaced as usual; a new file must still be absent at the end.
  ScratchFolder Folder;
  Folder.Put("prog.pas", "READ");
  struct stat Read {};
  ASSERT_EQ(::stat((Folder / "prog.pas").c_str(), &Read), 0);
  EXPECT_EQ(platform::ReplaceFileContents(Folder / "prog.pas", "formatted", &Read), 0);
  EXPECT_EQ(Folder.Get("prog.pas"), "formatted");
  platform::TReplacement New(Folder / "new.pas");
  ASSERT_EQ(New.Begin(), 0);
  Folder.Put("new.pas", "made meanwhile");
  EXPECT_EQ(New.Commit(), platform::ChangedDuringRun);
  EXPECT_EQ(Folder.Get("new.pas"), "made meanwhile");
  EXPECT_EQ(platform::ReplaceFailureText(platform::ChangedDuringRun), "changed by another program during the run");
}
