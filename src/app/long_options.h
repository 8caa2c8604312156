// The "--" options, shared by the command line and the settings file: modes, switches, the number of jobs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/read/dialect.h"

enum class TMode : std::uint8_t { Classic, Stdout, InPlace, Check };

struct TLongOptions {
  TMode Mode = TMode::Classic;
  bool KeepComments = false;  // the engine's KeepComments
  bool KeepBlankLines = false;  // the engine's KeepBlankLines
  bool Yes = false;       // the classic run without its prompt
  bool Lf = false;        // lines end with LF alone
  bool CrLf = false;      // lines end with CR LF (the quiet modes otherwise follow the input)
  bool NoConfig = false;  // the settings file is not read
  bool Help = false;
  bool Version = false;
  unsigned Jobs = 0;      // 0: one for each processor
  // --stdin-name=PATH: the name standard input goes by in messages, for the settings
  // file's folder and for the engine; empty when not given.
  std::string StdinName;
  TDialect Dialect = TDialect::Auto;  // the engine's Dialect
  unsigned Width = 0;     // the engine's Width: 0, no limit
};

enum class TLongResult {
  Applied,
  Unknown,     // not one of the long options
  BadValue,    // --jobs without a whole number from 1 to MaxJobs
  BadWidth,    // --width without a whole number from MinWidth to MaxWidth
  SecondMode,  // a mode other than the one already chosen
  NotASetting, // a mode in the settings file
  NoName,      // --stdin-name without a name
  BadDialect,  // --dialect without auto, tp or objpas
};

constexpr unsigned MaxJobs = 1024;
// The line widths --width takes (TLineBreaker's).
constexpr unsigned MinWidth = 40;
constexpr unsigned MaxWidth = 1000;

// An argument that begins with "--" (and "--" itself).
bool IsLongOption(std::string_view Arg);

// Where the options of Args end: the position of the first "--", after which every
// argument is a name; Args.size() when there is none.
std::size_t OptionsEnd(const std::vector<std::string>& Args);
// A long option that ApplyLongOption would accept on the command line.
bool IsAcceptedLongOption(std::string_view Arg);

// Applies one long option to Long. Names are read without regard to case, as the
// letters of the short options are.
TLongResult ApplyLongOption(std::string_view Arg, TLongOptions& Long, bool InSettingsFile = false);

// The option that chooses Mode, as the help and the messages name it.
std::string_view ModeName(TMode Mode);

// Why a long option was refused, in Language (0 Italian, 1 English).
std::string LongRefusal(TLongResult Result, std::uint8_t Language);

struct TFrontEnd;
class TFormatter;

// One option word of the settings file or of a quiet mode's command line, short or
// long, applied to Formatter's fields, Front.Language and Long. Returns why it is
// refused, in the language in force, or nothing when it is applied. -h sets
// HelpAsked on the command line and is refused in the settings file, like the modes
// and plain words.
std::string ApplyOptionWord(std::string_view Word, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long,
                            bool InSettingsFile, bool& HelpAsked);
