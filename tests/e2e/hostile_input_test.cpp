// Hostile inputs through the built program: each has one clear outcome, and no file changes that should not.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/pascal_tokens.h"

#include "support/file_text.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInput = 524288;

using shell_run::Quote;

using file_text::ReadAll;

using file_text::WriteFile;

// A fresh folder for one test, named for this file's tests.
class TempFolder : public file_text::TempFolder {
 public:
  TempFolder() : file_text::TempFolder("velmora-hostile") {}
};

struct Outcome {
  int Status = -1;
  std::string Out;  // the last 64 KiB: the progress line is redrawn for every token
  std::string Err;
};

// Runs the program in `folder` with English texts, answering yes. `limits` is shell
// text run first in the program's own shell (a file size limit, say).
Outcome Velmfmt(const fs::path& folder, const fs::path& io, const std::vector<std::string>& args,
                const std::string& limits = "") {
  // A run that hangs ends after two minutes with status 124.
  std::string command = "cd " + Quote(folder.string()) + " && { " + limits + " printf y | timeout 120 " +
                        Quote(VELMFMT_PATH) + " -le";
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>" + Quote((io / "stderr").string()) + "; echo $? >" + Quote((io / "status").string()) +
             "; } | tail -c 65536 >" + Quote((io / "stdout").string());
  Outcome r;
  if (std::system(command.c_str()) != 0) return r;
  r.Status = std::stoi("0" + ReadAll(io / "status"));
  r.Out = ReadAll(io / "stdout");
  r.Err = ReadAll(io / "stderr");
  return r;
}

// Every file and folder below `root` with its bytes, to show what a run changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).generic_string();
    // Special files are never opened: a FIFO would block.
    all[name] = e.is_directory()      ? std::string("<folder>")
                : e.is_regular_file() ? ReadAll(e.path())
                : e.is_fifo()         ? std::string("<fifo>")
                : e.is_character_file() ? std::string("<character device>")
                                        : std::string("<other>");
  }
  return all;
}

std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::set<std::string> r;
  for (const auto& [name, bytes] : before) {
    auto a = after.find(name);
    if (a == after.end() || a->second != bytes) r.insert(name);
  }
  for (const auto& [name, bytes] : after)
    if (before.count(name) == 0) r.insert(name);
  return r;
}

// The output keeps the input's tokens, up to where the input stops being Pascal.
::testing::AssertionResult TokensKept(const std::string& input, const std::string& output) {
  const PascalLexResult a = LexPascal(input);
  const PascalLexResult b = LexPascal(output);
  const TokenComparison c = CompareTokens(a.Tokens, b.Tokens, !a.Complete);
  if (c.Same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << c.Explanation;
}

template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

bool OnlyCrLf(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) return false;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

bool OneLine(const std::string& s) {
  return !s.empty() && s.back() == '\n' && s.find('\n') == s.size() - 1;
}

const std::string CannotOpen = "Error loading input file.";
const std::string CannotCreate = "Error writing output file.";
const std::string TooBig = "Error loading input file in memory.";

const std::string Program =
    "program Demo;\r\nvar x: Integer;\r\nbegin\r\n  x := 1;\r\n  if x > 0 then WriteLn('ok')\r\nend.\r\n";

// A program of exactly `size` bytes: statements, then blanks to fill.
std::string ProgramOfSize(std::size_t size) {
  std::string text = "begin\r\n";
  const std::string line = "  x := x + 1;\r\n";
  const std::string end = "end.\r\n";
  while (text.size() + line.size() + end.size() <= size) text += line;
  text += std::string(size - text.size() - end.size(), ' ');
  return text + end;
}

struct Case {
  std::string Name;
  std::function<void(const fs::path&)> Setup;  // lays out the run folder
  std::vector<std::string> Args;
  int Status;
  std::set<std::string> Changes;  // the only entries of the folder that may change
  std::function<void(const fs::path&, const Outcome&)> Check = nullptr;
  std::string Limits = "";
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    ASSERT_FALSE(work.Path.empty());
    const fs::path folder = work.Path / "run";
    const fs::path io = work.Path / "io";
    fs::create_directories(folder);
    fs::create_directories(io);
    c.Setup(folder);
    const auto before = Snapshot(folder);
    const Outcome o = Velmfmt(folder, io, c.Args, c.Limits);
    EXPECT_EQ(o.Status, c.Status) << "stdout ends: " << o.Out.substr(o.Out.size() > 300 ? o.Out.size() - 300 : 0)
                                  << "\nstderr: " << o.Err;
    std::set<std::string> changes = Changed(before, Snapshot(folder));
    EXPECT_EQ(changes, c.Changes);
    if (o.Status == 0) {
      EXPECT_EQ(o.Err, "");
    }
    if (c.Check) c.Check(folder, o);
  }
}

