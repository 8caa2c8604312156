// The settings file ".velmfmt": found in a file's folder or the nearest one above, read into options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/front_end.h"
#include "app/long_options.h"
#include "engine/formatter.h"

constexpr std::string_view SettingsFileName = ".velmfmt";

// The settings file of Folder (an absolute path) or of the nearest folder above it
// that has one; empty when there is none.
std::string FindSettingsFile(const std::string& Folder);

struct TSettingsWord {
  std::string Text;
  int Line;  // from 1
};

// The words of a settings file: blanks and line ends separate them; a "#" at the
// start of a line or after a blank begins a comment that runs to the line's end.
std::vector<TSettingsWord> SettingsWords(std::string_view Text);

// Reads the file at Path and applies its options; on the first one refused (or a
// file that cannot be read) Message is the whole line to show and the result false.
bool ApplySettingsFile(const std::string& Path, TFormatter& Formatter, TFrontEnd& Front, TLongOptions& Long,
                       std::string& Message);
