// The corpus measures of one source file for a built velmfmt: same compiled code, tokens kept, stable output, block structure shown.
#include "support/corpus_measures.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "support/block_structure.h"
#include "support/file_text.h"
#include "support/fpc_tokens.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

using shell_run::Quote;
using shell_run::Shell;

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

PropertyOutcome Pass() { return {Measured::Pass, ""}; }
PropertyOutcome Fail(const std::string& why) { return {Measured::Fail, OneLine(why)}; }
PropertyOutcome Judge(bool ok, const std::string& why) { return ok ? Pass() : Fail(why); }

// One run of the program on `from`, its output in `to`; an empty text on success.
std::string Format(const MeasureSetup& setup, const fs::path& from, const fs::path& to, bool keepComments) {
  std::string errors;
  const int status = Shell("timeout 30 " + Quote(setup.Velmfmt) + " --no-config --stdout" + setup.FormatOptions +
                               (keepComments ? " --keep-comments " : " ") + Quote(from.string()) + " >" +
                               Quote(to.string()) + " </dev/null",
                           errors);
  if (status == 0) return "";
  return "velmfmt" + std::string(keepComments ? " --keep-comments" : "") + " failed with status " +
         std::to_string(status) + ": " + errors;
}

struct Compiled {
  bool Ok = false;
  std::string Errors;                         // the compiler's error lines
  std::map<std::string, std::string> Files;   // assembler file name -> comparable text
};

// Compiles `source` in its folder, the assembler files in a folder beside it. The units
// and include files it names come from `sources`, the corpus folder, when its own
// folder lacks them: a formatted file is compiled with the original units.
Compiled Compile(const fs::path& source, const fs::path& sources) {
  Compiled r;
  const fs::path out = source.parent_path() / "out";
  fs::create_directories(out);
  const fs::path log = source.parent_path() / "fpc.log";
  std::string ignored;
  const std::string folders = " -Fu" + Quote(sources.string()) + " -Fi" + Quote(sources.string()) + " ";
  r.Ok = Shell("cd " + Quote(source.parent_path().string()) + " && timeout 120 fpc -a -s -FUout -FEout" + folders +
                   Quote(source.filename().string()) + " >" + Quote(log.string()),
               ignored) == 0;
  if (!r.Ok) {
    std::istringstream lines(file_text::ReadAll(log));
    for (std::string line; std::getline(lines, line);)
      if (line.find("Error") != std::string::npos || line.find("Fatal") != std::string::npos)
        r.Errors += line + "; ";
    return r;
  }
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".s")
      r.Files[entry.path().filename().string()] = ComparableAssembler(file_text::ReadAll(entry.path()));
  return r;
}

std::string FirstDifference(const Compiled& a, const Compiled& b) {
  for (const auto& [name, text] : a.Files) {
    const auto other = b.Files.find(name);
    if (other == b.Files.end()) return name + " is missing after formatting";
    if (other->second == text) continue;
    std::istringstream x(text), y(other->second);
    std::string lx, ly;
    for (int line = 1;; ++line) {
      const bool gx = static_cast<bool>(std::getline(x, lx));
      const bool gy = static_cast<bool>(std::getline(y, ly));
      if (!gx || !gy || lx != ly)
        return name + " (comparable line " + std::to_string(line) + ") before «" + lx + "» after «" + ly + "»";
    }
  }
  return "an assembler file only after formatting";
}

PropertyOutcome SameCode(const Compiled& original, const fs::path& formatted, const fs::path& sources,
                         const std::string& formatError) {
  if (!formatError.empty()) return Fail(formatError);
  const Compiled after = Compile(formatted, sources);
  if (!after.Ok) return Fail("no longer compiles: " + after.Errors);
  return Judge(after.Files == original.Files, "different code: " + FirstDifference(original, after));
}