// The run formatted `in` into `out`, keeping its tokens.
std::function<void(const fs::path&, const Outcome&)> Formatted(const std::string& in, const std::string& out) {
  return [in, out](const fs::path& folder, const Outcome&) {
    const std::string input = ReadAll(folder / in);
    const std::string output = ReadAll(folder / out);
    EXPECT_FALSE(output.empty());
    EXPECT_TRUE(TokensKept(input, output));
  };
}

std::function<void(const fs::path&, const Outcome&)> Says(const std::string& text) {
  return [text](const fs::path&, const Outcome& o) {
    EXPECT_NE(o.Out.find(text), std::string::npos) << o.Out.substr(o.Out.size() > 300 ? o.Out.size() - 300 : 0);
  };
}

std::function<void(const fs::path&)> Files(std::map<std::string, std::string> files,
                                           std::vector<std::string> folders = {}) {
  return [files, folders](const fs::path& folder) {
    for (const std::string& d : folders) fs::create_directories(folder / d);
    for (const auto& [name, text] : files) WriteFile(folder / name, text);
  };
}

// A path of exactly `length` characters below the run folder, in 100-character folders.
std::string LongPath(std::size_t length, const std::string& file) {
  std::string path;
  while (path.size() + 100 + file.size() < length) path += std::string(99, 'd') + "/";
  path += std::string(length - path.size() - file.size() - 1, 'e') + "/";
  return path + file;
}

TEST(HostileInput, FilesAndFolders) {
  const std::string inUnderLong = LongPath(4000, "in.pas");
  const std::string outUnderLong = LongPath(4000, "out.pas");
  std::vector<Case> cases = {
      {"input that does not exist", Files({}), {"none.pas", "out.pas"}, 1, {}, Says(CannotOpen)},
      {"a folder as input", Files({}, {"src.d"}), {"src.d", "out.pas"}, 1, {}, Says(CannotOpen)},
      {"a folder as output", Files({{"in.pas", Program}}, {"out.d"}), {"in.pas", "out.d"}, 1, {},
       Says(CannotCreate)},
      {"an output folder that does not exist", Files({{"in.pas", Program}}), {"in.pas", "missing/out.pas"}, 1,
       {}, Says(CannotCreate)},
      {"output over its own input", Files({{"in.pas", Program}}), {"in.pas", "in.pas"}, 0, {"in.pas"},
       [](const fs::path& folder, const Outcome&) { EXPECT_TRUE(TokensKept(Program, ReadAll(folder / "in.pas"))); }},
      {"a name with spaces", Files({{"my prog.pas", Program}}), {"my prog.pas"}, 0, {"my prog.vmf"},
       Formatted("my prog.pas", "my prog.vmf")},
      {"a name with quotes", Files({{"it's \"q\".pas", Program}}), {"it's \"q\".pas"}, 0, {"it's \"q\".vmf"},
       Formatted("it's \"q\".pas", "it's \"q\".vmf")},
      {"a name with non-ASCII letters", Files({{"caf\xc3\xa9 \xc3\x9c.pas", Program}}),
       {"caf\xc3\xa9 \xc3\x9c.pas"}, 0, {"caf\xc3\xa9 \xc3\x9c.vmf"},
       Formatted("caf\xc3\xa9 \xc3\x9c.pas", "caf\xc3\xa9 \xc3\x9c.vmf")},
      // The platform takes paths of 4,000 characters; a name cut short would open or
      // create some other file.
      {"an input path of 4,000 characters",
       [&](const fs::path& folder) {
         fs::create_directories((folder / inUnderLong).parent_path());
         WriteFile(folder / inUnderLong, Program);
       },
       {inUnderLong, "out.pas"}, 0, {"out.pas"}, nullptr},
      {"an output path of 4,000 characters",
       [&](const fs::path& folder) {
         fs::create_directories((folder / outUnderLong).parent_path());
         WriteFile(folder / "in.pas", Program);
       },
       {"in.pas", outUnderLong}, 0, {outUnderLong}, nullptr},
  };
  RunCases(cases);
}

