// Formatting keeps the program: corpus files that compile with Free Pascal compile after formatting to the same code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/memory_formatter.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

using shell_run::InParallel;
using shell_run::Quote;
using shell_run::Shell;

bool OnPath(const std::string& tool) {
  std::string ignored;
  return Shell("command -v " + Quote(tool), ignored) == 0;
}

// A fresh folder for one test, named for this file's tests.
class TempFolder : public file_text::TempFolder {
 public:
  TempFolder() : file_text::TempFolder("velmora-equiv") {}
};

// What the compiler made of one source file: every object file it wrote (the
// program's and those of the units it compiled), as comparable listings.
struct Compiled {
  bool Ok = false;
  std::string Log;
  std::map<std::string, std::string> Listings;  // object file name -> listing
};

// The code sections disassembled with their relocations, and the contents of every
// other allocated section (strings and typed constants live there), with the leading
// offsets taken off the lines. Debug and note sections are left out.
std::string Listing(const fs::path& object) {
  std::string code, data, out;
  Shell("objdump -d -r -z " + Quote(object.string()), code);
  Shell("objdump -s " + Quote(object.string()), data);
  std::istringstream lines(code + data);
  bool skipping = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("file format") != std::string::npos) continue;
    if (line.rfind("Contents of section ", 0) == 0) {
      skipping = line.find(".debug") != std::string::npos || line.find(".note") != std::string::npos ||
                 line.find(".comment") != std::string::npos;
    }
    if (skipping) continue;
    const std::size_t colon = line.find(':');
    const std::size_t start = line.find_first_not_of(" \t");
    if (colon != std::string::npos && start != std::string::npos && colon > start &&
        line.find_first_not_of("0123456789abcdef", start) == colon)
      line = line.substr(colon + 1);
    out += line;
    out += '\n';
  }
  return out;
}

Compiled Compile(const fs::path& source, const fs::path& objects) {
  Compiled r;
  fs::create_directories(objects);
  const std::string command = "cd " + Quote(source.parent_path().string()) + " && fpc -FU" +
                              Quote(objects.string()) + " -FE" + Quote(objects.string()) + " " +
                              Quote(source.filename().string());
  r.Ok = Shell(command, r.Log) == 0;
  if (!r.Ok) return r;
  for (const auto& entry : fs::directory_iterator(objects))
    if (entry.path().extension() == ".o")
      r.Listings[entry.path().filename().string()] = Listing(entry.path());
  return r;
}

// The first line where two listings differ, with its object file.
std::string FirstDifference(const Compiled& a, const Compiled& b) {
  for (const auto& [name, listing] : a.Listings) {
    auto other = b.Listings.find(name);
    if (other == b.Listings.end()) return name + ": missing after formatting";
    if (other->second == listing) continue;
    std::istringstream x(listing), y(other->second);
    std::string lx, ly;
    int line = 0;
    while (true) {
      ++line;
      const bool gx = static_cast<bool>(std::getline(x, lx));
      const bool gy = static_cast<bool>(std::getline(y, ly));
      if (!gx && !gy) break;
      if (!gx || !gy || lx != ly)
        return name + " line " + std::to_string(line) + ":\n      before: " + lx + "\n      after:  " + ly;
    }
  }
  for (const auto& [name, listing] : b.Listings)
    if (a.Listings.count(name) == 0) return name + ": only after formatting";
  return "";
}

bool SameCode(const Compiled& a, const Compiled& b) { return a.Listings == b.Listings; }

std::string ErrorLines(const std::string& log) {
  std::istringstream lines(log);
  std::string r;
  for (std::string line; std::getline(lines, line);)
    if (line.find("Error") != std::string::npos || line.find("Fatal") != std::string::npos)
      r += "      " + line + "\n";
  return r;
}

// Formats `from` into `to` with the built program, answering yes at its prompt.
bool Format(const fs::path& folder, const std::string& from, const std::string& to, std::string& log) {
  return Shell("cd " + Quote(folder.string()) + " && printf 'y' | " + Quote(VELMFMT_PATH) + " " +
                   Quote(from) + " " + Quote(to) + " >/dev/null",
               log) == 0;
}

class CompileEquivalence : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("fpc") || !OnPath("objdump")) GTEST_SKIP() << "fpc or objdump is not installed";
    ASSERT_FALSE(Work.Path.empty());
  }
  TempFolder Work;
};

