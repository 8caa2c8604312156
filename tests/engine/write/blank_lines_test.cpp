// Kept blank lines: where an author's empty line comes back and where it never does, with and without kept comments, and over the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout_case.h"
#include "support/corpus_files.h"
#include "support/filled_lines.h"
#include "support/memory_formatter.h"
#include "support/stable_format.h"

namespace fs = std::filesystem;

namespace {

using layout::Visible;

FormatSettings Blank() {
  FormatSettings s;
  s.KeepBlankLines = true;
  return s;
}

FormatSettings BlankAndComments() {
  FormatSettings s = Blank();
  s.KeepComments = true;
  return s;
}

FormatSettings BlankWithoutDivider() {
  FormatSettings s = Blank();
  s.Divider = false;
  return s;
}

#define DIV VELMORA_DIVIDER

struct Example {
  const char* Name;
  std::string_view Input;
  FormatSettings Settings;
  std::string_view Expected;
};

void PrintTo(const Example& E, std::ostream* Out) { *Out << E.Name; }

class BlankLineExamples : public testing::TestWithParam<Example> {};

TEST_P(BlankLineExamples, AreLaidOutByteForByteAndFormatToThemselves) {
  const Example& e = GetParam();
  const FormatResult first = FormatWithErrors(e.Input, e.Settings);
  EXPECT_TRUE(first.Errors.empty());
  EXPECT_EQ(first.Output, e.Expected) << "actual:\n" << Visible(first.Output) << "\nexpected:\n" << Visible(e.Expected);
  EXPECT_TRUE(FormatsToItself(first.Output, e.Settings));
}

INSTANTIATE_TEST_SUITE_P(
    Places, BlankLineExamples,
    testing::Values(
        // One empty line for a run of any length.
        Example{"BetweenStatements", "begin\n  a;\n\n  b;\n\n\n  c;\nend.", Blank(),
                "\r\nbegin\r\n  a;\r\n\r\n  b;\r\n\r\n  c;\r\nend."},
        // Never right after an opening word, never right before a closing or middle one.
        Example{"NotAtTheEdgesOfABlock", "begin\n\n  a;\n\nend.", Blank(), "\r\nbegin\r\n  a;\r\nend."},
        Example{"NotAtTheEdgesOfALoop", "repeat\n\n  a;\n\n  b\n\nuntil c;\nx;", Blank(),
                "repeat\r\n  a;\r\n\r\n  b\r\nuntil c;\r\nx;\r\n"},
        Example{"BetweenCases", "case c of\n\n  1: a;\n\n  2: b;\n\n  else d;\n\nend;\nx;", Blank(),
                "case c of\r\n  1:\r\n    a;\r\n\r\n  2:\r\n    b;\r\n  else\r\n    d;\r\nend;\r\nx;\r\n"},
        // Between declarations; where the layout writes one (sections) nothing is added.
        Example{"BetweenDeclarations", "const\n  A = 1;\n\n  B = 2;\n\nvar\n  x: Integer;\n\n\nconst C = 3;\nbegin end.",
                Blank(), "\r\nconst\r\n  A = 1;\r\n\r\n  B = 2;\r\n\r\nvar\r\n  x : Integer;\r\n\r\nconst\r\n  C = 3;\r\n\r\nbegin\r\nend."},
        Example{"BetweenMembers", "type R = record\n\n  a: Byte;\n\n  b: Byte;\n\nend;\nbegin end.", Blank(),
                "\r\ntype\r\n  R = \r\n    record\r\n      a : Byte;\r\n\r\n      b : Byte;\r\n    end;\r\n\r\nbegin\r\nend."},
        Example{"NotAfterAVisibilityWord",
                "type O = object\n  private\n\n  a: Byte;\n\n  public\n\n  procedure P;\n\nend;\nbegin end.", Blank(),
                "\r\ntype\r\n  O = \r\n    object\r\n        private\r\n      a : Byte;\r\n\r\n        public\r\n"
                "      procedure P;\r\n    end;\r\n\r\nbegin\r\nend."},
        Example{"BetweenInstructions", "begin\n  asm\n\n    mov ax, 1\n\n    mov bx, 2\n\n  end;\nend.", Blank(),
                "\r\nbegin\r\n  asm\r\n      MOV ax, 1\r\n\r\n      MOV bx, 2\r\n  end;\r\nend."},
        Example{"BetweenDirectives", "{$R-}\n\n{$S-}\n\nbegin end.", Blank(), "{$R-}\r\n\r\n{$S-}\r\n\r\nbegin\r\nend."},
        // Routines: the divider and its empty lines stay as they are; so does a
        // modifier on its heading's line.
        Example{"BetweenRoutines", "procedure P; begin end;\n\nprocedure Q;\n\nfar;\nbegin end;\nbegin end.", Blank(),
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV
                "\r\n\r\nprocedure Q; far;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend."},
        // In an interface part the layout puts none between the headings.
        Example{"BetweenRoutineHeadingsOfAnInterface",
                "unit U;\ninterface\nprocedure A;\n\nprocedure B;\nimplementation\nprocedure A; begin end;\n\n"
                "procedure B; begin end;\nend.",
                Blank(),
                "unit\r\n  U;\r\n\r\ninterface\r\n\r\nprocedure A;\r\n\r\nprocedure B;\r\n\r\nimplementation\r\n\r\n" DIV
                "\r\n\r\nprocedure A;\r\nbegin\r\nend;\r\n\r\n" DIV "\r\n\r\nprocedure B;\r\nbegin\r\nend;\r\nend."},
        Example{"BetweenRoutinesWithoutDivider", "procedure P; begin end;\n\nprocedure Q; begin end;\nbegin end.",
                BlankWithoutDivider(), "\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\nprocedure Q;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend."},
        // Inside a statement, a parameter list or an IF nothing is given back.
        Example{"NotInsideALine",
                "procedure P(a: Integer;\n\n b: Integer);\nbegin\n  x := f(1,\n\n 2);\n  if a then\n\n    b;\nend;\nbegin end.",
                Blank(),
                "\r\n" DIV "\r\n\r\nprocedure P ( a : Integer; b : Integer );\r\nbegin\r\n  x := f ( 1, 2 );\r\n  if a then\r\n"
                "    b;\r\nend;\r\n\r\nbegin\r\nend."},
        // Dropped comments leave one empty line where any part of the gap had one.
        Example{"AroundDroppedComments", "begin\n  a;\n  { c }\n\n  b;\n\n  { d }\n\n  c;\nend.", Blank(),
                "\r\nbegin\r\n  a;\r\n\r\n  b;\r\n\r\n  c;\r\nend."},
        // Object Pascal's words are known by their text: no empty line after "try" or
        // before "finally", "except" or "end".
        Example{"ExceptionWordsByTheirText",
                "begin\n  try\n\n    a;\n\n  finally\n    b;\n\n  end;\n\n  x;\n\n  except\nend.", Blank(),
                "\r\nbegin\r\n  try a;\r\n  finally b;\r\nend;\r\n\r\nx;\r\nexcept end."},
        // CR LF, a lone CR and blanks on the empty line.
        Example{"LineEnds", "begin\r\n  a;\r\n\r\n  b;\r\r  c;\n  \t \n  d;\r\n  e;\nend.", Blank(),
                "\r\nbegin\r\n  a;\r\n\r\n  b;\r\n\r\n  c;\r\n\r\n  d;\r\n  e;\r\nend."},
        // Before the first token: nothing; after the final "end." the rest as it stands.
        Example{"AtTheEdgesOfTheText", "\n\nbegin\n  a;\nend.\n\n", Blank(), "\r\nbegin\r\n  a;\r\nend.\n\n"},
        Example{"BeforeATokenOpenToTheEnd", "begin\n  a;\n\n  x := 'open", Blank(),
                "\r\nbegin\r\n  a;\r\n\r\n  x := \r\n'open"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });

// With kept comments the empty line keeps its place among them, in the author's order.
INSTANTIATE_TEST_SUITE_P(
    AmongComments, BlankLineExamples,
    testing::Values(
        Example{"BeforeAndAfterOwnLineComments",
                "begin\n  a;\n\n  { before }\n  b;\n  { after }\n\n  c;\n  { one }\n\n  { two }\n  e;\nend.",
                BlankAndComments(),
                "\r\nbegin\r\n  a;\r\n\r\n  { before }\r\n  b;\r\n  { after }\r\n\r\n  c;\r\n  { one }\r\n\r\n  { two }\r\n"
                "  e;\r\nend."},
        Example{"AfterATrailingComment", "begin\n  c; { trailing }\n\n  d;\nend.", BlankAndComments(),
                "\r\nbegin\r\n  c; { trailing }\r\n\r\n  d;\r\nend."},
        // Not before a closing word, even with a comment between.
        Example{"NotBeforeACommentBeforeEnd", "begin\n  a;\n\n  { last }\nend.", BlankAndComments(),
                "\r\nbegin\r\n  a;\r\n  { last }\r\nend."},
        Example{"OnceForLongRuns", "begin\n  a;\n\n\n  { c1 }\n\n\n  { c2 } b;\n  c;\nend.", BlankAndComments(),
                "\r\nbegin\r\n  a;\r\n\r\n  { c1 }\r\n\r\n  { c2 } b;\r\n  c;\r\nend."},
        // The divider's empty lines stand; the author's line between comment and heading too.
        Example{"BesideTheDivider", "procedure P; begin end;\n\n{ about Q }\n\nprocedure Q; begin end;\nbegin end.",
                BlankAndComments(),
                "\r\n" DIV "\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\n" DIV
                "\r\n\r\n{ about Q }\r\n\r\nprocedure Q;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend."},
        Example{"BetweenInstructions", "begin\n  asm\n    mov ax, 1 { load }\n\n    { next }\n    mov bx, 2\n  end;\nend.",
                BlankAndComments(), "\r\nbegin\r\n  asm\r\n      MOV ax, 1 { load }\r\n\r\n      { next }\r\n      MOV bx, 2\r\n  end;\r\nend."},
        Example{"BeforeAnOpenComment", "begin\n  a;\n\n  b (* open", BlankAndComments(), "\r\nbegin\r\n  a;\r\n\r\n  b (* open"}),
    [](const testing::TestParamInfo<Example>& Info) { return std::string(Info.param.Name); });

// A text without empty lines comes out byte for byte as without the option, in both
// writers.
TEST(KeptBlankLines, ChangeNothingInATextWithoutThem) {
  for (std::string_view Input :
       {"program P;\nuses Crt;\nvar x: Integer;\nbegin\n  if x > 1 then x := 2 else x := 3;\nend.\n",
        "unit U;\ninterface\nprocedure P;\nimplementation\nprocedure P; assembler;\nasm\n  mov ax,1\nend;\nend.",
        "type T = object(TBase)\n  procedure Run(a: Integer); virtual;\nend;\nR = record case b: Byte of 1: (c: Char); end;",
        "begin case c of 1: x; { c } else y; end; repeat until a; x := 'it''s'#13; {$I+} end.", "  ", "x",
        "begin\r\n  x := 'abc\r\n  def  \r\n"}) {
    for (bool Comments : {false, true}) {
      FormatSettings Off;
      Off.KeepComments = Comments;
      FormatSettings On = Off;
      On.KeepBlankLines = true;
      EXPECT_EQ(Visible(FormatText(Input, On)), Visible(FormatText(Input, Off))) << Input;
    }
  }
}

// Statements of every length, an empty line between each two, over several output
// buffers: the look back at the output finds each line end also across a buffer's
// start, so each empty line comes out once and the rest is as without the option.
TEST(KeptBlankLines, ComeOutOnceAcrossTheOutputBuffers) {
  std::string Input = "begin\n";
  for (int I = 0; I < 6000; ++I) Input += "  x" + std::string(static_cast<std::size_t>(I % 23), 'y') + " := 1;\n\n";
  Input += "end.";
  for (bool Comments : {false, true}) {
    FormatSettings Off;
    Off.KeepComments = Comments;
    FormatSettings On = Off;
    On.KeepBlankLines = true;
    const std::string Plain = FormatText(Input, Off);
    std::string Expected;
    for (std::size_t At = 0; At < Plain.size();) {
      const std::size_t End = Plain.find("\r\n", At);
      const std::string_view Line = std::string_view(Plain).substr(At, End == std::string::npos ? End : End - At + 2);
      Expected += Line;
      // Between two statements, not before the last one's "end".
      if (Line.ends_with(";\r\n") && Plain.compare(End + 2, 3, "end") != 0) Expected += "\r\n";
      At = End == std::string::npos ? Plain.size() : End + 2;
    }
    const std::string Kept = FormatText(Input, On);
    ASSERT_GT(Kept.size(), 3u * TFormatter::RunBufSize);
    EXPECT_TRUE(Kept == Expected) << FirstDifference(Expected, Kept);
  }
}

TEST(KeepBlankLinesSetting, IsOffAfterInit) {
  TMemoryFormatter F;
  EXPECT_FALSE(F.KeepBlankLines);
  F.KeepBlankLines = true;
  F.Init();
  EXPECT_FALSE(F.KeepBlankLines);
}

// --- Over the corpus ---

std::size_t EmptyLinePairs(std::string_view Text) {
  std::size_t n = 0;
  for (std::size_t at = Text.find("\r\n\r\n\r\n"); at != std::string_view::npos; at = Text.find("\r\n\r\n\r\n", at + 2)) ++n;
  return n;
}

// With the option every output is the one without it plus empty lines alone (so the
// same tokens and comments), never two empty lines in a row where the layout has
// none, and as stable as without it.
TEST(KeptBlankLinesCorpus, AddOnlyEmptyLinesAndKeepTheOutputStable) {
  const std::vector<fs::path> files = CorpusFilesEndingIn({".pas", ".pp"});
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELMORA_CORPUS;
  int added = 0;
  for (bool comments : {false, true}) {
    FormatSettings off;
    off.KeepComments = comments;
    FormatSettings on = off;
    on.KeepBlankLines = true;
    for (const fs::path& path : files) {
      const std::string input = FileBytes(path);
      if (input.size() > 524288) continue;
      const std::string name = fs::relative(path, VELMORA_CORPUS).generic_string() + (comments ? " (comments)" : "");
      const std::string plain = FormatText(input, off);
      const std::string kept = FormatText(input, on);
      EXPECT_TRUE(FilledLines(kept) == FilledLines(plain)) << name << ": " << FirstDifference(plain, kept);
      EXPECT_LE(EmptyLinePairs(kept), EmptyLinePairs(plain)) << name;
      if (FormatsToItself(plain, off)) {
        EXPECT_TRUE(FormatsToItself(kept, on)) << name;
      }
      added += kept != plain;
    }
  }
  EXPECT_GT(added, 0);
}

}  // namespace
