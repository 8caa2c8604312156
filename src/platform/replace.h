// A file replaced whole: a temporary beside it, renamed over it at the end, mode kept, links followed, removed on signals.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/same_content.h"

namespace platform {

// Replaces Path's content whole with Bytes: a temporary file beside the file (a symbolic
// link is followed to its target), the old permission bits kept (new file: 0666 less the
// umask), renamed over it when complete; removed on failure and on the signals above.
// Returns 0, or the errno of the failure.
// With Read, the file must still be the one that stat described when it was read.
// Returns 0, or the errno of the failure, or ChangedDuringRun.
int ReplaceFileContents(const std::string& Path, std::string_view Bytes, const struct stat* Read = nullptr);

// A failure of Commit that is no system error: the file is no longer the one the run
// began with (another program wrote, replaced or created it); it is left as it is.
constexpr int ChangedDuringRun = -1;
constexpr const char* ChangedDuringRunText = "changed by another program during the run";
// The text of a failure that Begin, Commit or ReplaceFileContents returned.
std::string ReplaceFailureText(int Failure);

// One file being replaced. Until Commit the old file stays as it was; the temporary
// is removed by Abandon, by the destructor, by a fatal input/output error and by the
// termination signals (RemoveTemporaries). Something that is not a regular file (a
// device, a pipe) cannot be replaced by renaming: it is written directly, as before.
// With KeepUnchanged, every byte must go through Writer, which holds them back while
// they repeat the old file: when they repeat it exactly, Commit leaves that file in
// place (its links, owner and bytes untouched, its modification time made now) and
// removes the temporary, which was never written.
class TReplacement {
 public:
  explicit TReplacement(std::string Path, bool KeepUnchanged = false);
  ~TReplacement();
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  // Checks that an existing file may be written and creates the temporary; 0 or the
  // errno of the failure (nothing is left behind then).
  int Begin();
  // The descriptor to write to after a successful Begin; TakeDescriptor hands its
  // closing to the caller, who must close it before Commit.
  int Descriptor() const { return Fd; }
  int TakeDescriptor();
  // The descriptor as a file handle that writes every block and, with KeepUnchanged,
  // compares it with the old file; Name is what a failure names.
  std::unique_ptr<FileHandle> Writer(std::string Name);
  // The state the file must still have at Commit (by default the one Begin found):
  // a file read earlier is expected as it was read.
  void Expect(const struct stat& Read);
  // The temporary takes the file's place, if the file is still the one expected
  // (device, inode, size, modification time; or still absent); 0, the errno, or
  // ChangedDuringRun (the temporary is then removed and the file left as it is).
  int Commit();
  void Abandon();

 private:
  std::string Path;
  std::string Final;   // Path with its links followed
  int Folder = -1;     // the final file's folder, where the temporary lives
  std::string Name;    // the final file's name in Folder
  int Slot = -1;       // the temporary's entry among those signals remove
  int Fd = -1;
  bool Direct = false;  // not a regular file: written in place
  bool KeepUnchanged;
  bool Existed = false;     // the file was there at Begin
  struct stat Expected {};  // its state then, or when it was read (Expect)
  bool StillExpected() const;
  std::shared_ptr<TSameContent> Check;  // the old file being compared, while it may hold
  bool KeptOld();
};

// Removes every unfinished temporary; async-signal-safe, for the signal handlers and
// the fatal error. Temporaries removed so stay registered: the process is ending.
void RemoveTemporaries();

// The classic run's files: inputs opened as usual, the output created through a
// TReplacement that the driver commits when the run is over; an output whose bytes
// come out as they were is kept as it is (see KeepUnchanged).
class ReplacingVolume : public Volume {
 public:
  std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) override;
  std::unique_ptr<FileHandle> Create(const std::string& name, int& result) override;

  // The output begun by the last successful Create, if any.
  std::unique_ptr<TReplacement> Output;
};

}  // namespace platform
