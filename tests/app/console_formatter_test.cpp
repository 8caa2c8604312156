// TConsoleFormatter: the progress bar and its line, skipped identical redraws, the error texts, the table loading.
#include "app/console_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "app/front_end.h"

namespace {

// Checks the console formatter by capturing what it writes in a string and comparing it byte for
// byte. The Screen fixture joins a console, a front end and a formatter; its Draw returns the
// output of a single progress call, and Plain and Blocks build the line to expect. ProgressBar is
// tested by itself first and then serves as the reference for the long random runs. The formatter
// remembers its last line, so within a test the order of draws matters, while each Screen starts
// afresh.
const std::string Block = "\xe2\x96\x88";  // U+2588, the full block

std::string Blocks(int N) {
  std::string S;
  for (int I = 0; I < N; ++I) S += Block;
  return S;
}

// Filled is an int because a position beyond the total gives more cells than Width. Percent is a
// byte, so it holds the quotient modulo 256.
struct BarCase {
  std::int32_t Done, Total;
  std::uint8_t Width;
  int Filled;
  std::uint8_t Percent;
};

class Bar : public testing::TestWithParam<BarCase> {};

TEST_P(Bar, FillsTruncatedCells) {
  const BarCase& C = GetParam();
  // No case expects 255, so a call that left the percentage unwritten would fail the check.
  std::uint8_t Percent = 255;
  std::string Result = ProgressBar(C.Done, C.Total, C.Width, Percent);
  EXPECT_EQ(Percent, C.Percent);
  // ProgressBar returns one byte, 0xDB, for each filled cell. The three-byte UTF-8 block appears
  // only in the console's output.
  std::string Expected(static_cast<std::size_t>(C.Filled), '\xdb');
  // The guard matters for overlong bars: with 40 cells of 30 the difference is -10, which as a
  // size_t would be a huge length.
  if (C.Filled < C.Width) Expected.append(static_cast<std::size_t>(C.Width - C.Filled), ' ');
  EXPECT_EQ(Result, Expected);
}

// Both results are truncated, not rounded: 2 of 3 gives 66, and 524287 of 524288 still gives 29
// cells and 99. For 9 of 3 the quotient is 300, and 300 - 256 leaves 44. A width of 0 yields no
// cells but still a percentage.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bar,
    testing::Values(BarCase{0, 3, 30, 0, 0}, BarCase{1, 3, 30, 10, 33}, BarCase{2, 3, 30, 20, 66},
                    BarCase{3, 3, 30, 30, 100}, BarCase{40, 100, 30, 12, 40}, BarCase{99, 100, 30, 29, 99},
                    BarCase{524287, 524288, 30, 29, 99}, BarCase{524288, 524288, 30, 30, 100},
                    // Beyond the total the bar grows past its width and the byte keeps the low bits.
                    BarCase{4, 3, 30, 40, 133}, BarCase{9, 3, 30, 90, 44}, BarCase{1, 1, 0, 0, 100}));

// Members are initialised in the order they are declared, and each is built from the one before
// it, so Text, Con, Front and Formatter must keep this order.
struct Screen {
  std::string Text;
  platform::Console Con;
  TFrontEnd Front;
  TConsoleFormatter Formatter;
  explicit Screen(bool Ansi, std::uint8_t Language = 0) : Con(Text, Ansi), Front(Con), Formatter(Front) {
    Front.Language = Language;
  }
  // Returns just what this call wrote: Text is emptied first to drop earlier output and again
  // afterwards. Emptying it does not make the formatter forget its last line, which the tests of
  // skipped redraws depend on. The default Kind of 1 is the one that draws.
  std::string Draw(std::int32_t Pos, std::int32_t Size, std::uint8_t Kind = 1) {
    Text.clear();
    Formatter.Pos = Pos;
    Formatter.Size = Size;
    Formatter.Progress(Kind);
    std::string Drawn = Text;
    Text.clear();
    return Drawn;
  }
};

// The expected line without colours. Filled must lie between 0 and 30, or the padding length would
// wrap, so tests of longer bars spell their line out. Number comes already padded to three
// characters.
std::string Plain(const std::string& Left, int Filled, const std::string& Right, const std::string& Number) {
  return "\r" + Left + Blocks(Filled) + std::string(static_cast<std::size_t>(30 - Filled), ' ') + Right + Number + "%";
}