using file_text::ReadAll;

using file_text::WriteFile;

TEST_F(CompileEquivalence, ListingsTellChangedProgramsApart) {
  const std::string base =
      "program p;\n"
      "const Greeting = 'hello';\n"
      "var i: Integer;\n"
      "begin\n"
      "  i := 2;\n"
      "  if i > 1 then WriteLn(Greeting, i);\n"
      "end.\n";
  struct Variant {
    const char* Name;
    std::string From, To;
    bool Same;
  };
  const std::vector<Variant> variants = {
      {"layout, case and comments only", "  i := 2;\n", "\n\n  I:=2; { set }\n", true},
      {"a changed constant", "i := 2;", "i := 3;", false},
      {"a changed string", "'hello'", "'hellO'", false},
      {"a changed operator", "i > 1", "i >= 1", false},
  };
  fs::create_directories(Work.Path / "base");
  WriteFile(Work.Path / "base" / "p.pas", base);
  const Compiled original = Compile(Work.Path / "base" / "p.pas", Work.Path / "base-obj");
  ASSERT_TRUE(original.Ok) << original.Log;
  ASSERT_FALSE(original.Listings.empty());
  int n = 0;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.Name);
    std::string text = base;
    const std::size_t at = text.find(v.From);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, v.From.size(), v.To);
    const fs::path folder = Work.Path / ("v" + std::to_string(++n));
    fs::create_directories(folder);
    WriteFile(folder / "p.pas", text);
    const Compiled changed = Compile(folder / "p.pas", folder / "obj");
    ASSERT_TRUE(changed.Ok) << changed.Log;
    EXPECT_EQ(SameCode(original, changed), v.Same) << FirstDifference(original, changed);
  }
}

// Text as p.pas in a folder of its own under Work, compiled, formatted (the classic run,
// or the engine keeping comments) and compiled again: the same code both times.
void ExpectSameCodeAfterFormatting(const fs::path& Work, const std::string& folder, const std::string& text,
                                   bool keepComments) {
  fs::create_directories(Work / folder / "fmt");
  WriteFile(Work / folder / "p.pas", text);
  const Compiled before = Compile(Work / folder / "p.pas", Work / folder / "obj-before");
  ASSERT_TRUE(before.Ok) << before.Log;
  if (keepComments) {
    FormatSettings settings;
    settings.KeepComments = true;
    WriteFile(Work / folder / "fmt" / "p.pas", FormatText(text, settings));
  } else {
    std::string log;
    ASSERT_TRUE(Format(Work, folder + "/p.pas", folder + "/fmt/p.pas", log)) << log;
  }
  const std::string formatted = ReadAll(Work / folder / "fmt" / "p.pas");
  const Compiled after = Compile(Work / folder / "fmt" / "p.pas", Work / folder / "obj-after");
  EXPECT_TRUE(after.Ok) << "formatted text:\n" << formatted << "\n" << ErrorLines(after.Log);
  if (after.Ok) {
    EXPECT_TRUE(SameCode(before, after)) << FirstDifference(before, after);
  }
}

// Programs written for the places where a layout rule meets the language's own
// spelling: each must compile after formatting to the code it compiled to before.
TEST_F(CompileEquivalence, EdgeProgramsCompileToTheSameCode) {
  const std::vector<std::pair<const char*, std::string>> programs = {
      {"string pieces", "program p; const s = 'It''s'#13#10'x'^M^G'y'; t = #65'b'#$42; "
                        "begin WriteLn(s, t, 'a''b', ''''); end."},
      {"control characters after operator words",
       "program p; var c: Char; x: Integer; begin x := 0;\n"
       "for c := ^A to ^[ do x := Ord(^[) mod Ord(^]); if c in [^[, ^\\] then x := 1; WriteLn(x); end."},
      {"numbers", "program p; const a = 1.5e-3; b = 2E+4; c = $FF; type d = 1..10; var r: Real; "
                  "begin r := a * b - 3.25e-2 + c; WriteLn(r:0:6, Low(d)); end."},
      {"records with variant parts",
       "program p; type T = record case k: Byte of 0: (i: Integer); 1: (r: Real; "
       "case b: Boolean of True: (c: Char)); end; U = record x: Integer; case Byte of "
       "0: (w: Word); end; var v: T; q: U; begin v.k := 1; v.c := 'z'; q.w := 7; "
       "WriteLn(v.c, q.w); end."},
      {"conditional directives", "program p; {$DEFINE A} begin {$IFDEF A} WriteLn('a'); {$ELSE} "
                                 "WriteLn('b'); {$ENDIF} (*$I+*) end."},
      {"comments everywhere", "program {x} p (*y*); var {z} i: {w} Integer; begin i := {v} 1 (* u *) + 2; "
                              "WriteLn(i) { t } end { s }."},
      {"case and else", "program p; var i: Integer; begin for i := 1 to 3 do case i of 1, 2: "
                        "if i = 1 then WriteLn('one') else WriteLn('two'); else WriteLn('many'); end; end."},
      {"objects", "program p; type TA = object x: Integer; constructor Init(a: Integer); "
                  "function Get: Integer; virtual; end; constructor TA.Init(a: Integer); begin x := a end; "
                  "function TA.Get: Integer; begin Get := x end; var o: TA; begin o.Init(3); "
                  "WriteLn(o.Get); end."},
  };
  int n = 0;
  for (const auto& [name, text] : programs) {
    SCOPED_TRACE(name);
    ExpectSameCodeAfterFormatting(Work.Path, "e" + std::to_string(++n), text, false);
  }
}

