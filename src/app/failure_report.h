// The line on standard error that names the file a failed run could not use and says why.
#pragma once

#include <string>

#include "engine/formatter.h"

// Why a typed name led to no file although the system was not asked (several files
// that match it without regard to case); empty when it did.
struct TNameTrouble {
  std::string In;
  std::string Out;
};

// The name and the reason for the error code a run ended with, for "velmfmt: NAME:
// REASON"; false when the code has no such line (none, or one no user causes).
bool FailureOf(const TFormatter& Formatter, const TNameTrouble& Trouble, std::string& Name, std::string& Reason);
