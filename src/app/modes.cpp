// The quiet modes --stdout, --in-place and --check: file lists, the folder walk, workers, messages, exit status.
#include "app/modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "app/exit_status.h"
#include "app/help.h"
#include "app/options.h"
#include "app/quiet_formatter.h"
#include "app/settings_file.h"
#include "platform/replace.h"
#include "platform/threads.h"
#include "store/text_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t InputLimit = TTextStore::Capacity;
// The most stack the engine asks for a text at the limit (64 MiB and 1 KiB a byte, in
// the builds with large frames; optimised builds ask far less), and a little more: a
// worker on it formats every file without a thread of its own. Only touched pages count.
constexpr std::size_t WorkerStack = (std::size_t{65} << 20) + InputLimit * 1024;
constexpr std::string_view StandardInput = "standard input";
constexpr std::string_view StandardOutput = "standard output";

// --- Messages -------------------------------------------------------------------

void WriteAll(int Fd, std::string_view Bytes, int& Failure) {
  while (!Bytes.empty()) {
    const ssize_t Put = ::write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) {
      Failure = Put < 0 ? errno : ENOSPC;
      return;
    }
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  Failure = 0;
}

// One line on standard error: «velmfmt: NAME: reason».
void Complain(std::string_view Name, std::string_view Reason) {
  int Ignored = 0;
  WriteAll(STDERR_FILENO, "velmfmt: " + std::string(Name) + ": " + std::string(Reason) + "\n", Ignored);
}

std::string TooBig(std::uint8_t Language) {
  return Language == 0 ? "il file supera 524.288 byte" : "larger than 524,288 bytes";
}

std::string EngineFailure(std::uint8_t Code, std::uint8_t Language) {
  if (Code == 101) return TooBig(Language);
  return (Language == 0 ? "formattazione non riuscita (errore " : "formatting failed (error ") + std::to_string(Code) +
         ")";
}

std::string NeedsKeepComments(std::uint8_t Language) {
  return Language == 0 ? "vuole anche --keep-comments: senza, ogni commento andrebbe perso"
                       : "needs --keep-comments too: without it every comment would be removed";
}

std::string NoPaths(std::uint8_t Language) {
  return Language == 0 ? "manca il nome di un file o di una cartella" : "no file or folder named";
}

// --- The files of a run -----------------------------------------------------------

struct TJob {
  std::string Name;    // as typed, or a folder as typed joined with the names below it
  int Failure = 0;     // an errno found while listing, reported in the job's place
  bool Piped = false;  // standard input
};

bool IsSourceName(std::string_view Name) {
  auto EndsWith = [&](std::string_view Tail) {
    if (Name.size() < Tail.size()) return false;
    for (std::size_t I = 0; I < Tail.size(); ++I) {
      char C = Name[Name.size() - Tail.size() + I];
      if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
      if (C != Tail[I]) return false;
    }
    return true;
  };
  return EndsWith(".pas") || EndsWith(".pp");
}

std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

// Every file under Folder whose name ends in .pas or .pp, folders whose names begin
// with "." skipped, links to folders not followed.
void Walk(const std::string& Folder, std::vector<TJob>& Jobs) {
  std::error_code Ec;
  std::vector<fs::directory_entry> Entries;
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) Entries.push_back(*It);
  if (Ec) {
    Jobs.push_back({Folder, Ec.value()});
    return;
  }
  for (const fs::directory_entry& Entry : Entries) {
    const std::string Name = Entry.path().filename().string();
    const std::string Path = Join(Folder, Name);
    std::error_code TypeEc;
    const fs::file_status Own = Entry.symlink_status(TypeEc);
    if (fs::is_directory(Own)) {
      if (Name[0] != '.') Walk(Path, Jobs);
      continue;
    }
    if (!IsSourceName(Name)) continue;
    // A link counts when it leads to a file (or nowhere: that is reported); a fifo or
    // device is never read.
    const fs::file_status Target = fs::is_symlink(Own) ? Entry.status(TypeEc) : Own;
    if (fs::is_regular_file(Target) || (fs::is_symlink(Own) && !fs::exists(Target))) Jobs.push_back({Path, 0});
  }
}