// Free Pascal's own lexical forms («//» comments, «%» and «&» numbers, «&» words, the
// operator pairs) and an assembler block in AT&T syntax, Free Pascal's default on
// x86: each compiles after formatting, with and without kept comments, to the code it
// compiled to before.
TEST_F(CompileEquivalence, FreePascalLexicalFormsCompileToTheSameCode) {
  const std::vector<std::pair<const char*, std::string>> programs = {
      {"line comments and Free Pascal tokens",
       "program p; // don't { (*\n{$COPERATORS ON}\ntype TSet = set of 0..15;\n"
       "var i, &begin: LongInt; s, t: TSet; // {x}\nbegin\n  i := %1010 + &17; // (* y\n"
       "  &begin := i << 2 >> 1;\n  i += 1; i -= 2; i *= 3;\n  s := [1, 2]; t := [2, 3]; s := s >< t;\n"
       "  if i > 0 // why\n  then WriteLn(i, ' ', &begin, ' ', 1 in s) // done\n  else WriteLn('none');\nend.\n"},
      {"AT&T assembler",
       "program p;\nfunction AddIt(a, b: LongInt): LongInt; assembler; nostackframe;\nasm\n"
       "  movl %edi,%eax // a\n  addl %esi,%eax\n  movl $3,%ecx\n  movl $-8,%edx\n.Lloop:\n"
       "  decl %ecx\n  jnz .Lloop\n  leaq -8(%rsp,%rcx,4),%rdx\n  movl %eax,%edx\nend;\n"
       "begin\n  WriteLn(AddIt(2, 3));\nend.\n"},
  };
  int n = 0;
  for (const auto& [name, text] : programs) {
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(std::string(name) + (keep ? ", comments kept" : ""));
      ExpectSameCodeAfterFormatting(Work.Path, "f" + std::to_string(++n), text, keep);
    }
  }
}

// Formats one file of the work folder into another; false (with a log) on failure.
using FormatStep = std::function<bool(const fs::path& folder, const std::string& from, const std::string& to,
                                      std::string& log)>;

// The engine in process with these settings, the command line's options being parsed elsewhere.
bool FormatInProcess(const FormatSettings& settings, const fs::path& folder, const std::string& from,
                     const std::string& to, std::string& log) {
  const FormatResult result = FormatWithErrors(ReadAll(folder / from), settings);
  if (!result.Errors.empty()) {
    log = "error " + std::to_string(result.Errors.front());
    return false;
  }
  WriteFile(folder / to, result.Output);
  return true;
}

bool FormatKeepingComments(const fs::path& folder, const std::string& from, const std::string& to,
                           std::string& log) {
  FormatSettings settings;
  settings.KeepComments = true;
  return FormatInProcess(settings, folder, from, to, log);
}

bool FormatKeepingCommentsAndBlankLines(const fs::path& folder, const std::string& from, const std::string& to,
                                        std::string& log) {
  FormatSettings settings;
  settings.KeepComments = true;
  settings.KeepBlankLines = true;
  return FormatInProcess(settings, folder, from, to, log);
}

