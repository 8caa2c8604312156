// The built program through pipes: banner, help, summary, prompt, closing sequence, error texts, names, exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/help_texts.h"
#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

namespace file_names_test {
bool EndsWithPas(const std::string& Name) {
  std::string Upper;
  for (char C : Name) Upper += static_cast<char>(C >= 'a' && C <= 'z' ? C - 32 : C);
  return Upper.size() >= 4 && Upper.compare(Upper.size() - 4, 4, ".PAS") == 0;
}
}  // namespace file_names_test

const std::string Banner = "Velmora 1.0b.\r\n";
const std::string Demo = "program demo; var i: integer; begin for i := 1 to 3 do writeln(i) end.";
const std::string ThanksItalian = "\n\r\nGrazie per aver usato Velmora. \a\r\n";
const std::string ThanksEnglish = "\n\r\nTank you for using Velmora. \a\r\n";

struct SummaryValues {
  std::string In, Out, Keywords = "usa dizionario interno.", Idents = "IgNoRa", Indent = "2", Divider = "Sì";
};

std::string Italian(const SummaryValues& V) {
  return "File di input: " + V.In + "\r\nFile di output: " + V.Out + "\r\nParole riservate: " + V.Keywords +
         "\r\nVariabili ed identificatori: " + V.Idents + "\r\nSpazi di indentatura: " + V.Indent +
         "\r\nSeparatore procedure: " + V.Divider + "\r\n";
}

std::string English(const SummaryValues& V) {
  return "Input File: " + V.In + "\r\nOutput File: " + V.Out + "\r\nKeywords: " + V.Keywords +
         "\r\nVariables and identifiers: " + V.Idents + "\r\nSpaces for indent: " + V.Indent +
         "\r\nProcedure separators: " + V.Divider + "\r\n";
}

// Banner, summary, empty line, prompt and the echoed answer.
std::string UpToAnswer(const std::string& Summary, bool InEnglish, char Answer) {
  return Banner + Summary + "\r\n" + (InEnglish ? "Proceed? " : "Procedere? ") + Answer + "\r\n";
}

const std::string ItalianHelp = Banner + help_texts::Joined(help_texts::Italian);
const std::string EnglishHelp = Banner + help_texts::Joined(help_texts::English) + "Excuse for misstakes ;-) ";

// Every redraw of the progress line between the echoed answer and the closing LF;
// fails the test when one is not a whole, well-formed line.
std::vector<std::string> ProgressDraws(const std::string& Segment, bool InEnglish) {
  const std::string Left = InEnglish ? "Recoding:  0% " : "Ricodificando:  0% ";
  const std::string Right = InEnglish ? " 100%. Completed: " : " 100%. Completato: ";
  std::vector<std::string> Draws;
  std::size_t At = 0;
  while (At < Segment.size()) {
    EXPECT_EQ(Segment[At], '\r');
    std::size_t Next = Segment.find('\r', At + 1);
    std::string Draw = Segment.substr(At + 1, Next == std::string::npos ? Next : Next - At - 1);
    At = Next == std::string::npos ? Segment.size() : Next;
    Draws.push_back(Draw);
    EXPECT_EQ(Draw.substr(0, Left.size()), Left) << Draw;
    std::string Bar = Draw.substr(Left.size());
    int Filled = 0;
    while (Bar.compare(0, 3, "\xe2\x96\x88") == 0) {
      Bar.erase(0, 3);
      ++Filled;
    }
    EXPECT_LE(Filled, 30);
    EXPECT_EQ(Bar, std::string(static_cast<std::size_t>(30 - Filled), ' ') + Right + Bar.substr(Bar.size() - 4))
        << Draw;
    EXPECT_EQ(Bar.back(), '%');
  }
  return Draws;
}

struct Finished {
  ProgramRun Run;
  std::vector<std::string> Draws;
};

