// ShowHelp: the usage line and the list of options, in Italian or English.
#pragma once

#include "app/front_end.h"

// Writes the screen of Front.Language and clears GoOn; any other language: nothing at all.
void ShowHelp(TFrontEnd& Front);
