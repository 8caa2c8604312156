// ShowSettings: the six lines that tell the user what the run will do (one more each when comments or blank lines are kept, or the text is read as Object Pascal).
#pragma once

#include <string_view>

#include "app/front_end.h"
#include "engine/formatter.h"

// Writes the summary of Front.Language, every line ended; any other language: nothing.
// Text, the input's bytes where they could be read, tells the dialect line whether
// the text itself makes it Object Pascal.
void ShowSettings(const TFormatter& Formatter, TFrontEnd& Front, std::string_view Text = {});
