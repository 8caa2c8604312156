// Process entry: the driver's run sequence from the banner to the end of the formatter.
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/console_formatter.h"
#include "app/exit_status.h"
#include "app/file_names.h"
#include "app/front_end.h"
#include "app/options.h"
#include "app/summary.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/stack.h"

namespace {

constexpr std::string_view Prompt[2] = {"Procedere? ", "Proceed? "};
constexpr std::string_view Thanks[2] = {"Grazie per aver usato Velmora. ", "Tank you for using Velmora. "};

// The prompt's answer: N, S or Y; the end of input answers N.
char ReadAnswer(platform::Keyboard& Keys) {
  for (;;) {
    int Key = Keys.ReadKey();
    if (Key == platform::Keyboard::EndOfInput) return 'N';
    if (Key >= 'a' && Key <= 'z') Key -= 'a' - 'A';
    if (Key == 'N' || Key == 'S' || Key == 'Y') return static_cast<char>(Key);
  }
}

// Runs the formatter on the files the typed names lead to. When the output is the
// input itself, the text goes to a new file that replaces the input only after a
// run without error.
void RunOnFiles(TConsoleFormatter& Formatter, const TTypedNames& Typed) {
  Formatter.InPath = file_names::FindInput(Typed.In);
  Formatter.OutPath = file_names::FindOutput(Typed.Out);
  std::unique_ptr<file_names::TReplacement> Replacement;
  if (file_names::SameFile(Formatter.InPath, Formatter.OutPath)) {
    Replacement = std::make_unique<file_names::TReplacement>(Formatter.InPath);
    Formatter.OutPath = Replacement->TemporaryPath();
    platform::RemoveOnInterrupt(Replacement->TemporaryPath().c_str());
  }
  Formatter.Run();
  if (!Replacement) return;
  platform::RemoveOnInterrupt(nullptr);
  std::error_code Failure;
  if (!Replacement->Finish(Formatter.ErrorCode == 0, Failure))
    platform::FatalIoError(Replacement->InputPath(), Failure.value());
}

}  // namespace

int main(int argc, char** argv) {
  platform::NoteMainThread();
  platform::Console& Con = platform::Console::Standard();
  platform::Keyboard& Keys = platform::Keyboard::Standard();
  platform::InstallInterruptHandlers();
  static TFrontEnd Front(Con);
  Front.Language = 0;

  Con.Write("Velmora 1.0b.");
  Con.LineEnd();

  static TConsoleFormatter Formatter(Front);

  const std::vector<std::string> Args(argv + 1, argv + argc);
  TTypedNames Typed;
  const TParseOutcome Outcome = ParseCommandLine(Args, Formatter, Front, Typed);
  int Status = Outcome == TParseOutcome::Refused ? exit_status::Refused : exit_status::Success;

  if (Front.GoOn) {
    ShowSettings(Formatter, Front);
    Con.LineEnd();
    Con.Write(Prompt[Front.Language]);
    Con.Flush();
    const char Answer = ReadAnswer(Keys);
    Con.Write(Answer);
    Con.LineEnd();
    if (Answer == 'S' || Answer == 'Y') {
      RunOnFiles(Formatter, Typed);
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
