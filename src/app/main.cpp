// Process entry: the driver's run sequence from the banner to the end of the formatter.
#include <cstdint>
#include <string>
#include <vector>

#include "app/console_formatter.h"
#include "app/exit_status.h"
#include "app/failure_report.h"
#include "app/file_names.h"
#include "app/front_end.h"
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

// Runs the formatter on the files the typed names lead to. The output is written to a
// temporary beside it that takes its place only when the run is over, so that a run
// ended by a signal or a fatal error leaves the old output as it was. When the output
// is the input itself, it is replaced only after a run without error. With Lf the
// output's lines end in LF alone.
void RunOnFiles(TConsoleFormatter& Formatter, const TTypedNames& Typed, bool Lf) {
  TNameTrouble Trouble;
  Formatter.InPath = file_names::FindInput(Typed.In, &Trouble.In);
  Formatter.OutPath = file_names::FindOutput(Typed.Out, &Trouble.Out);
  const bool SameFile = file_names::SameFile(Formatter.InPath, Formatter.OutPath);
  platform::ReplacingVolume Files;
  TLfVolume LfFiles(Files);
  Formatter.Files = Lf ? static_cast<platform::Volume*>(&LfFiles) : &Files;
  Formatter.Run();
  Formatter.Files = &platform::DiskVolume();

  std::string Name, Reason;
  if (FailureOf(Formatter, Trouble, Name, Reason)) platform::ReportFailure(Name, Reason);
  if (!Files.Output) return;
  if (SameFile && Formatter.ErrorCode != 0) {
    Files.Output->Abandon();
    return;
  }
  if (int Failure = Files.Output->Commit()) platform::FatalIoError(Formatter.OutPath, Failure);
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
    ShowSettings(Formatter, Front);
    Con.LineEnd();
    char Answer = 'Y';  // --yes: no prompt
    if (!Long.Yes) {
      Con.Write(Prompt[Front.Language]);
      Con.Flush();
      Answer = ReadAnswer(Keys);
      Con.Write(Answer);
      Con.LineEnd();
    }
    if (Answer == 'S' || Answer == 'Y') {
      RunOnFiles(Formatter, Typed, Long.Lf);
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