TEST(Progress, DrawsTheWholeLineInBothLanguages) {
  Screen English(false, 1);
  EXPECT_EQ(English.Draw(40, 100), Plain("Recoding:  0% ", 12, " 100%. Completed: ", " 40"));
  Screen Italian(false, 0);
  EXPECT_EQ(Italian.Draw(0, 7), Plain("Ricodificando:  0% ", 0, " 100%. Completato: ", "  0"));
  EXPECT_EQ(Italian.Draw(1, 3), Plain("Ricodificando:  0% ", 10, " 100%. Completato: ", " 33"));
  EXPECT_EQ(Italian.Draw(7, 7), Plain("Ricodificando:  0% ", 30, " 100%. Completato: ", "100"));
}

// Past the end of the text the bar grows beyond its width (the byte keeps the low bits
// of the quotient), and one formatter draws either language.
TEST(Progress, BarPastTheEndAndLanguagesInTurn) {
  Screen S(false, 1);
  EXPECT_EQ(S.Draw(4, 3), "\rRecoding:  0% " + Blocks(40) + " 100%. Completed: 133%");
  EXPECT_EQ(S.Draw(9, 3), "\rRecoding:  0% " + Blocks(90) + " 100%. Completed:  44%");
  // 25 of 3 is 833 percent; 833 - 3 * 256 leaves 65, while the bar keeps all 250 cells.
  EXPECT_EQ(S.Draw(25, 3), "\rRecoding:  0% " + Blocks(250) + " 100%. Completed:  65%");
  S.Front.Language = 0;
  EXPECT_EQ(S.Draw(1, 3), Plain("Ricodificando:  0% ", 10, " 100%. Completato: ", " 33"));
  S.Front.Language = 1;
  // Position and size are those of the draw before; the language alone differs, and that is enough
  // for a new line.
  EXPECT_EQ(S.Draw(1, 3), Plain("Recoding:  0% ", 10, " 100%. Completed: ", " 33"));
}

TEST(Progress, LineIsSeventyTwoOrSixtySixCellsLong) {
  auto Cells = [](const std::string& S) {
    int N = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a block of
    // three bytes counts as one cell.
    for (char C : S) N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    return N;
  };
  // The extra 1 is the leading carriage return. The Italian line has 19 + 30 + 19 cells of text
  // and bar plus 4 for the number and its percent sign, 72 in all; the English one has 14 + 30 +
  // 18 + 4 = 66.
  EXPECT_EQ(Cells(Screen(false, 0).Draw(5, 10)), 1 + 72);
  EXPECT_EQ(Cells(Screen(false, 1).Draw(5, 10)), 1 + 66);
}

TEST(Progress, BarIsBlueOnRedAndTheAttributeIsRestored) {
  Screen S(true, 1);
  // The bar's colours span all 30 cells, the 15 blank ones included, and a plain reset follows
  // because the attribute before was the starting one.
  EXPECT_EQ(S.Draw(1, 2), "\rRecoding:  0% \x1b[0;34;41m" + Blocks(15) + std::string(15, ' ') +
                              "\x1b[0m 100%. Completed:  50%");
  EXPECT_EQ(S.Con.TextAttr(), platform::Console::StartAttr);

  // Whatever the attribute before, the bar is 0x41 and the rest of the line keeps it.
  Screen Coloured(true, 1);
  // 0x9E is bright yellow on blue with blinking, which the expected escape spells as 93, 44 and 5.
  // It must come back after the bar in place of the plain reset.
  Coloured.Con.SetTextAttr(0x9E);
  EXPECT_EQ(Coloured.Draw(1, 2), "\r\x1b[0;93;44;5mRecoding:  0% \x1b[0;34;41m" + Blocks(15) + std::string(15, ' ') +
                                     "\x1b[0;93;44;5m 100%. Completed:  50%");
  EXPECT_EQ(Coloured.Con.TextAttr(), 0x9E);
}

TEST(Progress, OtherKindsDoNothing) {
  Screen S(true, 0);
  S.Con.SetTextAttr(0x2A);
  EXPECT_EQ(S.Draw(1, 2, 0), "");
  EXPECT_EQ(S.Draw(1, 2, 2), "");
  EXPECT_EQ(S.Con.TextAttr(), 0x2A);
}