TEST(HostileInput, FullDevice) {
  const std::string big = ProgramOfSize(100000);
  // "full" has no extension, so the name reaches the device through a link.
  const auto linkToFull = [](const fs::path& folder) {
    WriteFile(folder / "in.pas", Program);
    fs::create_symlink("/dev/full", folder / "full.out");
  };
  std::vector<Case> cases = {
      {"output to a full device", linkToFull, {"in.pas", "full.out"}, 1, {},
       [](const fs::path&, const Outcome& o) { EXPECT_TRUE(OneLine(o.Err)) << o.Err; }},
      // A disk that fills while the text is written over its own input: the input stays
      // as it was and no temporary file is left beside it.
      {"a full disk while replacing the input", Files({{"big.pas", big}}), {"big.pas", "big.pas"}, 1, {},
       [](const fs::path&, const Outcome& o) { EXPECT_TRUE(OneLine(o.Err)) << o.Err; },
       "trap '' XFSZ; ulimit -f 16;"},
  };
  // Special files read as empty texts and stay what they are, also when named as their
  // own output, where a replacement would put a plain file in their place.
  cases.push_back({"a FIFO as input and output",
                   [](const fs::path& folder) { ASSERT_EQ(::mkfifo((folder / "fifo.pas").c_str(), 0644), 0); },
                   {"fifo.pas", "fifo.pas"}, 0, {}, nullptr});
  if (::geteuid() == 0) {  // only root may make a device node
    cases.push_back({"a character device as input and output",
                     [](const fs::path& folder) {
                       ASSERT_EQ(::mknod((folder / "null.pas").c_str(), S_IFCHR | 0644, ::makedev(1, 3)), 0);
                     },
                     {"null.pas", "null.pas"}, 0, {}, nullptr});
  }
  RunCases(cases);
}

TEST(HostileInput, Contents) {
  std::string binary;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 65536; ++i) {
    seed = seed * 1103515245u + 12345u;
    binary += static_cast<char>(i < 256 ? i : static_cast<int>(seed >> 16));
  }
  const std::string lf = "program p;\nbegin\n  x := 1;\n  y := 'a';\nend.\n";
  std::string cr = lf;
  for (char& c : cr)
    if (c == '\n') c = '\r';
  struct Text {
    const char* Name;
    std::string Bytes;
    bool LineEndsCrLf;  // the output's line ends are all CR LF
  };
  const std::vector<Text> texts = {
      {"a binary file", binary, false},
      {"NUL bytes", Bytes("begin\r\n  x := \0y;\r\n  z := 1 + \0- 2;\r\nend.\r\n"), true},
      {"bytes 128 to 255", "begin\r\n  s := 'caf\xe9 \x80\xff';\r\n  x := \x80\xfe y;\r\n  \xb3\xc4\xda z;\r\nend.\r\n", true},
      {"CR-only line ends", cr, true},
      {"LF-only line ends", lf, true},
      {"no final line end", "program p;\r\nbegin\r\n  x := 1\r\nend.", true},
      {"unterminated comment", "begin\r\n  x := 1;\r\n  { never closed\r\n  y := 2;\r\n", true},
      {"unterminated string", "begin\r\n  x := 'never closed;\r\n  y := 2;\r\n", false},
      {"unterminated directive", "begin\r\n  x := 1;\r\n  {$IFDEF never closed\r\n  y := 2;\r\n", false},
      {"control characters after operator words",
       "begin\r\n  for c := ^A to ^[ do x := Ord(^[) mod Ord(^]);\r\nend.\r\n", true},
      // Not Pascal, but reachable past a nested variant part: the last token of a
      // variant part is written with a space in front of it whatever it follows.
      {"a constant of several pieces ending a variant part",
       "type t = record case b: Byte of 0: (x: Real); y = 0.5; z = 'a'#13 end;\r\n", true},
      {"doubled quotes in ASM strings", "begin\r\n  asm\r\n    db 'c''d', \"a\"\"b\"\r\n  end;\r\nend.\r\n", true},
      {"unterminated ASM block", "procedure P; assembler;\r\nasm\r\n  mov ax, 1\r\n  shl ax, 4\r\n", true},
  };
  std::vector<Case> cases;
  for (const Text& t : texts) {
    cases.push_back({t.Name, Files({{"in.pas", t.Bytes}}), {"in.pas", "out.pas"}, 0, {"out.pas"},
                     [t](const fs::path& folder, const Outcome&) {
                       const std::string output = ReadAll(folder / "out.pas");
                       EXPECT_TRUE(TokensKept(t.Bytes, output));
                       if (t.LineEndsCrLf) {
                         // Up to the final "end.": what follows it stands as in the input.
                         const std::size_t end = output.rfind("end.");
                         EXPECT_TRUE(OnlyCrLf(output.substr(0, end == std::string::npos ? output.size() : end + 4))) << output;
                       }
                     }});
  }
  // What stands after an unterminated string or directive is part of it and is kept.
  cases.push_back({"unterminated string keeps its text", Files({{"in.pas", "x := 'abc def"}}),
                   {"in.pas", "out.pas"}, 0, {"out.pas"}, [](const fs::path& folder, const Outcome&) {
                     EXPECT_NE(ReadAll(folder / "out.pas").find("'abc def"), std::string::npos);
                   }});
  cases.push_back({"unterminated directive keeps its text", Files({{"in.pas", "x := 1; {$I+ abc def"}}),
                   {"in.pas", "out.pas"}, 0, {"out.pas"}, [](const fs::path& folder, const Outcome&) {
                     EXPECT_NE(ReadAll(folder / "out.pas").find("{$I+ abc def"), std::string::npos);
                   }});
  RunCases(cases);
}

