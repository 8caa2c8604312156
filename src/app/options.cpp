// The command-line parse: settings into the formatter's fields, language, names as typed, GoOn.
#include "app/options.h"

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "app/file_names.h"
#include "app/help.h"
#include "app/long_options.h"
#include "platform/files.h"
#include "platform/number.h"

namespace {

// Where the file's own name begins: the folders before it take no part in the
// extension rules.
std::size_t NameStart(const std::string& S) {
  const std::size_t Slash = S.rfind('/');
  return Slash == std::string::npos ? 0 : Slash + 1;
}

std::string CutAtFirstDot(const std::string& S) {
  const std::size_t Dot = S.find('.', NameStart(S));
  return S.substr(0, Dot);
}

bool HasDot(const std::string& S) { return S.find('.', NameStart(S)) != std::string::npos; }

// An existing file that is neither a regular file nor a folder (/dev/null, a named
// pipe): it is used as named, with no extension added.
bool IsDeviceOrPipe(const std::string& AsTyped) {
  struct stat St {};
  return !AsTyped.empty() && ::stat(AsTyped.c_str(), &St) == 0 && !S_ISREG(St.st_mode) && !S_ISDIR(St.st_mode);
}

std::string TooManyNames(std::uint8_t Language) {
  return Language == 0 ? "un nome di troppo: la riga di comando classica prende un file di input e uno di output "
                         "(per pi\xc3\xb9 file: --in-place o --stdout)"
                       : "one name too many: the classic command line takes one input and one output file "
                         "(for more files: --in-place or --stdout)";
}

// An absolute path, told from an option that begins with "/" (such as /k3): it holds a
// second "/" or names something that exists. "/" alone stays an option.
bool IsAbsoluteName(const std::string& AsTyped) {
  if (AsTyped.size() < 2 || AsTyped[0] != '/') return false;
  return AsTyped.find('/', 1) != std::string::npos || file_names::Exists(AsTyped);
}

}  // namespace

bool IsClassicOption(const std::string& AsTyped) {
  return !AsTyped.empty() && (AsTyped[0] == '-' || (AsTyped[0] == '/' && !IsAbsoluteName(AsTyped)));
}

namespace {

// The digit 1..4 of -k and -v as the mode 0..3; false for anything else.
bool CaseMode(std::string_view Value, std::uint8_t& Mode) {
  if (Value.empty() || Value[0] < '1' || Value[0] > '4') return false;
  Mode = static_cast<std::uint8_t>(Value[0] - '1');
  return true;
}

bool IndentValue(std::string_view Value, std::uint8_t& Width) {
  std::int32_t Number = 0;
  int BadPosition = 0;
  if (Value.empty() || !platform::TextToNumber(Value, Number, BadPosition)) return false;
  if (Number < 1 || Number > 10) return false;
  Width = static_cast<std::uint8_t>(Number);
  return true;
}

}  // namespace

std::string TypedExtension(const std::string& TypedText, const char* Lower, const char* Upper) {
  // The folders' spelling says nothing about the name's (a temporary folder's random letters).
  for (char C : std::string_view(TypedText).substr(NameStart(TypedText)))
    if (C >= 'A' && C <= 'Z') return Upper;
  return Lower;
}

TOptionEffect ApplyOption(std::string_view Arg, TFormatter& Formatter, TFrontEnd& Front) {
  const char Letter = Arg.size() > 1 ? Arg[1] : '\0';
  const std::string_view Value = Arg.substr(Arg.size() > 1 ? 2 : 1);
  switch (Letter) {
    case 'K':
      return CaseMode(Value, Formatter.KeywordCase) ? TOptionEffect::Applied : TOptionEffect::Refused;
    case 'V':
      return CaseMode(Value, Formatter.IdentCase) ? TOptionEffect::Applied : TOptionEffect::Refused;
    case 'S':
      return IndentValue(Value, Formatter.IndentWidth) ? TOptionEffect::Applied : TOptionEffect::Refused;
    case 'P':
      Formatter.Divider = Value == "+";
      return TOptionEffect::Applied;
    case 'L':
      // A letter other than I or E leaves the language as it was.
      if (!Value.empty() && Value[0] == 'I') Front.Language = 0;
      if (!Value.empty() && Value[0] == 'E') Front.Language = 1;
      return TOptionEffect::Applied;
    case 'H':
      return TOptionEffect::Help;
    default:
      return TOptionEffect::Refused;
  }
}

TParseOutcome ParseCommandLine(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front,
                               TTypedNames& Typed) {
  Front.GoOn = true;
  bool SeenPlain = false;
  bool SeenOutput = false;
  bool Refused = false;
  auto Refuse = [&] {
    Refused = true;
    ShowHelp(Front);
  };

  const std::size_t End = OptionsEnd(Args);
  std::string Extra;  // the first name past the output's
  for (std::size_t I = 0; I < Args.size() && Front.GoOn; ++I) {
    const std::string AsTyped = Args[I];
    if (I == End) continue;  // "--": every argument after it is a name
    if (I < End && IsAcceptedLongOption(AsTyped)) continue;  // taken before the parse (app/long_options)
    const std::string Arg = UpperCase(AsTyped);
    if (I < End && IsClassicOption(AsTyped)) {
      switch (ApplyOption(Arg, Formatter, Front)) {
        case TOptionEffect::Applied:
          break;
        case TOptionEffect::Help:
          ShowHelp(Front);
          break;
        case TOptionEffect::Refused:
          Refuse();
          break;
      }
    } else if (!SeenPlain) {
      SeenPlain = true;
      Formatter.InName = Arg;
      Typed.In = AsTyped;
    } else if (!SeenOutput) {
      SeenOutput = true;
      Formatter.OutName = Arg;
      Typed.Out = AsTyped;
    } else if (Extra.empty()) {
      Extra = AsTyped;
    }
  }
  if (!Front.GoOn) return Refused ? TParseOutcome::Refused : TParseOutcome::HelpAsked;
  if (!Extra.empty()) {
    // A third name would be taken for nothing, or for an output that is some other file.
    platform::ReportFailure(Extra, TooManyNames(Front.Language));
    Front.GoOn = false;
    return TParseOutcome::Refused;
  }

  if (Formatter.InName.empty()) {
    ShowHelp(Front);
    return Args.empty() ? TParseOutcome::HelpAsked : TParseOutcome::Refused;
  }

  // The output name is derived from the input name as given, before ".PAS" is added.
  if (Formatter.OutName.empty()) {
    Formatter.OutName = CutAtFirstDot(Formatter.InName) + ".VMF";
    const std::string Stem = CutAtFirstDot(Typed.In);
    Typed.Out = Stem + TypedExtension(Stem, ".vmf", ".VMF");
  } else if (!HasDot(Formatter.OutName) && !IsDeviceOrPipe(Typed.Out)) {
    Formatter.OutName = Formatter.OutName + ".VMF";
    Typed.Out = Typed.Out + TypedExtension(Typed.Out, ".vmf", ".VMF");
  }
  if (!HasDot(Formatter.InName) && !IsDeviceOrPipe(Typed.In)) {
    Formatter.InName = Formatter.InName + ".PAS";
    Typed.In = Typed.In + TypedExtension(Typed.In, ".pas", ".PAS");
  }
  return TParseOutcome::Accepted;
}
