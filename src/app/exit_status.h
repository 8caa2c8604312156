// The process's exit statuses.
#pragma once

namespace exit_status {

constexpr int Success = 0;      // a run without error, the answer N, help asked for, no arguments
constexpr int RunFailed = 1;    // the run reported an error code, or a fatal input/output error
constexpr int Refused = 2;      // the command line was not accepted
constexpr int Interrupted = 130;  // the interrupt key

}  // namespace exit_status