TEST(HostileInput, SizeLimit) {
  const std::string fits = ProgramOfSize(MaxInput);
  const std::string over = ProgramOfSize(MaxInput + 1);
  ASSERT_EQ(fits.size(), MaxInput);
  ASSERT_EQ(over.size(), MaxInput + 1);
  auto emptyOutput = [](const fs::path& folder, const Outcome& o) {
    EXPECT_NE(o.Out.find(TooBig), std::string::npos);
    EXPECT_EQ(ReadAll(folder / "out.pas"), "");
  };
  std::vector<Case> cases = {
      {"exactly 524,288 bytes", Files({{"in.pas", fits}}), {"in.pas", "out.pas"}, 0, {"out.pas"},
       Formatted("in.pas", "out.pas")},
      {"524,289 bytes", Files({{"in.pas", over}}), {"in.pas", "out.pas"}, 1, {"out.pas"}, emptyOutput},
      {"524,289 bytes over its own input", Files({{"in.pas", over}}), {"in.pas", "in.pas"}, 1, {}, Says(TooBig)},
  };
  RunCases(cases);
}

// Nesting in about 40,000 bytes (formatted on the program's own stack), 100,000 deep,
// and as deep as the size limit allows.
TEST(HostileInput, DeepNesting) {
  struct Construct {
    const char* Name;
    std::string Head, Open, Close, Tail;
  };
  const std::vector<Construct> constructs = {
      {"BEGIN", "", "begin ", "", ""},
      {"BEGIN ... END", "", "begin ", "end; ", "."},
      {"IF", "begin ", "if a then ", "", "x end."},
      {"IF ... ELSE", "begin ", "if a then ", "else x ", "end."},
      {"RECORD", "type t = ", "record f: ", "", ""},
      {"RECORD ... END", "type t = ", "record f: ", "end; ", ""},
      {"CASE in a RECORD", "type t = record ", "case b: Integer of 1: (", "", ""},
      {"parentheses", "x := ", "( ", "", "1"},
      {"parentheses closed", "x := ", "( ", ") ", "1;"},
      {"brackets", "x := ", "a[ ", "", "1"},
      {"REPEAT", "begin ", "repeat ", "", ""},
      {"REPEAT ... UNTIL", "begin ", "repeat ", "until a; ", "end."},
      {"WHILE", "begin ", "while a do ", "", "x end."},
      {"FOR", "begin ", "for i := 1 to 2 do ", "", "x end."},
      {"WITH", "begin ", "with r do ", "", "x end."},
      {"CASE", "begin ", "case a of 1: ", "", "x end."},
      {"OBJECT", "type t = ", "object f: ", "", ""},
      {"ASM inside BEGIN", "", "begin asm nop end; ", "", ""},
  };
  std::vector<Case> cases;
  for (const Construct& c : constructs) {
    const std::size_t level = c.Open.size() + c.Close.size();
    const std::size_t fixed = c.Head.size() + c.Tail.size();
    const std::size_t deepest = (MaxInput - fixed) / level;
    for (std::size_t depth : {40000 / level, std::size_t{100000}, deepest}) {
      std::string text = c.Head;
      for (std::size_t i = 0; i < depth; ++i) text += c.Open;
      text += c.Tail;
      for (std::size_t i = 0; i < depth && !c.Close.empty(); ++i) text += c.Close;
      const std::string name = std::string(c.Name) + " nested " + std::to_string(depth) + " deep";
      if (text.size() <= MaxInput) {
        cases.push_back({name, Files({{"in.pas", text}}), {"in.pas", "out.pas"}, 0, {"out.pas"},
                         Formatted("in.pas", "out.pas")});
      } else {
        cases.push_back({name + " (" + std::to_string(text.size()) + " bytes)", Files({{"in.pas", text}}),
                         {"in.pas", "out.pas"}, 1, {"out.pas"}, [](const fs::path& folder, const Outcome& o) {
                           EXPECT_NE(o.Out.find(TooBig), std::string::npos);
                           EXPECT_EQ(ReadAll(folder / "out.pas"), "");
                         }});
      }
      if (depth == deepest) break;
    }
  }
  RunCases(cases);
}

}  // namespace