// The narrowest --width with comments and blank lines kept: the most breaks, beside
// comments too.
bool FormatNarrowest(const fs::path& folder, const std::string& from, const std::string& to, std::string& log) {
  FormatSettings settings;
  settings.KeepComments = true;
  settings.KeepBlankLines = true;
  settings.Width = 40;
  return FormatInProcess(settings, folder, from, to, log);
}

void ExpectCorpusCompilesToTheSameCode(const fs::path& work, const FormatStep& format, const char* title) {
  const fs::path corpus = fs::path(VELMORA_CORPUS) / "fpc";
  std::error_code ec;
  if (!fs::is_directory(corpus, ec)) GTEST_SKIP() << "no corpus at " << corpus;
  const fs::path& Work = work;  // the folder of this test

  // Two copies of the tree, the original and the formatted one, so that units found
  // beside a program are the formatted ones too.
  const fs::path before = Work / "before";
  const fs::path after = Work / "after";
  fs::copy(corpus, before, fs::copy_options::recursive);
  std::vector<std::string> files;  // relative to the copies
  for (const auto& entry : fs::recursive_directory_iterator(before)) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    if (entry.is_directory()) fs::create_directories(after / fs::relative(entry.path(), before));
    if (entry.is_regular_file() && entry.path().extension() == ".pas")
      files.push_back(fs::relative(entry.path(), before).generic_string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  std::vector<std::string> formatFailures(files.size());
  InParallel(files.size(), [&](std::size_t i) {
    std::string log;
    if (!format(Work, "before/" + files[i], "after/" + files[i], log) ||
        !fs::is_regular_file(after / files[i]))
      formatFailures[i] = files[i] + ": the formatter failed:\n" + log;
  });
  for (const std::string& f : formatFailures)
    if (!f.empty()) ADD_FAILURE() << f;

  std::vector<Compiled> original(files.size()), formatted(files.size());
  InParallel(files.size(), [&](std::size_t i) {
    original[i] = Compile(before / files[i], Work / "obj-before" / files[i]);
    if (original[i].Ok && formatFailures[i].empty())
      formatted[i] = Compile(after / files[i], Work / "obj-after" / files[i]);
  });

  // Guards against a comparison of unformatted copies.
  int rewritten = 0;
  for (const std::string& f : files) rewritten += ReadAll(before / f) != ReadAll(after / f);

  int compiled = 0, compiledAfter = 0, identical = 0;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!original[i].Ok) continue;
    ++compiled;
    if (!formatFailures[i].empty()) continue;
    if (!formatted[i].Ok) {
      faults.push_back(files[i] + ": compiles before formatting but not after:\n" +
                       ErrorLines(formatted[i].Log));
      continue;
    }
    ++compiledAfter;
    if (SameCode(original[i], formatted[i])) {
      ++identical;
    } else {
      faults.push_back(files[i] + ": different code after formatting: " +
                       FirstDifference(original[i], formatted[i]));
    }
  }
  std::printf("Compile equivalence over %s%s:\n", corpus.c_str(), title);
  std::printf("  files: %zu (text changed by formatting: %d); compile as they stand: %d; compile "
              "after formatting: %d; same code: %d\n",
              files.size(), rewritten, compiled, compiledAfter, identical);
  for (const std::string& f : faults) std::printf("    %s\n", f.c_str());
  std::fflush(stdout);
  EXPECT_GT(compiled, 0);
  EXPECT_GT(rewritten, 0);
  EXPECT_TRUE(faults.empty()) << faults.size() << " files changed meaning (listed above)";
}

TEST_F(CompileEquivalence, FormattedCorpusCompilesToTheSameCode) {
  ExpectCorpusCompilesToTheSameCode(Work.Path, Format, "");
}

TEST_F(CompileEquivalence, FormattedCorpusWithKeptCommentsCompilesToTheSameCode) {
  ExpectCorpusCompilesToTheSameCode(Work.Path, FormatKeepingComments, ", comments kept");
}

TEST_F(CompileEquivalence, CorpusBrokenToTheNarrowestWidthCompilesToTheSameCode) {
  ExpectCorpusCompilesToTheSameCode(Work.Path, FormatNarrowest, ", comments and blank lines kept, --width=40");
}

TEST_F(CompileEquivalence, FormattedCorpusWithKeptBlankLinesCompilesToTheSameCode) {
  ExpectCorpusCompilesToTheSameCode(Work.Path, FormatKeepingCommentsAndBlankLines, ", comments and blank lines kept");
}

}  // namespace