TEST(Progress, IdenticalRedrawsAreSkipped) {
  Screen S(false, 1);
  // Checking that the first draw is not empty gives the empty results below their meaning.
  const std::string First = S.Draw(0, 1000);
  EXPECT_NE(First, "");
  EXPECT_EQ(S.Draw(0, 1000), "");
  // Positions 1 to 9 of 1000 give the same cells and the same percentage.
  EXPECT_EQ(S.Draw(9, 1000), "");
  // 10 of 1000 still fills no cell (300 / 1000 truncates to 0), so the percentage alone, now 1,
  // forces this redraw.
  EXPECT_EQ(S.Draw(10, 1000), Plain("Recoding:  0% ", 0, " 100%. Completed: ", "  1"));
  // Every distinct state is drawn, also when the position moves back.
  EXPECT_EQ(S.Draw(5, 1000), First);
  EXPECT_EQ(S.Draw(10, 1000), Plain("Recoding:  0% ", 0, " 100%. Completed: ", "  1"));
}

TEST(Progress, SkipsExactlyTheRedrawsThatWouldRepeatTheLine) {
  // Positions wander forward and back (look-aheads) over texts of many sizes; a
  // line is drawn exactly when its cells or its percentage differ from the last one.
  std::uint32_t Seed = 12345;
  // A linear congruential generator with a fixed seed, so a failure repeats on the next run. The
  // comma stores the new state and then returns it without its low 8 bits, which in such a
  // generator have short periods.
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 8); };
  for (std::int32_t Size : {1, 2, 3, 7, 29, 30, 31, 99, 100, 101, 997, 4096, 524288}) {
    Screen S(false, 1);
    std::int32_t Pos = 0;
    std::string Last;
    for (int Step = 0; Step < 3000; ++Step) {
      // Steps run from -2 to +4, so the position drifts forward with short moves back, and the
      // clamp keeps it within the text.
      Pos = std::clamp<std::int32_t>(Pos + static_cast<std::int32_t>(Next() % 7) - 2, 0, Size);
      // About one step in five jumps anywhere from 0 to Size inclusive, hence the + 1.
      if (Next() % 5 == 0) Pos = static_cast<std::int32_t>(Next() % (static_cast<std::uint32_t>(Size) + 1));
      std::uint8_t Percent = 0;
      const std::string Bar = ProgressBar(Pos, Size, 30, Percent);
      std::string Number = std::to_string(Percent);
      // A byte has at most three digits, so 3 - size() cannot wrap.
      Number.insert(0, 3 - Number.size(), ' ');
      const int Filled = static_cast<int>(std::count(Bar.begin(), Bar.end(), '\xDB'));
      const std::string Line = Plain("Recoding:  0% ", Filled, " 100%. Completed: ", Number);
      const std::string Drawn = S.Draw(Pos, Size);
      // Last is the line most recently drawn, not the last position tried. It starts empty, so the
      // first step of each size must draw.
      if (Line == Last) {
        ASSERT_EQ(Drawn, "") << "size " << Size << " pos " << Pos;
      } else {
        ASSERT_EQ(Drawn, Line) << "size " << Size << " pos " << Pos;
        Last = Line;
      }
    }
  }
}

// The engine reports through ReportProgress, which skips the positions the last
// redraw declared quiet: over wandering positions it draws exactly what a call at
// every position draws.
TEST(Progress, TheEngineSkipsOnlyCallsThatWouldDrawNothing) {
  std::uint32_t Seed = 777;
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 8); };
  for (std::int32_t Size : {1, 2, 3, 29, 31, 100, 997, 4096, 524288}) {
    // Both screens receive the same positions: Direct calls Progress at every one, Engine goes
    // through ReportProgress.
    Screen Direct(false, 0);
    Screen Engine(false, 0);
    std::int32_t Pos = 0;
    for (int Step = 0; Step < 3000; ++Step) {
      Pos = std::clamp<std::int32_t>(Pos + static_cast<std::int32_t>(Next() % 9) - 2, 0, Size);
      if (Next() % 7 == 0) Pos = static_cast<std::int32_t>(Next() % (static_cast<std::uint32_t>(Size) + 1));
      const std::string Expected = Direct.Draw(Pos, Size);
      Engine.Formatter.Pos = Pos;
      Engine.Formatter.Size = Size;
      Engine.Formatter.ReportProgress();
      ASSERT_EQ(Engine.Text, Expected) << "size " << Size << " pos " << Pos;
      // Text keeps growing with each write, so it has to be emptied before the next comparison.
      Engine.Text.clear();
    }
  }
}

