// ShowSettings: the six lines that tell the user what the run will do (a seventh when comments are kept).
#pragma once

#include "app/front_end.h"
#include "engine/formatter.h"

// Writes the summary of Front.Language, every line ended; any other language: nothing.
void ShowSettings(const TFormatter& Formatter, TFrontEnd& Front);
