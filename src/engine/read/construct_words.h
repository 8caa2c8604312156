// A quick look through a text for the words without which it uses no construct Turbo Pascal lacks, before the dialect's token pass.
#pragma once

#include <string_view>

namespace dialect {

// Whether Text holds, in any case and anywhere (comments and strings too), one of the
// words that every construct dialect::ReadsAsObjectPascal looks for contains: CLASS,
// PROPERTY, INITIALIZATION, FINALIZATION, EXCEPT, FINALLY (a try statement is found by
// its EXCEPT or FINALLY), OBJECT (a method pointer type, «procedure of object»; Turbo
// Pascal's object types hold it too). False: no construct is there, and the token pass, several
// times dearer, is spared; most Turbo Pascal texts hold none of them. A text longer
// than 64 KiB is not looked at (true).
bool MayHoldConstructWord(std::string_view Text);

}  // namespace dialect
