// The "--" options, shared by the command line and the settings file: modes, switches, the number of jobs.
#include "app/long_options.h"

#include <charconv>

#include "app/front_end.h"
#include "app/options.h"
#include "engine/formatter.h"
#include "engine/write/line_breaker.h"

namespace {

enum class TLongName { Stdout, InPlace, Check, KeepComments, KeepBlankLines, Yes, Lf, CrLf, NoConfig, Help, Version, Jobs };

struct TNamed {
  std::string_view Name;
  TLongName Option;
};

constexpr TNamed Names[] = {
    {"--stdout", TLongName::Stdout},   {"--in-place", TLongName::InPlace},
    {"--check", TLongName::Check},     {"--keep-comments", TLongName::KeepComments},
    {"--keep-blank-lines", TLongName::KeepBlankLines},
    {"--yes", TLongName::Yes},         {"--lf", TLongName::Lf},
    {"--crlf", TLongName::CrLf},
    {"--no-config", TLongName::NoConfig}, {"--help", TLongName::Help},
    {"--version", TLongName::Version},
};

bool SameName(std::string_view Typed, std::string_view Name) {
  if (Typed.size() != Name.size()) return false;
  for (std::size_t I = 0; I < Typed.size(); ++I) {
    char C = Typed[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != Name[I]) return false;
  }
  return true;
}

// A whole number from Low to High, digits alone.
bool RangeValue(std::string_view Value, unsigned Low, unsigned High, unsigned& Number) {
  unsigned N = 0;
  const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), N);
  if (Value.empty() || Error != std::errc() || End != Value.data() + Value.size()) return false;
  if (N < Low || N > High) return false;
  Number = N;
  return true;
}

TLongResult ChooseMode(TMode Mode, TLongOptions& Long, bool InSettingsFile) {
  if (InSettingsFile) return TLongResult::NotASetting;
  if (Long.Mode != TMode::Classic && Long.Mode != Mode) return TLongResult::SecondMode;
  Long.Mode = Mode;
  return TLongResult::Applied;
}

}  // namespace

bool IsLongOption(std::string_view Arg) { return Arg.substr(0, 2) == "--"; }

std::size_t OptionsEnd(const std::vector<std::string>& Args) {
  for (std::size_t I = 0; I < Args.size(); ++I)
    if (Args[I] == "--") return I;
  return Args.size();
}

bool IsAcceptedLongOption(std::string_view Arg) {
  if (!IsLongOption(Arg)) return false;
  TLongOptions Long;
  return ApplyLongOption(Arg, Long) == TLongResult::Applied;
}

TLongResult ApplyLongOption(std::string_view Arg, TLongOptions& Long, bool InSettingsFile) {
  const std::size_t Equals = Arg.find('=');
  if (SameName(Arg.substr(0, Equals), "--dialect")) {
    if (Equals == std::string_view::npos) return TLongResult::BadDialect;
    const std::string_view Value = Arg.substr(Equals + 1);
    if (SameName(Value, "auto")) {
      Long.Dialect = TDialect::Auto;
    } else if (SameName(Value, "tp")) {
      Long.Dialect = TDialect::TurboPascal;
    } else if (SameName(Value, "objpas")) {
      Long.Dialect = TDialect::ObjectPascal;
    } else {
      return TLongResult::BadDialect;
    }
    return TLongResult::Applied;
  }
  if (SameName(Arg.substr(0, Equals), "--jobs")) {
    return Equals != std::string_view::npos && RangeValue(Arg.substr(Equals + 1), 1, MaxJobs, Long.Jobs)
               ? TLongResult::Applied
               : TLongResult::BadValue;
  }
  if (SameName(Arg.substr(0, Equals), "--width")) {
    return Equals != std::string_view::npos && RangeValue(Arg.substr(Equals + 1), MinWidth, MaxWidth, Long.Width)
               ? TLongResult::Applied
               : TLongResult::BadWidth;
  }
  if (SameName(Arg.substr(0, Equals), "--stdin-name")) {
    if (InSettingsFile) return TLongResult::NotASetting;
    if (Equals == std::string_view::npos || Equals + 1 == Arg.size()) return TLongResult::NoName;
    Long.StdinName = std::string(Arg.substr(Equals + 1));
    return TLongResult::Applied;
  }
  for (const TNamed& N : Names) {
    if (!SameName(Arg, N.Name)) continue;
    switch (N.Option) {
      case TLongName::Stdout: return ChooseMode(TMode::Stdout, Long, InSettingsFile);
      case TLongName::InPlace: return ChooseMode(TMode::InPlace, Long, InSettingsFile);
      case TLongName::Check: return ChooseMode(TMode::Check, Long, InSettingsFile);
      case TLongName::KeepComments: Long.KeepComments = true; break;
      case TLongName::KeepBlankLines: Long.KeepBlankLines = true; break;
      case TLongName::Yes: Long.Yes = true; break;
      case TLongName::Lf: Long.Lf = true; Long.CrLf = false; break;
      case TLongName::CrLf: Long.CrLf = true; Long.Lf = false; break;
      case TLongName::NoConfig: Long.NoConfig = true; break;
      case TLongName::Help: Long.Help = true; break;
      case TLongName::Version: Long.Version = true; break;
      case TLongName::Jobs: break;
    }
    return TLongResult::Applied;
  }
  return TLongResult::Unknown;
}