// Splits the output of an accepted run into what precedes the progress line, the
// progress draws and the closing.
std::string AfterProgress(const std::string& Out, const std::string& Head, const std::string& Closing,
                          std::vector<std::string>* Draws, bool InEnglish) {
  EXPECT_EQ(Out.substr(0, Head.size()), Head);
  EXPECT_GE(Out.size(), Head.size() + Closing.size());
  if (Out.size() < Head.size() + Closing.size()) return {};
  std::string Segment = Out.substr(Head.size(), Out.size() - Head.size() - Closing.size());
  if (Draws != nullptr) *Draws = ProgressDraws(Segment, InEnglish);
  return Out.substr(Out.size() - Closing.size());
}

TEST(Program, NoArgumentsShowsBannerAndItalianHelp) {
  ScratchFolder Folder;
  ProgramRun Run = RunProgram({}, "", Folder.Path());
  EXPECT_EQ(Run.Out, ItalianHelp);
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Folder.Listing(), "");
}

struct HelpCase {
  std::vector<std::string> Args;
  std::string Out;
  int Status;
};

class HelpScreens : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpScreens, AreAllTheProgramDoes) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ProgramRun Run = RunProgram(GetParam().Args, "s", Folder.Path());
  EXPECT_EQ(Run.Out, GetParam().Out);
  EXPECT_EQ(Run.Status, GetParam().Status);
  EXPECT_EQ(Run.Err, "");
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

INSTANTIATE_TEST_SUITE_P(
    Help, HelpScreens,
    testing::Values(HelpCase{{"-h"}, ItalianHelp, 0}, HelpCase{{"/H"}, ItalianHelp, 0},
                    HelpCase{{"-le", "-h"}, EnglishHelp, 0}, HelpCase{{"-h", "-le"}, ItalianHelp, 0},
                    HelpCase{{"prog", "-h"}, ItalianHelp, 0}, HelpCase{{"-h", "-q"}, ItalianHelp, 0},
                    // Refused command lines.
                    HelpCase{{"prog", "-q"}, ItalianHelp, 2}, HelpCase{{"-q", "-le"}, ItalianHelp, 2},
                    HelpCase{{"-le", "-q"}, EnglishHelp, 2}, HelpCase{{"-q", "-h"}, ItalianHelp, 2},
                    HelpCase{{"-"}, ItalianHelp, 2}, HelpCase{{"prog", "-k5"}, ItalianHelp, 2},
                    HelpCase{{"prog", "-k0"}, ItalianHelp, 2}, HelpCase{{"prog", "-kx"}, ItalianHelp, 2},
                    HelpCase{{"prog", "-k"}, ItalianHelp, 2}, HelpCase{{"prog", "-v0"}, ItalianHelp, 2},
                    HelpCase{{"prog", "-s0"}, ItalianHelp, 2}, HelpCase{{"prog", "-s11"}, ItalianHelp, 2},
                    HelpCase{{"prog", "-sx"}, ItalianHelp, 2}, HelpCase{{"prog", "-s"}, ItalianHelp, 2},
                    // Arguments, but no input name.
                    HelpCase{{"-le"}, EnglishHelp, 2}, HelpCase{{"-k2", "-p-"}, ItalianHelp, 2},
                    HelpCase{{""}, ItalianHelp, 2}));

struct SummaryCase {
  std::vector<std::string> Args;
  bool InEnglish;
  SummaryValues Values;
};

class Summaries : public testing::TestWithParam<SummaryCase> {};