// An error report writes to the console: the next report must draw the line again.
TEST(Progress, AnErrorReportEndsTheQuietPositions) {
  Screen S(false, 1);
  const std::string Line = S.Draw(3, 10);
  S.Formatter.Error(101);
  // Removes the error text, so that the comparison sees the redrawn line alone. Pos and Size still
  // hold 3 and 10 from Draw.
  S.Text.clear();
  S.Formatter.ReportProgress();
  EXPECT_EQ(S.Text, Line);
}

TEST(Progress, RedrawsAfterAnythingElseWasWritten) {
  Screen S(false, 1);
  const std::string Line = S.Draw(3, 10);
  S.Con.Write("x");
  EXPECT_EQ(S.Draw(3, 10), Line);
  S.Con.LineEnd();
  EXPECT_EQ(S.Draw(3, 10), Line);
  // A different attribute means different colours on the row.
  S.Con.SetTextAttr(0x1F);
  // Asserts only that something is drawn, not which bytes.
  EXPECT_NE(S.Draw(3, 10), "");
}

struct ErrorCase {
  std::uint8_t Code, Language;
  std::string Expected;
};

class Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, RecordTheCodeAndExplainWhatTheUserCanMend) {
  const ErrorCase& C = GetParam();
  Screen S(false, C.Language);
  S.Formatter.Error(C.Code);
  EXPECT_EQ(S.Formatter.ErrorCode, C.Code);
  EXPECT_EQ(S.Text, C.Expected);
}

// Codes 1, 2 and 102 are recorded without any text, and so is code 3 in language 2, which has no
// texts.
INSTANTIATE_TEST_SUITE_P(
    Texts, Errors,
    testing::Values(
        ErrorCase{101, 0,
                  "\r\nErrore caricando il file di input in memoria.\r\n"
                  "Il file di input è troppo grosso per essere caricato in\r\n"
                  "memoria, quindi non può essere elaborato. Cerca di ren-\r\n"
                  "dere più piccolo il file (suddividilo in unit) e riprova.\r\n"},
        ErrorCase{101, 1,
                  "\r\nError loading input file in memory.\r\n"
                  "The input file is too big to be loaded entirely in memory.\r\n"
                  "Try resizing your file (dividing it in units) and retry.\r\n"},
        ErrorCase{4, 0,
                  "\r\nErrore registrando il file di output.\r\n"
                  "Ciò può essere dovuto ad una condizione di \"disco \r\n"
                  "pieno\", di \"disco protetto da scrittura\" oppure il file\r\n"
                  "che si sta registrando esiste già ed è di sola lettura.\r\n"},
        ErrorCase{4, 1,
                  "\r\nError writing output file.\r\n"
                  "Your disk could be full or write protected, or the file \r\n"
                  "that I' m writing is already present and read only.\r\n"},
        ErrorCase{3, 0,
                  "\r\nErrore caricando il file di input.\r\n"
                  "Probabilmente il file specificato non esiste oppure è di\r\n"
                  "sola lettura e non può essere aperto.\r\n"},
        ErrorCase{3, 1, "\r\nError loading input file.\r\nProbably input file not exists or is read only.\r\n"},
        ErrorCase{1, 0, ""}, ErrorCase{2, 1, ""}, ErrorCase{102, 0, ""}, ErrorCase{102, 1, ""},
        ErrorCase{3, 2, ""}));

TEST(Tables, LoadingCopiesBothBuiltInTables) {
  Screen S(false);
  ASSERT_TRUE(S.Formatter.LoadKeywords());
  ASSERT_TRUE(S.Formatter.LoadMnemonics());
  EXPECT_EQ(S.Formatter.KeywordCount, 575);
  EXPECT_EQ(S.Formatter.MnemonicCount, 220);
  auto Slot = [](const std::uint8_t* Buffer, int I) {
    // Slots count from 1, so slot 575 starts at 574 * 26 = 14,924; its first byte is the length, 6
    // for "Yellow".
    const std::uint8_t* P = Buffer + (I - 1) * 26;
    return std::string(reinterpret_cast<const char*>(P + 1), P[0]);
  };
  EXPECT_EQ(Slot(S.Formatter.Keywords, 1), "Abs");
  EXPECT_EQ(Slot(S.Formatter.Keywords, 575), "Yellow");
  EXPECT_EQ(Slot(S.Formatter.Mnemonics, 1), "AAA");
  EXPECT_EQ(Slot(S.Formatter.Mnemonics, 220), "XOR");
}

}  // namespace