std::vector<TJob> ListJobs(TMode Mode, const std::vector<std::string>& Names) {
  std::vector<TJob> Jobs;
  if (Names.empty()) Jobs.push_back({std::string(StandardInput), 0, true});  // --stdout alone
  for (const std::string& Name : Names) {
    struct stat St {};
    if (Mode == TMode::Stdout || Name.empty() || ::stat(Name.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
      Jobs.push_back({Name, 0});
      continue;
    }
    // A folder's files in the byte order of their paths, as «find | LC_ALL=C sort» lists them.
    const std::size_t First = Jobs.size();
    Walk(Name, Jobs);
    std::sort(Jobs.begin() + static_cast<std::ptrdiff_t>(First), Jobs.end(),
              [](const TJob& A, const TJob& B) { return A.Name < B.Name; });
  }
  return Jobs;
}

// --- Reading --------------------------------------------------------------------

enum class TRead { Done, Failed, TooBig };

// Up to one byte more than the limit, to tell a text at the limit from a larger one;
// a pipe is read to its end so its writer is not cut off.
TRead ReadBytes(int Fd, std::string& Bytes, int& Failure) {
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Failure = errno;
      return TRead::Failed;
    }
    if (Got == 0) break;
    if (Bytes.size() <= InputLimit)
      Bytes.append(Buffer, std::min(static_cast<std::size_t>(Got), InputLimit + 1 - Bytes.size()));
  }
  return Bytes.size() > InputLimit ? TRead::TooBig : TRead::Done;
}

TRead ReadFile(const std::string& Name, std::string& Bytes, int& Failure) {
  if (Name.find('\0') != std::string::npos) {
    Failure = EINVAL;
    return TRead::Failed;
  }
  int Fd;
  do Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  while (Fd < 0 && errno == EINTR);
  if (Fd < 0) {
    Failure = errno;
    return TRead::Failed;
  }
  struct stat St {};
  TRead Result;
  if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
    Failure = EISDIR;
    Result = TRead::Failed;
  } else if (S_ISREG(St.st_mode) && static_cast<std::uint64_t>(St.st_size) > InputLimit) {
    Result = TRead::TooBig;
  } else {
    Result = ReadBytes(Fd, Bytes, Failure);
  }
  ::close(Fd);
  return Result;
}

// --- The run ------------------------------------------------------------------------

struct TOutcome {
  std::string Output;   // --stdout: the text; --in-place: the new text when it changed
  bool Changed = false;
  // Why the file failed: a system error (its text is looked up on the thread that
  // reports it, strerror being no thread's own), or a reason of the program's.
  int Errno = 0;
  std::string Failure;
};

class TQuietRun {
 public:
  TQuietRun(TMode RunMode, const TFormatter& From, const TLongOptions& Long, std::uint8_t TextLanguage)
      : Mode(RunMode), Lf(Long.Lf), Language(TextLanguage), Settings(From) {}

  int Run(const std::vector<std::string>& Names) {
    if (Names.empty()) PipedRead = ReadBytes(STDIN_FILENO, Piped, PipedFailure);
    Jobs = ListJobs(Mode, Names);
    Outcomes.resize(Jobs.size());
    const unsigned Threads = static_cast<unsigned>(std::clamp<std::size_t>(Jobs.size(), 1, Workers));
    Formatters.resize(Threads);
    platform::RunInOrder(
        Jobs.size(), Threads, 4 * std::size_t{Threads} + 4, WorkerStack,
        [this](std::size_t Item, unsigned Worker) { Work(Item, Worker); },
        [this](std::size_t Item) { return Take(Item); });
    return Failed || (Mode == TMode::Check && AnyChanged) ? exit_status::RunFailed : exit_status::Success;
  }

  unsigned Workers = 1;

 private:
  const TMode Mode;
  const bool Lf;
  const std::uint8_t Language;
  const TFormatter& Settings;
  std::vector<TJob> Jobs;
  std::vector<TOutcome> Outcomes;
  std::vector<std::unique_ptr<TQuietFormatter>> Formatters;  // one for each worker
  std::string Piped;  // standard input, for --stdout without names
  int PipedFailure = 0;
  TRead PipedRead = TRead::Done;
  bool Failed = false;
  bool AnyChanged = false;

