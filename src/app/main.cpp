// Process entry: the driver's run sequence from the banner to the end of the formatter.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/console_formatter.h"
#include "app/exit_status.h"
#include "app/failure_report.h"
#include "app/file_names.h"
#include "app/front_end.h"
#include "app/input_file.h"
#include "app/lf_output.h"
#include "app/long_options.h"
#include "app/modes.h"
#include "app/options.h"
#include "app/summary.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/replace.h"
#include "platform/stack.h"

namespace {

constexpr std::string_view Prompt[2] = {"Procedere? ", "Proceed? "};
constexpr std::string_view Thanks[2] = {"Grazie per aver usato Velmora. ", "Tank you for using Velmora. "};

bool IsAnswer(int Key) {
  if (Key >= 'a' && Key <= 'z') Key -= 'a' - 'A';
  return Key == 'N' || Key == 'S' || Key == 'Y';
}

// The prompt's answer: N, S or Y; the end of input answers N.
char ReadAnswer(platform::Keyboard& Keys) {
  int Key = Keys.ReadKeyUntil(IsAnswer);
  if (Key == platform::Keyboard::EndOfInput) return 'N';
  if (Key >= 'a' && Key <= 'z') Key -= 'a' - 'A';
  return static_cast<char>(Key);
}

// A failure report starts on a line of its own, after everything the console holds.
void EndConsoleLine() {
  platform::Console& Con = platform::Console::Standard();
  if (Con.LineOpen()) Con.LineEnd();
  Con.Flush();
}

// The files the typed names lead to, found before the question so that it can warn.
struct TFoundFiles {
  std::string In, Out;
  TNameTrouble Trouble;
  bool SameFile = false;
};

TFoundFiles FindFiles(const TTypedNames& Typed) {
  TFoundFiles Found;
  Found.In = file_names::FindInput(Typed.In, &Found.Trouble.In);
  Found.Out = file_names::FindOutput(Typed.Out, &Found.Trouble.Out);
  Found.SameFile = file_names::SameFile(Found.In, Found.Out);
  return Found;
}

// The input's text, when the dialect line of the summary depends on it: a regular file
// in place, mapped and not read, so that the decision reads only the pages it looks at
// (of a .pas file only the head, where a mode directive stands), not the whole file
// once more before the run; read only where it cannot be mapped. A stream can be read
// only once, by the run: it gives no text here. Anything that fails here is left for
// the run to report.
struct TSummaryText {
  std::unique_ptr<platform::TMappedText> Mapped;
  std::string Bytes;
  std::string_view Text;
};

TSummaryText TextForSummary(const TConsoleFormatter& Formatter, const std::string& Path) {
  TSummaryText Summary;
  if (Formatter.Dialect != TDialect::Auto || Path.empty()) return Summary;
  // Not even opened unless regular: opening a named pipe would release its writer,
  // whose text then met a closed pipe before the run could read it.
  struct stat St {};
  if (::stat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return Summary;
  int Failure = 0;
  const int Fd = OpenInput(Path, St, Failure, false);
  if (Fd < 0) return Summary;
  std::size_t Size = 0;
  Summary.Mapped = MapInput(Fd, St, Path, Size);
  if (Summary.Mapped) {
    Summary.Text = std::string_view(reinterpret_cast<const char*>(Summary.Mapped->Bytes()), Size);
  } else if (Size > 0 && ReadStream(Fd, Summary.Bytes, Failure) == TRead::Done) {
    Summary.Text = Summary.Bytes;
  }
  ::close(Fd);
  return Summary;
}

constexpr std::string_view CommentsLost[2][2] = {{"Attenzione: i commenti di ", " andranno persi"},
                                                 {"Warning: the comments of ", " will be lost"}};

// Written before the question when the output is the input and comments go.
void WarnOfLostComments(const TConsoleFormatter& Formatter, const TFrontEnd& Front, const TTypedNames& Typed) {
  if (Formatter.KeepComments || Front.Language > 1) return;
  platform::Console& Con = Front.Con;
  Con.Write(CommentsLost[Front.Language][0]);
  Con.WriteRaw(Typed.In);
  Con.Write(CommentsLost[Front.Language][1]);
  Con.LineEnd();
}

// An input that is no regular file (a named pipe, a device) is a stream: it is read
// here, up to one byte past the limit, and the engine takes those bytes (true). A pipe
// that nobody writes to is refused as an input that cannot be read (Failure set); any
// other failure is left to the engine, which reports it.
bool ReadAhead(const std::string& Path, std::string& Bytes, int& Failure) {
  struct stat St {};
  Failure = 0;
  if (::stat(Path.c_str(), &St) != 0 || S_ISREG(St.st_mode) || S_ISDIR(St.st_mode)) return false;
  if (ReadInput(Path, Bytes, Failure, false, St) != TRead::Failed) return true;
  if (Failure != NoWriter) Failure = 0;
  return false;
}

// Runs the formatter on the files found. The output is written to a temporary beside
// it that takes its place only when the run is over without error, so that a run
// that fails, or is ended by a signal or a fatal error, leaves the old output as it
// was and creates none. With Lf the output's lines end in LF alone.
void RunOnFiles(TConsoleFormatter& Formatter, const TFoundFiles& Found, bool Lf) {
  Formatter.InPath = Found.In;
  Formatter.OutPath = Found.Out;
  platform::ReplacingVolume Files;
  TLfVolume LfFiles(Files);
  platform::Volume* Chosen = Lf ? static_cast<platform::Volume*>(&LfFiles) : &Files;
  std::string Bytes;
  std::unique_ptr<TReadAheadVolume> Streamed;
  int Failure = 0;
  if (ReadAhead(Found.In, Bytes, Failure)) {
    Streamed = std::make_unique<TReadAheadVolume>(*Chosen, Found.In, std::move(Bytes));
    Chosen = Streamed.get();
  }
  if (Failure == NoWriter) {
    Formatter.Error(3);
    platform::ReportFailure(Found.In, NoWriterText);
    return;
  }
  // The output that is the input must still be the file as it was read, not only as
  // it was when the output was begun.
  struct stat Read {};
  const bool ReadKnown = Found.SameFile && ::stat(Found.In.c_str(), &Read) == 0;
  Formatter.Files = Chosen;
  Formatter.Run();
  Formatter.Files = &platform::DiskVolume();
  if (ReadKnown && Files.Output) Files.Output->Expect(Read);

  std::string Name, Reason;
  if (FailureOf(Formatter, Found.Trouble, Name, Reason)) platform::ReportFailure(Name, Reason);
  if (!Files.Output) return;
  if (Formatter.ErrorCode != 0) {
    Files.Output->Abandon();
    return;
  }
  if (const int Refused = Files.Output->Commit())
    platform::FatalFailure(Formatter.OutPath, platform::ReplaceFailureText(Refused));
}

}  // namespace

int main(int argc, char** argv) {
  platform::NoteMainThread();
  platform::Console& Con = platform::Console::Standard();
  platform::Keyboard& Keys = platform::Keyboard::Standard();
  platform::InstallInterruptHandlers();
  platform::SetBeforeFailureReport(EndConsoleLine);
  static TFrontEnd Front(Con);
  Front.Language = 0;
  static TConsoleFormatter Formatter(Front);
  const std::vector<std::string> Args(argv + 1, argv + argc);

  // The settings file, --help, --version and the quiet modes; -1: the classic run.
  TLongOptions Long;
  if (const int Done = RunLongOptions(Args, Formatter, Front, Long); Done >= 0) return Done;

  Con.Write("Velmora 1.0b.");
  Con.LineEnd();

  TTypedNames Typed;
  const TParseOutcome Outcome = ParseCommandLine(Args, Formatter, Front, Typed);
  int Status = Outcome == TParseOutcome::Refused ? exit_status::Refused : exit_status::Success;

  if (Front.GoOn) {
    const TFoundFiles Found = FindFiles(Typed);
    ShowSettings(Formatter, Front, TextForSummary(Formatter, Found.In).Text);
    Con.LineEnd();
    if (Found.SameFile) WarnOfLostComments(Formatter, Front, Typed);
    char Answer = 'Y';  // --yes: no prompt
    if (!Long.Yes) {
      Con.Write(Prompt[Front.Language]);
      Con.Flush();
      Answer = ReadAnswer(Keys);
      Con.Write(Answer);
      Con.LineEnd();
    }
    if (Answer == 'S' || Answer == 'Y') {
      RunOnFiles(Formatter, Found, Long.Lf);
      if (Formatter.ErrorCode != 0) Status = exit_status::RunFailed;
      Con.Write('\n');
      Con.LineEnd();
      Con.Write(Thanks[Front.Language]);
      Con.Write('\a');
    }
    Con.LineEnd();
  }

  Formatter.Done();
  Con.End();
  return Status;
}
