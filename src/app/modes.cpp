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
#include <map>
#include <memory>
#include <new>
#include <string_view>

#include "app/exit_status.h"
#include "app/file_names.h"
#include "app/help.h"
#include "app/input_file.h"
#include "app/lf_output.h"
#include "app/message_language.h"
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

std::string NotRegular(std::uint8_t Language) {
  return Language == 0 ? "non \xc3\xa8 un file regolare: --in-place sostituisce solo file regolari"
                       : "not a regular file: --in-place replaces regular files only";
}

// --- The files of a run -----------------------------------------------------------

struct TJob {
  std::string Name;    // as typed, or a folder as typed joined with the names below it
  int Failure = 0;     // an errno found while listing, reported in the job's place
  bool Piped = false;  // standard input
  std::size_t Settings = 0;  // its folder's settings, among TQuietRun's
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

std::vector<TJob> ListJobs(TMode Mode, const std::vector<std::string>& Names, const std::string& StdinName) {
  std::vector<TJob> Jobs;
  // --stdout or --check alone: standard input, under the name given for it.
  if (Names.empty()) Jobs.push_back({StdinName.empty() ? std::string(StandardInput) : StdinName, 0, true});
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

// --- The run ------------------------------------------------------------------------

// What a file's settings file and the command line decide for it.
struct TFileSettings {
  TLayoutSettings Layout;
  std::uint8_t Language;  // of the messages about the file
  bool Lf, CrLf;          // line ends forced; neither: as in the input
  unsigned Jobs;          // 0 when not given
};

struct TOutcome {
  std::string Output;   // --stdout: the text; --in-place: the new text when it changed
  bool Changed = false;
  // Why the file failed: a system error (its text is looked up on the thread that
  // reports it, strerror being no thread's own), or a reason of the program's.
  int Errno = 0;
  std::string Failure;
  struct stat Read {};  // the file as it was read, which --in-place must find unchanged
};

class TQuietRun {
 public:
  TQuietRun(TMode RunMode, std::vector<TJob> Listed, std::vector<TFileSettings> Found)
      : Mode(RunMode), Jobs(std::move(Listed)), Settings(std::move(Found)) {}

  int Run(unsigned Workers) {
    Outcomes.resize(Jobs.size());
    if (Jobs.size() == 1) {
      // One text needs no worker: it is formatted here (the engine still takes a large
      // stack of its own for a text that needs one).
      Formatters.resize(1);
      Work(0, 0);
      Take(0);
    } else {
      const unsigned Threads = static_cast<unsigned>(std::clamp<std::size_t>(Jobs.size(), 1, Workers));
      Formatters.resize(Threads);
      platform::RunInOrder(
          Jobs.size(), Threads, 4 * std::size_t{Threads} + 4, WorkerStack,
          [this](std::size_t Item, unsigned Worker) { Work(Item, Worker); },
          [this](std::size_t Item) { return Take(Item); });
    }
    return Failed || (Mode == TMode::Check && AnyChanged) ? exit_status::RunFailed : exit_status::Success;
  }

  std::string EngineName;  // standard input's name for the engine (--stdin-name)

 private:
  const TMode Mode;
  std::vector<TJob> Jobs;
  const std::vector<TFileSettings> Settings;
  std::vector<TOutcome> Outcomes;
  std::vector<std::unique_ptr<TQuietFormatter>> Formatters;  // one for each worker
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
    const TFileSettings& Own = Settings[Job.Settings];
    std::string Input;
    int Failure = 0;
    const TRead Result = Job.Piped ? ReadStream(STDIN_FILENO, Input, Failure)
                                   : ReadInput(Job.Name, Input, Failure, Mode == TMode::InPlace, Out.Read);
    if (Result == TRead::Failed) {
      if (Failure == 0)
        Out.Failure = NotRegular(Own.Language);
      else if (Failure == NoWriter)
        Out.Failure = NoWriterText;
      else
        Out.Errno = Failure;
      return;
    }
    if (Result == TRead::TooBig) {
      Out.Failure = TooBig(Own.Language);
      return;
    }
    if (!Formatters[Worker]) Formatters[Worker] = std::make_unique<TQuietFormatter>();
    Own.Layout.ApplyTo(*Formatters[Worker]);
    std::string Written;
    if (const std::uint8_t Code = Formatters[Worker]->Format(Input, Written, false, Job.Piped ? EngineName : Job.Name)) {
      Out.Failure = EngineFailure(Code, Own.Language);
      return;
    }
    // The text a Unix repository holds: its own line ends, and one at its end.
    const bool Lf = Own.Lf || (!Own.CrLf && EndsLinesWithLf(Input));
    std::string Output = FinishLines(Written, Lf);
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
        if (const int Replaced = platform::ReplaceFileContents(Name, Out.Output, &Out.Read)) {
          Failed = true;
          Complain(Name, platform::ReplaceFailureText(Replaced));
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

TLongScan ScanLongOptions(const std::vector<std::string>& Args, std::size_t End) {
  TLongScan Scan;
  for (std::size_t I = 0; I < End; ++I) {
    const std::string& Arg = Args[I];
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
void TakeCommandLine(const std::vector<std::string>& Args, std::size_t End, TLongOptions& Long) {
  for (std::size_t I = 0; I < End; ++I)
    if (IsLongOption(Args[I])) ApplyLongOption(Args[I], Long);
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

// The absolute folder that holds the file Path (as typed, relative to Here), with "."
// and ".." taken out, for the settings file's search upward from it.
std::string FolderOf(const std::string& Path, const std::string& Here) {
  const std::size_t Slash = Path.rfind('/');
  const std::string Typed = Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
  const std::string Whole = !Typed.empty() && Typed[0] == '/' ? Typed : Here + "/" + Typed;
  std::vector<std::string_view> Parts;
  for (std::size_t At = 0; At < Whole.size();) {
    const std::size_t Next = std::min(Whole.find('/', At), Whole.size());
    const std::string_view Part = std::string_view(Whole).substr(At, Next - At);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    At = Next + 1;
  }
  std::string Folder;
  for (std::string_view Part : Parts) (Folder += '/') += Part;
  return Folder.empty() ? "/" : Folder;
}

// Reads the settings file that Folder finds (if any) into Formatter, Front.Language
// and Long; false, with the refusal shown, when it holds what it may not.
bool ReadSettings(const std::string& Folder, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long) {
  const std::string Path = FindSettingsFile(Folder);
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
// refusal shown) at the first argument refused. After "--" every argument is a name.
bool ParseQuietArgs(const std::vector<std::string>& Args, std::size_t End, TFormatter& Formatter, TFrontEnd& Front,
                    TLongOptions& Long, std::vector<std::string>* Names, bool& HelpAsked) {
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (I == End) continue;  // the "--" itself
    if (I < End && IsLongOption(Arg)) continue;
    if (I > End || Arg.empty() || Arg[0] != '-') {
      if (Names != nullptr) Names->push_back(Arg);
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
void TakeLanguage(const std::vector<std::string>& Args, std::size_t End, TMode Mode, TFormatter& Formatter,
                  TFrontEnd& Front) {
  for (std::size_t I = 0; I < End; ++I) {
    const std::string& Arg = Args[I];
    if (IsLongOption(Arg)) continue;
    const bool Option = Mode == TMode::Classic ? IsClassicOption(Arg) : !Arg.empty() && Arg[0] == '-';
    if (Option) ApplyOption(UpperCase(Arg), Formatter, Front);
  }
}

// The classic run's input name as typed: the first argument that is no option.
std::string ClassicInput(const std::vector<std::string>& Args, std::size_t End) {
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (I == End) continue;
    if (I < End && (IsAcceptedLongOption(Args[I]) || IsClassicOption(Args[I]))) continue;
    return Args[I];
  }
  return {};
}

// The settings of each folder's files: its settings file (the nearest one upward),
// then the command line over it. Folders that find the same file share its entry.
class TSettingsFinder {
 public:
  TSettingsFinder(const std::vector<std::string>& CommandLine, std::size_t OptionsEnd, TFormatter& Scratch,
                  TFrontEnd& Front, bool NoConfig)
      : Args(CommandLine), End(OptionsEnd), Formatter(Scratch), Own(Front.Con), Skip(NoConfig),
        Defaults(TLayoutSettings::Of(Scratch)) {}

  // The entry for the files of Folder (absolute); false when its settings file
  // refused the run (the refusal shown).
  bool For(const std::string& Folder, std::size_t& Index) {
    if (const auto It = ByFolder.find(Folder); It != ByFolder.end()) {
      Index = It->second;
      return true;
    }
    const std::string Path = Skip ? std::string() : FindSettingsFile(Folder);
    if (const auto It = ByFile.find(Path); It != ByFile.end()) {
      Index = ByFolder[Folder] = It->second;
      return true;
    }
    Defaults.ApplyTo(Formatter);
    Own.Language = LocaleLanguage();
    TLongOptions Long;
    std::string Message;
    if (!Path.empty() && !ApplySettingsFile(Path, Formatter, Own, Long, Message)) {
      int Ignored = 0;
      WriteAll(STDERR_FILENO, Message + "\n", Ignored);
      return false;
    }
    TakeCommandLine(Args, End, Long);
    bool HelpAsked = false;
    ParseQuietArgs(Args, End, Formatter, Own, Long, nullptr, HelpAsked);  // accepted already
    Formatter.KeepComments = Long.KeepComments;
    Formatter.Width = static_cast<std::uint16_t>(Long.Width);
    Formatter.KeepBlankLines = Long.KeepBlankLines;
    Formatter.Dialect = Long.Dialect;
    Found.push_back({TLayoutSettings::Of(Formatter), Own.Language, Long.Lf, Long.CrLf, Long.Jobs});
    Index = ByFolder[Folder] = ByFile[Path] = Found.size() - 1;
    return true;
  }

  std::vector<TFileSettings> Found;

 private:
  const std::vector<std::string>& Args;
  const std::size_t End;
  TFormatter& Formatter;
  TFrontEnd Own;
  const bool Skip;
  const TLayoutSettings Defaults;
  std::map<std::string, std::size_t> ByFolder;
  std::map<std::string, std::size_t> ByFile;
};

int RunQuietMode(const std::vector<std::string>& Args, std::size_t End, const TLongScan& Scan, TFormatter& Formatter,
                 TFrontEnd& Front) {
  const TMode Mode = Scan.Options.Mode;
  const TLayoutSettings Defaults = TLayoutSettings::Of(Formatter);
  if (!Scan.Refused.empty()) {
    TakeLanguage(Args, End, Mode, Formatter, Front);
    Complain(Scan.Refused, LongRefusal(Scan.Why, Front.Language));
    return exit_status::Refused;
  }
  TLongOptions Long = Scan.Options;
  std::vector<std::string> Names;
  bool HelpAsked = false;
  if (!ParseQuietArgs(Args, End, Formatter, Front, Long, &Names, HelpAsked)) return exit_status::Refused;
  if (HelpAsked) {
    WriteOut(LongHelp(Front.Language));
    return exit_status::Success;
  }
  if (Mode == TMode::InPlace && Names.empty()) {
    Complain(ModeName(Mode), NoPaths(Front.Language));
    return exit_status::Refused;
  }
  std::string Here;
  if (!CurrentFolder(Here)) Here = "/";
  std::vector<TJob> Jobs = ListJobs(Mode, Names, Long.StdinName);

  Defaults.ApplyTo(Formatter);
  TSettingsFinder Finder(Args, End, Formatter, Front, Long.NoConfig);
  for (TJob& Job : Jobs) {
    const std::string& Named = Job.Piped ? Long.StdinName : Job.Name;
    if (!Finder.For(FolderOf(Named, Here), Job.Settings)) return exit_status::Refused;
  }
  if (Mode == TMode::InPlace) {
    for (const TFileSettings& Own : Finder.Found) {
      if (Own.Layout.KeepComments) continue;
      Complain(ModeName(Mode), NeedsKeepComments(Front.Language));
      return exit_status::Refused;
    }
  }
  const unsigned Workers = Long.Jobs != 0 ? Long.Jobs : Finder.Found.empty() ? 0 : Finder.Found.front().Jobs;
  TQuietRun Run(Mode, std::move(Jobs), std::move(Finder.Found));
  Run.EngineName = Long.StdinName;
  return Run.Run(Workers != 0 ? Workers : platform::ProcessorCount());
}

}  // namespace

int RunLongOptions(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long) {
  const std::size_t End = OptionsEnd(Args);
  const TLongScan Scan = ScanLongOptions(Args, End);
  const TMode Mode = Scan.Options.Mode;

  // Whatever the settings file holds: it is not read for these.
  if (Scan.Options.Help || Scan.Options.Version) {
    Front.Language = LocaleLanguage();
    TakeLanguage(Args, End, Mode, Formatter, Front);
    WriteOut(Scan.Options.Help ? LongHelp(Front.Language) : std::string_view("Velmora 1.0b\n"));
    return exit_status::Success;
  }
  if (Mode != TMode::Classic) {
    Front.Language = LocaleLanguage();
    return RunQuietMode(Args, End, Scan, Formatter, Front);
  }

  // The classic run: the settings file of its input's folder, then the command line;
  // an option refused there shows the help screen.
  if (!Scan.Options.NoConfig) {
    std::string Here;
    if (CurrentFolder(Here)) {
      const std::string Input = ClassicInput(Args, End);
      const std::string Folder = Input.empty() ? FolderOf("", Here) : FolderOf(file_names::FindInput(Input), Here);
      if (!ReadSettings(Folder, Formatter, Front, Long)) return exit_status::Refused;
    }
  }
  TakeCommandLine(Args, End, Long);
  Long.Mode = Mode;
  Formatter.KeepComments = Long.KeepComments;
  Formatter.Width = static_cast<std::uint16_t>(Long.Width);
  Formatter.KeepBlankLines = Long.KeepBlankLines;
  Formatter.Dialect = Long.Dialect;
  return -1;
}