// The file's name, unique among the files measured at once (the corpus has no two
// files of one name in a folder, and the folders' names are kept in the path).
fs::path ScratchFor(const MeasureSetup& setup, const fs::path& source) {
  std::string name = source.string();
  std::replace(name.begin(), name.end(), '/', '_');
  return setup.Work / name;
}

}  // namespace

const char* PropertyName(Property p) {
  static constexpr const char* names[PropertyCount] = {
      "compile", "compile_kept_comments", "tokens", "tokens_kept_comments",
      "stable",  "stable_kept_comments",  "structure", "structure_as_written"};
  return names[p];
}

std::string ComparableAssembler(std::string_view text) {
  std::string r;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    const std::string_view body = line.substr(first);
    const bool lineLabel = body.rfind(".Ll", 0) == 0 && body.size() > 3 &&
                           body.find_first_not_of("0123456789", 3) == body.size() - 1 && body.back() == ':';
    if (body[0] == '#' || body.rfind(".file", 0) == 0 || body.rfind(".loc", 0) == 0 || lineLabel) continue;
    r += line;
    r += '\n';
  }
  return r;
}

FileMeasures MeasureFile(const MeasureSetup& setup, const fs::path& source) {
  FileMeasures m;
  const fs::path scratch = ScratchFor(setup, source);
  const fs::path name = source.filename();
  const fs::path original = scratch / "original" / name;
  const fs::path plain = scratch / "plain" / name;
  const fs::path kept = scratch / "kept" / name;
  for (const fs::path& p : {original, plain, kept}) fs::create_directories(p.parent_path());
  fs::copy_file(source, original, fs::copy_options::overwrite_existing);
  fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);

  const std::string text = file_text::ReadAll(original);
  FpcLexOptions lex;
  lex.NestedComments = setup.NestedComments;
  FpcLexOptions lexComments = lex;
  lexComments.KeepComments = true;

  const std::string plainError = Format(setup, original, plain, false);
  const std::string keptError = Format(setup, original, kept, true);
  const std::string plainText = file_text::ReadAll(plain);
  const std::string keptText = file_text::ReadAll(kept);

  auto tokens = [&](const std::string& error, const std::string& output, const FpcLexOptions& options) {
    if (!error.empty()) return Fail(error);
    const FpcTokenComparison c = CompareFpcTokens(text, output, options);
    return Judge(c.Same, c.Explanation);
  };
  m[TokensKept] = tokens(plainError, plainText, lex);
  m[TokensKeptKept] = tokens(keptError, keptText, lexComments);

  auto again = [&](const std::string& error, const fs::path& output, bool keepComments) {
    if (!error.empty()) return Fail(error);
    const fs::path second = output.parent_path() / "again.out";
    const std::string secondError = Format(setup, output, second, keepComments);
    if (!secondError.empty()) return Fail("formatting the output: " + secondError);
    const std::string a = file_text::ReadAll(output), b = file_text::ReadAll(second);
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return Judge(a == b, "the second run differs from line " + std::to_string(LineOf(a, at)));
  };
  m[FormatsToItself] = again(plainError, plain, false);
  m[FormatsToItselfKept] = again(keptError, kept, true);

  const BlockStructure written = MeasureBlockStructure(text, lex);
  if (written.Balanced) {
    m[StructureAsWritten] = Judge(written.Shown, written.Problem);
    if (!plainError.empty()) {
      m[StructureShown] = Fail(plainError);
    } else {
      const BlockStructure laid = MeasureBlockStructure(plainText, lex);
      m[StructureShown] = Judge(laid.Balanced && laid.Shown,
                                laid.Balanced ? laid.Problem : "the output's blocks do not balance: " + laid.Problem);
    }
  }

  if (setup.Compile) {
    const fs::path sources = fs::absolute(source).parent_path();
    const Compiled before = Compile(original, sources);
    if (before.Ok) {
      m[CompilesSame] = SameCode(before, plain, sources, plainError);
      m[CompilesSameKept] = SameCode(before, kept, sources, keptError);
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return m;
}
