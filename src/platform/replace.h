// A file replaced whole: a temporary beside it, renamed over it at the end, mode kept, links followed, removed on signals.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// Replaces Path's content whole with Bytes: a temporary file beside the file (a symbolic
// link is followed to its target), the old permission bits kept (new file: 0666 less the
// umask), renamed over it when complete; removed on failure and on the signals above.
// Returns 0, or the errno of the failure.
int ReplaceFileContents(const std::string& Path, std::string_view Bytes);

// One file being replaced. Until Commit the old file stays as it was; the temporary
// is removed by Abandon, by the destructor, by a fatal input/output error and by the
// termination signals (RemoveTemporaries). Something that is not a regular file (a
// device, a pipe) cannot be replaced by renaming: it is written directly, as before.
class TReplacement {
 public:
  explicit TReplacement(std::string Path);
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
  // The temporary takes the file's place; 0 or the errno (the temporary is then removed).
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
};

// Removes every unfinished temporary; async-signal-safe, for the signal handlers and
// the fatal error. Temporaries removed so stay registered: the process is ending.
void RemoveTemporaries();

// The classic run's files: inputs opened as usual, the output created through a
// TReplacement that the driver commits when the run is over.
class ReplacingVolume : public Volume {
 public:
  std::unique_ptr<FileHandle> OpenExisting(const std::string& name, int& result) override;
  std::unique_ptr<FileHandle> Create(const std::string& name, int& result) override;

  // The output begun by the last successful Create, if any.
  std::unique_ptr<TReplacement> Output;
};

}  // namespace platform