static_assert(MinWidth == TLineBreaker::MinWidth && MaxWidth == TLineBreaker::MaxWidth);

std::string_view ModeName(TMode Mode) {
  switch (Mode) {
    case TMode::Stdout: return "--stdout";
    case TMode::InPlace: return "--in-place";
    case TMode::Check: return "--check";
    case TMode::Classic: break;
  }
  return {};
}

std::string LongRefusal(TLongResult Result, std::uint8_t Language) {
  const bool It = Language == 0;
  switch (Result) {
    case TLongResult::Unknown:
      return It ? "opzione sconosciuta" : "unknown option";
    case TLongResult::BadValue:
      return It ? "il numero di lavori va da 1 a " + std::to_string(MaxJobs) + " (--jobs=N)"
                : "the number of jobs must be a whole number from 1 to " + std::to_string(MaxJobs) + " (--jobs=N)";
    case TLongResult::BadWidth:
      return It ? "la larghezza delle righe va da " + std::to_string(MinWidth) + " a " + std::to_string(MaxWidth) +
                      " colonne (--width=N)"
                : "the line width must be a whole number of columns from " + std::to_string(MinWidth) + " to " +
                      std::to_string(MaxWidth) + " (--width=N)";
    case TLongResult::SecondMode:
      return It ? "una sola modalit\xc3\xa0 tra --stdout, --in-place e --check"
                : "only one of --stdout, --in-place and --check";
    case TLongResult::NotASetting:
      return It ? "non \xc3\xa8 un'impostazione (il file prende -k -v -s -p -l e le opzioni lunghe tranne le modalit\xc3\xa0)"
                : "not a setting (the settings file takes -k -v -s -p -l and the long options but the modes)";
    case TLongResult::NoName:
      return It ? "vuole il nome da dare allo standard input (--stdin-name=PERCORSO)"
                : "needs the name to give standard input (--stdin-name=PATH)";
    case TLongResult::BadDialect:
      return It ? "--dialect vuole auto, tp o objpas" : "--dialect takes auto, tp or objpas";
    case TLongResult::Applied:
      break;
  }
  return {};
}

namespace {

std::string ShortRefusal(char Letter, std::uint8_t Language) {
  const bool It = Language == 0;
  switch (Letter) {
    case 'K':
    case 'V':
      return It ? std::string("-") + static_cast<char>(Letter - 'A' + 'a') + " vuole una cifra da 1 a 4"
                : std::string("-") + static_cast<char>(Letter - 'A' + 'a') + " takes a digit from 1 to 4";
    case 'S':
      return It ? "-s vuole un numero intero da 1 a 10" : "-s takes a whole number from 1 to 10";
    default:
      return LongRefusal(TLongResult::Unknown, Language);
  }
}

}  // namespace

std::string ApplyOptionWord(std::string_view Word, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long,
                            bool InSettingsFile, bool& HelpAsked) {
  if (IsLongOption(Word)) {
    const TLongResult Result = ApplyLongOption(Word, Long, InSettingsFile);
    return Result == TLongResult::Applied ? std::string() : LongRefusal(Result, Front.Language);
  }
  const std::string Upper = UpperCase(Word);
  const bool Option = !Upper.empty() && (Upper[0] == '-' || (InSettingsFile && Upper[0] == '/'));
  if (!Option) return Front.Language == 0 ? "non \xc3\xa8 un'opzione" : "not an option";
  switch (ApplyOption(Upper, Formatter, Front)) {
    case TOptionEffect::Applied:
      return {};
    case TOptionEffect::Help:
      if (InSettingsFile) return LongRefusal(TLongResult::NotASetting, Front.Language);
      HelpAsked = true;
      return {};
    case TOptionEffect::Refused:
      break;
  }
  return ShortRefusal(Upper.size() > 1 ? Upper[1] : '\0', Front.Language);
}