TEST_P(Summaries, ShowTheSettingsAndAnsweringNOpensNothing) {
  const SummaryCase& C = GetParam();
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ProgramRun Run = RunProgram(C.Args, "n", Folder.Path());
  const std::string Summary = C.InEnglish ? English(C.Values) : Italian(C.Values);
  EXPECT_EQ(Run.Out, UpToAnswer(Summary, C.InEnglish, 'N') + "\r\n");
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

SummaryValues Named(const std::string& In, const std::string& Out) {
  SummaryValues V;
  V.In = In;
  V.Out = Out;
  return V;
}

SummaryValues With(SummaryValues V, const std::string& Keywords, const std::string& Idents, const std::string& Indent,
                   const std::string& Divider) {
  if (!Keywords.empty()) V.Keywords = Keywords;
  if (!Idents.empty()) V.Idents = Idents;
  if (!Indent.empty()) V.Indent = Indent;
  if (!Divider.empty()) V.Divider = Divider;
  return V;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Summaries,
    testing::Values(
        SummaryCase{{"prog"}, false, Named("PROG.PAS", "PROG.VMF")},
        SummaryCase{{"Prog.txt"}, false, Named("PROG.TXT", "PROG.VMF")},
        SummaryCase{{"prog", "out"}, false, Named("PROG.PAS", "OUT.VMF")},
        SummaryCase{{"prog", "out.lst"}, false, Named("PROG.PAS", "OUT.LST")},
        SummaryCase{{"../prog"}, false, Named("../PROG.PAS", "../PROG.VMF")},
        SummaryCase{{"dir.d/prog"}, false, Named("DIR.D/PROG.PAS", "DIR.D/PROG.VMF")},
        SummaryCase{{"prog", "-le"}, true, With(Named("PROG.PAS", "PROG.VMF"), "use internal dictionary.", "IgNoRe", "", "Yes")},
        SummaryCase{{"-K3", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "minuscolo", "", "", "")},
        SummaryCase{{"/k3", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "minuscolo", "", "", "")},
        SummaryCase{{"-k12", "prog"}, false, Named("PROG.PAS", "PROG.VMF")},
        SummaryCase{{"-v4", "prog"}, false, Named("PROG.PAS", "PROG.VMF")},
        SummaryCase{{"-k2", "-v1", "prog"}, false,
                    With(Named("PROG.PAS", "PROG.VMF"), "MAIUSCOLO", "prima lettera Maiuscola.", "", "")},
        SummaryCase{{"-k4", "-v3", "prog", "-le"}, true, With(Named("PROG.PAS", "PROG.VMF"), "IgNoRe", "lower", "", "Yes")},
        SummaryCase{{"-v2", "prog", "-le", "-k1"}, true,
                    With(Named("PROG.PAS", "PROG.VMF"), "use internal dictionary.", "UPPER", "", "Yes")},
        SummaryCase{{"-s4", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "", "", "4", "")},
        SummaryCase{{"-s10", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "", "", "10", "")},
        SummaryCase{{"-s$A", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "", "", "10", "")},
        SummaryCase{{"-p", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "", "", "", "No")},
        SummaryCase{{"-p-", "prog", "-le"}, true, With(Named("PROG.PAS", "PROG.VMF"), "use internal dictionary.", "IgNoRe", "", "No")},
        SummaryCase{{"-px", "prog"}, false, With(Named("PROG.PAS", "PROG.VMF"), "", "", "", "No")},
        SummaryCase{{"-p-", "-p+", "prog"}, false, Named("PROG.PAS", "PROG.VMF")},
        SummaryCase{{"-lx", "prog"}, false, Named("PROG.PAS", "PROG.VMF")},
        SummaryCase{{"-le", "-l", "prog"}, true,
                    With(Named("PROG.PAS", "PROG.VMF"), "use internal dictionary.", "IgNoRe", "", "Yes")}));

struct AnswerCase {
  std::vector<std::string> Args;
  std::string Keys;
  char Echo;
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, OnlyNSAndYAreAccepted) {
  const AnswerCase& C = GetParam();
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ProgramRun Run = RunProgram(C.Args, C.Keys, Folder.Path());
  const bool InEnglish = C.Args.size() > 1;
  SummaryValues V = Named("PROG.PAS", "PROG.VMF");
  if (InEnglish) V = With(V, "use internal dictionary.", "IgNoRe", "", "Yes");
  const std::string Head = UpToAnswer(InEnglish ? English(V) : Italian(V), InEnglish, C.Echo);
  EXPECT_EQ(Run.Status, 0);
  if (C.Echo == 'N') {
    EXPECT_EQ(Run.Out, Head + "\r\n");
    EXPECT_EQ(Folder.Listing(), "prog.pas\n");
  } else {
    std::vector<std::string> Draws;
    EXPECT_EQ(AfterProgress(Run.Out, Head, InEnglish ? ThanksEnglish : ThanksItalian, &Draws, InEnglish),
              InEnglish ? ThanksEnglish : ThanksItalian);
    EXPECT_FALSE(Draws.empty());
    EXPECT_EQ(Folder.Listing(), "prog.pas\nprog.vmf\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Answers,
    testing::Values(AnswerCase{{"prog"}, "n", 'N'}, AnswerCase{{"prog"}, "N", 'N'},
                    // The end of input answers N.
                    AnswerCase{{"prog"}, "", 'N'}, AnswerCase{{"prog"}, "x\r\n\x1b" "19?", 'N'},
                    // Anything else is ignored until one of the three comes.
                    AnswerCase{{"prog"}, "\r\n\x1b" "1xq n", 'N'}, AnswerCase{{"prog"}, "s", 'S'},
                    AnswerCase{{"prog"}, "S", 'S'}, AnswerCase{{"prog"}, "y", 'Y'},
                    AnswerCase{{"prog"}, "\t7zy", 'Y'}, AnswerCase{{"prog"}, "sn", 'S'},
                    AnswerCase{{"prog", "-le"}, "s", 'S'}, AnswerCase{{"prog", "-le"}, "Y", 'Y'},
                    AnswerCase{{"prog", "-le"}, "\x1b[A" "n", 'N'}));

TEST(Program, AcceptedRunDrawsEveryDistinctStateOnceAndCloses) {
  ScratchFolder Folder;
  std::string Source = "program demo;\r\nvar i: integer;\r\nbegin\r\n";
  for (int I = 0; I < 400; ++I) Source += "  i := i + " + std::to_string(I) + ";\r\n";
  Source += "end.\r\n";
  Folder.Put("demo.pas", Source);
  ProgramRun Run = RunProgram({"demo"}, "s", Folder.Path(), {{"TERM", "xterm"}, {"NO_COLOR", std::nullopt}});
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Run.Err, "");
  std::vector<std::string> Draws;
  const std::string Head = UpToAnswer(Italian(Named("DEMO.PAS", "DEMO.VMF")), false, 'S');
  EXPECT_EQ(AfterProgress(Run.Out, Head, ThanksItalian, &Draws, false), ThanksItalian);
  // Not a terminal: no escape sequence at all, whatever TERM says.
  EXPECT_EQ(Run.Out.find('\x1b'), std::string::npos);
  ASSERT_GE(Draws.size(), 2u);
  EXPECT_EQ(Draws.front().find("\xe2\x96\x88"), std::string::npos);
  EXPECT_NE(Draws.back().find("Completato: 100%"), std::string::npos) << Draws.back();
  for (std::size_t I = 1; I < Draws.size(); ++I) EXPECT_NE(Draws[I], Draws[I - 1]);
  // At most one draw per distinct percentage and bar length, however many tokens.
  EXPECT_LE(Draws.size(), 131u);
  const std::string Output = Folder.Get("demo.vmf");
  EXPECT_NE(Output.find("i := i + 399;"), std::string::npos);
}

TEST(Program, SettingsReachTheFormatter) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ASSERT_EQ(RunProgram({"prog", "-s4", "-k2", "-v2"}, "s", Folder.Path()).Status, 0);
  const std::string Output = Folder.Get("prog.vmf");
  EXPECT_NE(Output.find("\r\n    I : INTEGER;\r\n"), std::string::npos) << Output;
  EXPECT_NE(Output.find("\r\n        WRITELN"), std::string::npos) << Output;
}

TEST(Program, EmptyInputRunsWithoutProgressLine) {
  ScratchFolder Folder;
  Folder.Put("empty.pas", "");
  ProgramRun Run = RunProgram({"empty"}, "y", Folder.Path());
  EXPECT_EQ(Run.Out, UpToAnswer(Italian(Named("EMPTY.PAS", "EMPTY.VMF")), false, 'Y') + ThanksItalian);
  EXPECT_EQ(Run.Status, 0);
  EXPECT_TRUE(Folder.Has("empty.vmf"));
  EXPECT_EQ(Folder.Get("empty.vmf"), "");
}

TEST(Errors, MissingInputIsCodeThreeAndCreatesNothing) {
  ScratchFolder Folder;
  ProgramRun Run = RunProgram({"none", "-le"}, "s", Folder.Path());
  SummaryValues V = With(Named("NONE.PAS", "NONE.VMF"), "use internal dictionary.", "IgNoRe", "", "Yes");
  EXPECT_EQ(Run.Out, UpToAnswer(English(V), true, 'S') +
                         "\r\nError loading input file.\r\nProbably input file not exists or is read only.\r\n" +
                         ThanksEnglish);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Folder.Listing(), "");

  ProgramRun Italian3 = RunProgram({"none"}, "s", Folder.Path());
  EXPECT_EQ(Italian3.Out, UpToAnswer(Italian(Named("NONE.PAS", "NONE.VMF")), false, 'S') +
                              "\r\nErrore caricando il file di input.\r\n"
                              "Probabilmente il file specificato non esiste oppure è di\r\n"
                              "sola lettura e non può essere aperto.\r\n" +
                              ThanksItalian);
  EXPECT_EQ(Italian3.Status, 1);
}