  void Work(std::size_t Item, unsigned Worker) {
    TOutcome& Out = Outcomes[Item];
    try {
      Format(Jobs[Item], Worker, Out);
    } catch (const std::bad_alloc&) {
      Out = {};
      Out.Errno = ENOMEM;
    }
  }

  void Format(const TJob& Job, unsigned Worker, TOutcome& Out) {
    if (Job.Failure != 0) {
      Out.Errno = Job.Failure;
      return;
    }
    std::string Read;
    int Failure = PipedFailure;
    const TRead Result = Job.Piped ? PipedRead : ReadFile(Job.Name, Read, Failure);
    const std::string& Input = Job.Piped ? Piped : Read;
    if (Result == TRead::Failed) {
      Out.Errno = Failure;
      return;
    }
    if (Result == TRead::TooBig) {
      Out.Failure = TooBig(Language);
      return;
    }
    if (!Formatters[Worker]) {
      Formatters[Worker] = std::make_unique<TQuietFormatter>();
      Formatters[Worker]->TakeSettings(Settings);
    }
    std::string Output;
    if (const std::uint8_t Code = Formatters[Worker]->Format(Input, Output, Lf)) {
      Out.Failure = EngineFailure(Code, Language);
      return;
    }
    Out.Changed = Output != Input;
    if (Mode == TMode::Stdout || (Mode == TMode::InPlace && Out.Changed)) Out.Output = std::move(Output);
  }

  // Standard output that cannot be written ends the run: nothing after it would arrive.
  bool Emit(std::string_view Text) {
    int Failure = 0;
    WriteAll(STDOUT_FILENO, Text, Failure);
    if (Failure == 0) return true;
    Failed = true;
    Complain(StandardOutput, std::strerror(Failure));
    return false;
  }

  bool Take(std::size_t Item) {
    TOutcome Out = std::move(Outcomes[Item]);
    const std::string& Name = Jobs[Item].Name;
    if (Out.Errno != 0 || !Out.Failure.empty()) {
      Failed = true;
      Complain(Name, Out.Errno != 0 ? std::string(std::strerror(Out.Errno)) : Out.Failure);
      return true;
    }
    switch (Mode) {
      case TMode::Stdout:
        return Emit(Out.Output);
      case TMode::Check:
        if (!Out.Changed) break;
        AnyChanged = true;
        return Emit(Name + "\n");
      case TMode::InPlace:
        if (!Out.Changed) break;
        if (const int Replaced = platform::ReplaceFileContents(Name, Out.Output)) {
          Failed = true;
          Complain(Name, std::strerror(Replaced));
        }
        break;
      case TMode::Classic:
        break;
    }
    return true;
  }
};

}  // namespace

