// A file's content replaced whole: a temporary beside it, renamed over it when complete.
#pragma once

#include <string>
#include <string_view>

namespace platform {
// Replaces Path's content whole with Bytes: a temporary file beside the file (a symbolic
// link is followed to its target), the old permission bits kept (new file: 0666 less the
// umask), renamed over it when complete; removed on failure and on signals.
// Returns 0, or the errno of the failure.
int ReplaceFileContents(const std::string& Path, std::string_view Bytes);
}