TEST(Errors, OutputThatCannotBeCreatedIsCodeFour) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  ProgramRun Run = RunProgram({"prog", "nodir/out"}, "s", Folder.Path());
  EXPECT_EQ(Run.Out, UpToAnswer(Italian(Named("PROG.PAS", "NODIR/OUT.VMF")), false, 'S') +
                         "\r\nErrore registrando il file di output.\r\n"
                         "Ciò può essere dovuto ad una condizione di \"disco \r\n"
                         "pieno\", di \"disco protetto da scrittura\" oppure il file\r\n"
                         "che si sta registrando esiste già ed è di sola lettura.\r\n" +
                         ThanksItalian);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Folder.Get("prog.pas"), Demo);

  ProgramRun English4 = RunProgram({"prog", "nodir/out", "-le"}, "s", Folder.Path());
  EXPECT_NE(English4.Out.find("\r\n\r\nError writing output file.\r\n"
                              "Your disk could be full or write protected, or the file \r\n"
                              "that I' m writing is already present and read only.\r\n" +
                              ThanksEnglish),
            std::string::npos);
  EXPECT_EQ(English4.Status, 1);
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

// A program of exactly `Size` bytes.
std::string ProgramOfSize(std::size_t Size) {
  std::string S = "program big;\r\nvar x: integer;\r\nbegin\r\n";
  const std::string Line = "  x := x + 1;\r\n";
  const std::string End = "end.\r\n";
  while (S.size() + Line.size() + End.size() <= Size) S += Line;
  S.append(Size - S.size() - End.size(), ' ');
  return S + End;
}