namespace {

// --- The command line -------------------------------------------------------------

// The long options of the command line apart, with the first one refused.
struct TLongScan {
  TLongOptions Options;
  std::string Refused;  // the argument
  TLongResult Why = TLongResult::Applied;
};

TLongScan ScanLongOptions(const std::vector<std::string>& Args) {
  TLongScan Scan;
  for (const std::string& Arg : Args) {
    if (!IsLongOption(Arg)) continue;
    const TLongResult Result = ApplyLongOption(Arg, Scan.Options);
    if (Result != TLongResult::Applied && Scan.Refused.empty()) {
      Scan.Refused = Arg;
      Scan.Why = Result;
    }
  }
  return Scan;
}

// The command line's long options over the settings file's: the command line wins.
void TakeCommandLine(const std::vector<std::string>& Args, TLongOptions& Long) {
  for (const std::string& Arg : Args)
    if (IsLongOption(Arg)) ApplyLongOption(Arg, Long);
}

// What filesystem::current_path gives, without a path object: getcwd, into a buffer on
// the stack when the name fits.
bool CurrentFolder(std::string& Folder) {
  char Buffer[4096];
  if (::getcwd(Buffer, sizeof Buffer) != nullptr) {
    Folder = Buffer;
    return true;
  }
  if (errno != ERANGE) return false;
  char* Long = ::getcwd(nullptr, 0);
  if (Long == nullptr) return false;
  Folder = Long;
  std::free(Long);
  return true;
}

// The settings file of the current folder; false when it refused the run.
bool ReadSettings(TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long) {
  std::string Here;
  if (!CurrentFolder(Here)) return true;
  const std::string Path = FindSettingsFile(Here);
  if (Path.empty()) return true;
  std::string Message;
  if (ApplySettingsFile(Path, Formatter, Front, Long, Message)) return true;
  int Ignored = 0;
  WriteAll(STDERR_FILENO, Message + "\n", Ignored);
  return false;
}

void WriteOut(std::string_view Text) {
  int Ignored = 0;
  WriteAll(STDOUT_FILENO, Text, Ignored);
}

// The short options and names of a quiet mode's command line; false (with the
// refusal shown) at the first argument refused.
bool ParseQuietArgs(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long,
                    std::vector<std::string>& Names, bool& HelpAsked) {
  for (const std::string& Arg : Args) {
    if (IsLongOption(Arg)) continue;
    if (Arg.empty() || Arg[0] != '-') {
      Names.push_back(Arg);
      continue;
    }
    const std::string Refusal = ApplyOptionWord(Arg, Formatter, Front, Long, false, HelpAsked);
    if (!Refusal.empty()) {
      Complain(Arg, Refusal);
      return false;
    }
  }
  return true;
}

// The short options of the command line, whatever their values, for the language of
// --help and of a refused long option. What counts as an option is what Mode's parse
// takes for one: an absolute path such as /lib/prog.pas is no -l.
void TakeLanguage(const std::vector<std::string>& Args, TMode Mode, TFormatter& Formatter, TFrontEnd& Front) {
  for (const std::string& Arg : Args) {
    if (IsLongOption(Arg)) continue;
    const bool Option = Mode == TMode::Classic ? IsClassicOption(Arg) : !Arg.empty() && Arg[0] == '-';
    if (Option) ApplyOption(UpperCase(Arg), Formatter, Front);
  }
}

}  // namespace

int RunLongOptions(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long) {
  const TLongScan Scan = ScanLongOptions(Args);
  const TMode Mode = Scan.Options.Mode;
  if (!Scan.Options.NoConfig && !ReadSettings(Formatter, Front, Long)) return exit_status::Refused;
  TakeCommandLine(Args, Long);
  Long.Mode = Mode;
  Formatter.KeepComments = Long.KeepComments;
  Formatter.Width = static_cast<std::uint16_t>(Long.Width);

  if (Long.Help || Long.Version) {
    TakeLanguage(Args, Mode, Formatter, Front);
    WriteOut(Long.Help ? LongHelp(Front.Language) : std::string_view("Velmora 1.0b\n"));
    return exit_status::Success;
  }
  if (Mode == TMode::Classic) {
    return -1;  // an option refused there shows the help screen
  }

  if (!Scan.Refused.empty()) {
    TakeLanguage(Args, Mode, Formatter, Front);
    Complain(Scan.Refused, LongRefusal(Scan.Why, Front.Language));
    return exit_status::Refused;
  }
  std::vector<std::string> Names;
  bool HelpAsked = false;
  if (!ParseQuietArgs(Args, Formatter, Front, Long, Names, HelpAsked)) return exit_status::Refused;
  if (HelpAsked) {
    WriteOut(LongHelp(Front.Language));
    return exit_status::Success;
  }
  if (Mode == TMode::InPlace && !Long.KeepComments) {
    Complain(ModeName(Mode), NeedsKeepComments(Front.Language));
    return exit_status::Refused;
  }
  if (Mode != TMode::Stdout && Names.empty()) {
    Complain(ModeName(Mode), NoPaths(Front.Language));
    return exit_status::Refused;
  }
  TQuietRun Run(Mode, Formatter, Long, Front.Language);
  Run.Workers = Long.Jobs != 0 ? Long.Jobs : platform::ProcessorCount();
  return Run.Run(Names);
}
