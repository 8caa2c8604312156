// The front end's state for the whole process: its console, the language of its texts, whether the run goes on.
#pragma once

#include <cstdint>

#include "platform/console.h"

struct TFrontEnd {
  explicit TFrontEnd(platform::Console& Console) : Con(Console) {}

  platform::Console& Con;
  // 0 Italian, 1 English; texts print nothing for any other value.
  std::uint8_t Language = 0;
  // Cleared by the help screen: nothing more than ending follows.
  bool GoOn = true;
};
