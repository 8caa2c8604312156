// The command-line parse: settings into the formatter's fields, language, names as typed, GoOn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/front_end.h"
#include "engine/formatter.h"

// The names as the user spelled them, completed like InName and OutName; these are
// the spellings the files are looked up under on a case-sensitive file system.
struct TTypedNames {
  std::string In;
  std::string Out;
};

enum class TParseOutcome {
  Accepted,   // names complete, GoOn still set
  HelpAsked,  // -h, or no arguments at all
  Refused,    // an option or value not accepted, or arguments without an input name
};

enum class TOptionEffect { Applied, Help, Refused };

// An argument of the classic command line that is an option: it begins with "-", or with
// "/" and is no absolute path (see IsAbsoluteName).
bool IsClassicOption(const std::string& AsTyped);

// One option argument, upper-cased ("-" or "/", a letter and its value): its effect on
// Formatter's fields and Front.Language. Shared by the command line and the settings file.
TOptionEffect ApplyOption(std::string_view Arg, TFormatter& Formatter, TFrontEnd& Front);

// Parses the arguments (program name not included) into Formatter's fields and
// Front.Language; anything not accepted shows the help screen, which clears GoOn. A
// third name is refused with one line on standard error instead. After "--" every
// argument is a name.
TParseOutcome ParseCommandLine(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front,
                               TTypedNames& Typed);

// The extension added to typed text: lower case unless the file's name (the part after
// the last "/") has an upper-case letter.
std::string TypedExtension(const std::string& TypedText, const char* Lower, const char* Upper);
