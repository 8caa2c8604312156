// The quiet modes --stdout, --in-place and --check, and what the long options decide before a classic run.
#pragma once

#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/long_options.h"
#include "engine/formatter.h"

// Takes the long options of Args (those before a "--") and runs what needs no classic
// run: --help and --version (whatever the settings file holds), a refused command line
// of a quiet mode, a quiet mode (each file with the settings file of its own folder).
// Returns the exit status when the process is done, or -1 when the classic run
// follows: the settings file of its input's folder (unless --no-config) is then in
// Formatter, Front.Language and Long, with the command line's long options over it.
int RunLongOptions(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long);
