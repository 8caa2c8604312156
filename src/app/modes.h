// The quiet modes --stdout, --in-place and --check, and what the long options decide before a classic run.
#pragma once

#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/long_options.h"
#include "engine/formatter.h"

// Takes the long options of Args, reads the settings file (unless --no-config) into
// Formatter, Front.Language and Long, and runs what needs no classic run: --help,
// --version, a refused command line of a quiet mode, a quiet mode. Returns the exit
// status when the process is done, or -1 when the classic run follows (with --lf,
// Formatter then creates its output through a volume that writes LF).
int RunLongOptions(const std::vector<std::string>& Args, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long);