TEST(Errors, TheLargestInputFitsAndOneByteMoreIsCode101) {
  ScratchFolder Folder;
  Folder.Put("fits.pas", ProgramOfSize(524288));
  Folder.Put("big.pas", ProgramOfSize(524289));

  ProgramRun Fits = RunProgram({"fits"}, "s", Folder.Path());
  EXPECT_EQ(Fits.Status, 0);
  EXPECT_EQ(Fits.Out.find("Errore"), std::string::npos);
  EXPECT_GT(Folder.Get("fits.vmf").size(), 0u);

  ProgramRun Big = RunProgram({"big"}, "s", Folder.Path());
  EXPECT_EQ(Big.Out, UpToAnswer(Italian(Named("BIG.PAS", "BIG.VMF")), false, 'S') +
                         "\r\nErrore caricando il file di input in memoria.\r\n"
                         "Il file di input è troppo grosso per essere caricato in\r\n"
                         "memoria, quindi non può essere elaborato. Cerca di ren-\r\n"
                         "dere più piccolo il file (suddividilo in unit) e riprova.\r\n" +
                         ThanksItalian);
  EXPECT_EQ(Big.Status, 1);
  // The run failed before its output was complete: none is made.
  EXPECT_FALSE(Folder.Has("big.vmf"));

  ProgramRun BigEnglish = RunProgram({"big", "-le"}, "s", Folder.Path());
  EXPECT_NE(BigEnglish.Out.find("\r\n\r\nError loading input file in memory.\r\n"
                                "The input file is too big to be loaded entirely in memory.\r\n"
                                "Try resizing your file (dividing it in units) and retry.\r\n" +
                                ThanksEnglish),
            std::string::npos);
}

TEST(Errors, FatalOutputErrorEndsWithStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  fs::create_symlink("/dev/full", Folder / "full.vmf");
  ProgramRun Run = RunProgram({"prog", "full"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Err, "velmfmt: full.vmf: No space left on device\n");
  // The progress line is ended before the report; nothing follows (the run was cut).
  EXPECT_EQ(Run.Out.substr(Run.Out.size() - 6), "100%\r\n") << Run.Out;
  EXPECT_EQ(Folder.Get("prog.pas"), Demo);
}

// Names on a case-sensitive file system: found as meant, shown in upper case.
struct NameCase {
  std::vector<std::string> Existing;
  std::vector<std::string> Args;
  std::string In, Out;   // as the summary shows them
  std::string Listing;   // the folder after the run
  std::string Written;   // the file that holds the formatted text
};

class Names : public testing::TestWithParam<NameCase> {};

TEST_P(Names, AreFoundWithoutRegardToCase) {
  const NameCase& C = GetParam();
  ScratchFolder Folder;
  // Pascal sources hold the demo program; anything else is an old output.
  for (const std::string& Name : C.Existing)
    Folder.Put(Name, file_names_test::EndsWithPas(Name) ? Demo : "old");
  ProgramRun Run = RunProgram(C.Args, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 0) << Run.Out;
  EXPECT_EQ(Run.Out.substr(0, Banner.size() + Italian(Named(C.In, C.Out)).size()), Banner + Italian(Named(C.In, C.Out)));
  EXPECT_EQ(Folder.Listing(), C.Listing);
  EXPECT_NE(Folder.Get(C.Written).find("Writeln"), std::string::npos) << C.Written;
}

INSTANTIATE_TEST_SUITE_P(
    CaseSensitive, Names,
    testing::Values(
        NameCase{{"prog.pas"}, {"prog"}, "PROG.PAS", "PROG.VMF", "prog.pas\nprog.vmf\n", "prog.vmf"},
        NameCase{{"PROG.PAS"}, {"prog"}, "PROG.PAS", "PROG.VMF", "PROG.PAS\nprog.vmf\n", "prog.vmf"},
        NameCase{{"Prog.Pas"}, {"PROG"}, "PROG.PAS", "PROG.VMF", "PROG.VMF\nProg.Pas\n", "PROG.VMF"},
        NameCase{{"Prog.PAS"}, {"Prog"}, "PROG.PAS", "PROG.VMF", "Prog.PAS\nProg.VMF\n", "Prog.VMF"},
        // An existing output file matching without regard to case is replaced.
        NameCase{{"prog.pas", "PROG.VMF"}, {"prog"}, "PROG.PAS", "PROG.VMF", "PROG.VMF\nprog.pas\n", "PROG.VMF"},
        NameCase{{"prog.pas", "Out.Lst"}, {"prog", "OUT.LST"}, "PROG.PAS", "OUT.LST", "Out.Lst\nprog.pas\n", "Out.Lst"},
        NameCase{{"prog.pas"}, {"prog", "Out"}, "PROG.PAS", "OUT.VMF", "Out.VMF\nprog.pas\n", "Out.VMF"},
        NameCase{{"Src/Main.pas"}, {"src/main"}, "SRC/MAIN.PAS", "SRC/MAIN.VMF", "Src\n", "Src/main.vmf"},
        NameCase{{"Src/Main.pas"}, {"src/main", "Src/Out"}, "SRC/MAIN.PAS", "SRC/OUT.VMF", "Src\n", "Src/Out.VMF"}));

TEST(SameFile, InputIsReplacedOnlyAfterARunWithoutError) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  Folder.Put("copy.pas", Demo);
  ASSERT_EQ(RunProgram({"copy", "expected"}, "s", Folder.Path()).Status, 0);
  const std::string Expected = Folder.Get("expected.vmf");
  ASSERT_NE(Expected, Demo);
  fs::remove(Folder / "copy.pas");
  fs::remove(Folder / "expected.vmf");

  ProgramRun Run = RunProgram({"prog.pas", "prog.pas"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 0);
  EXPECT_EQ(Run.Out.substr(0, Banner.size() + Italian(Named("PROG.PAS", "PROG.PAS")).size()),
            Banner + Italian(Named("PROG.PAS", "PROG.PAS")));
  EXPECT_EQ(Folder.Get("prog.pas"), Expected);
  EXPECT_EQ(Folder.Listing(), "prog.pas\n");
}

TEST(SameFile, AnotherSpellingOrALinkIsTheSameFile) {
  ScratchFolder Folder;
  Folder.Put("copy.pas", Demo);
  ASSERT_EQ(RunProgram({"copy"}, "s", Folder.Path()).Status, 0);
  const std::string Expected = Folder.Get("copy.vmf");

  Folder.Put("a.pas", Demo);
  EXPECT_EQ(RunProgram({"a.pas", "A.PAS"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(Folder.Get("a.pas"), Expected);

  Folder.Put("real/b.pas", Demo);
  fs::create_symlink("real/b.pas", Folder / "b.lnk");
  EXPECT_EQ(RunProgram({"real/b.pas", "b.lnk"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(Folder.Get("real/b.pas"), Expected);
  EXPECT_TRUE(fs::is_symlink(Folder / "b.lnk"));

  fs::create_symlink("real/c.pas", Folder / "c.pas");
  Folder.Put("real/c.pas", Demo);
  EXPECT_EQ(RunProgram({"c", "real/c.pas"}, "s", Folder.Path()).Status, 0);
  EXPECT_EQ(Folder.Get("real/c.pas"), Expected);
  EXPECT_TRUE(fs::is_symlink(Folder / "c.pas"));
  EXPECT_EQ(Folder.Listing(), "a.pas\nb.lnk\nc.pas\ncopy.pas\ncopy.vmf\nreal\n");
}

TEST(SameFile, AFailedRunLeavesTheInputByteForByte) {
  ScratchFolder Folder;
  const std::string Big = ProgramOfSize(524289);
  Folder.Put("big.pas", Big);
  ProgramRun Run = RunProgram({"big.pas", "BIG.PAS"}, "s", Folder.Path());
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Out.find("Errore caricando il file di input in memoria."), std::string::npos);
  EXPECT_EQ(Folder.Get("big.pas"), Big);
  EXPECT_EQ(Folder.Listing(), "big.pas\n");
}

TEST(ExitStatus, TellsSuccessFailureAndRefusal) {
  ScratchFolder Folder;
  Folder.Put("prog.pas", Demo);
  struct {
    std::vector<std::string> Args;
    std::string Keys;
    int Status;
  } Cases[] = {{{}, "", 0},           {{"-h"}, "", 0},          {{"prog"}, "n", 0},   {{"prog"}, "", 0},
               {{"prog"}, "s", 0},    {{"none"}, "s", 1},       {{"none"}, "n", 0},   {{"-x"}, "", 2},
               {{"prog", "-s0"}, "s", 2}, {{"-le"}, "", 2},     {{"-x", "-h"}, "", 2}, {{"-h", "-x"}, "", 0}};
  for (const auto& C : Cases) {
    std::string Line;
    for (const auto& A : C.Args) Line += A + " ";
    EXPECT_EQ(RunProgram(C.Args, C.Keys, Folder.Path()).Status, C.Status) << Line << "/ " << C.Keys;
  }
}

}  // namespace
