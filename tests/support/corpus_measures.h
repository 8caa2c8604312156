// The corpus measures of one source file for a built velmfmt: same compiled code, tokens kept, stable output, block structure shown.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

enum class Measured { Pass, Fail, NotApplicable };

// In the order in which reports and excuse lists name them.
enum Property {
  CompilesSame,          // the original compiles with fpc: the output compiles to the same assembler text
  CompilesSameKept,      // the same with --keep-comments
  TokensKept,            // the output holds the original's tokens
  TokensKeptKept,        // the same with --keep-comments, comments compared as text
  FormatsToItself,       // formatting the output again gives the same bytes
  FormatsToItselfKept,   // the same with --keep-comments
  StructureShown,        // the original's blocks balance: the output's indentation shows them
  StructureAsWritten,    // the original's own indentation shows them (for comparison only)
  PropertyCount
};

// "compile", "compile_kept_comments", "tokens", ... (the excuse lists' names).
const char* PropertyName(Property p);

struct PropertyOutcome {
  Measured Result = Measured::NotApplicable;
  std::string Reason;  // why it failed, on one line
};

struct MeasureSetup {
  std::string Velmfmt;           // the program measured
  std::filesystem::path Work;    // a scratch folder of its own for each file measured at once
  bool Compile = true;           // run the compile check (the Free Pascal corpus)
  bool NestedComments = true;    // how the text's comments nest before any {$mode}
  std::string FormatOptions;     // more options for every run of the program, quoted for the shell
};

using FileMeasures = std::array<PropertyOutcome, PropertyCount>;

// Formats `source` (a copy of it, named as it is) with and without --keep-comments,
// formats each output again, and compiles original and outputs with `fpc -a -s`, the
// units and include files they name found in the source's folder (the originals).
FileMeasures MeasureFile(const MeasureSetup& setup, const std::filesystem::path& source);

// Assembler text of `fpc -a -s` with what depends on the source's positions taken out:
// comment lines, the .file line, line-number labels and .loc lines.
std::string ComparableAssembler(std::string_view text);
