// TConsoleFormatter: the engine's notifications as console output (progress line, error texts) and the table loading.
#include "app/console_formatter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <string_view>

#include "platform/console.h"
#include "tables/word_tables.h"

namespace {

constexpr char FullBlock = '\xdb';

// The filled cells for the given numbers, computed the way the 32-bit original did:
// products wrap instead of overflowing, quotients are truncated to a byte.
std::uint8_t Quotient(std::int32_t Factor, std::int32_t Done, std::int32_t Total) {
  auto Product = static_cast<std::int32_t>(static_cast<std::uint32_t>(Factor) * static_cast<std::uint32_t>(Done));
  return static_cast<std::uint8_t>(Product / Total);
}

constexpr std::string_view LeftLabel[2] = {"Ricodificando:  0% ", "Recoding:  0% "};
constexpr std::string_view RightLabel[2] = {" 100%. Completato: ", " 100%. Completed: "};

// Code page 437: \x8a e grave, \x95 o grave, \x97 u grave, \x85 a grave.
constexpr std::string_view InputTooBig[2][4] = {
    {"Errore caricando il file di input in memoria.",
     "Il file di input \x8a troppo grosso per essere caricato in",
     "memoria, quindi non pu\x95 essere elaborato. Cerca di ren-",
     "dere pi\x97 piccolo il file (suddividilo in unit) e riprova."},
    {"Error loading input file in memory.", "The input file is too big to be loaded entirely in memory.",
     "Try resizing your file (dividing it in units) and retry."},
};
constexpr std::string_view OutputFailed[2][4] = {
    {"Errore registrando il file di output.", "Ci\x95 pu\x95 essere dovuto ad una condizione di \"disco ",
     "pieno\", di \"disco protetto da scrittura\" oppure il file",
     "che si sta registrando esiste gi\x85 ed \x8a di sola lettura."},
    {"Error writing output file.", "Your disk could be full or write protected, or the file ",
     "that I' m writing is already present and read only."},
};
constexpr std::string_view InputFailed[2][4] = {
    {"Errore caricando il file di input.", "Probabilmente il file specificato non esiste oppure \x8a di",
     "sola lettura e non pu\x95 essere aperto."},
    {"Error loading input file.", "Probably input file not exists or is read only."},
};

// The bar's cells into Cells (room for 255): Filled full blocks, then spaces up to
// Width; its length.
std::size_t FillBar(char* Cells, std::uint8_t Filled, std::uint8_t Width) {
  std::memset(Cells, FullBlock, Filled);
  if (Filled < Width) std::memset(Cells + Filled, ' ', static_cast<std::size_t>(Width - Filled));
  return std::max(Filled, Width);
}

// Console text composed at compile time: the bytes Console::Write puts out for code
// page 437 text, which a redraw hands to WriteRuns as they are.
template <std::size_t Capacity>
struct TConsoleBytes {
  std::array<char, Capacity> Bytes{};
  std::size_t Size = 0;
  constexpr void Append(std::string_view Cp437) {
    for (char C : Cp437) {
      const auto Ch = static_cast<std::uint8_t>(C);
      if (Ch < 128) {
        Bytes[Size++] = C;
        continue;
      }
      for (char B : platform::Utf8Of437Upper[Ch - 128]) Bytes[Size++] = B;
    }
  }
  std::string_view View() const { return {Bytes.data(), Size}; }
};

// The labels before and after the bar, by language (room for the longest UTF-8 forms).
constexpr std::size_t LabelRoom = 3 * 20;
constexpr auto Labels(const std::string_view (&Texts)[2]) {
  std::array<TConsoleBytes<LabelRoom>, 2> Encoded{};
  for (std::size_t L = 0; L < 2; ++L) Encoded[L].Append(Texts[L]);
  return Encoded;
}
constexpr auto LeftBytes = Labels(LeftLabel);
constexpr auto RightBytes = Labels(RightLabel);

// The most cells a byte can fill (positions past the end grow the bar) as full blocks,
// then the spaces of an empty bar: any bar is one run of it.
constexpr std::size_t MostFilled = 255;
constexpr std::size_t BlockBytes = [] {
  TConsoleBytes<4> Block;
  Block.Append(std::string_view(&FullBlock, 1));
  return Block.Size;
}();
constexpr auto BarBytes = [] {
  TConsoleBytes<MostFilled * BlockBytes + TConsoleFormatter::BarWidth> Cells;
  for (std::size_t I = 0; I < MostFilled; ++I) Cells.Append(std::string_view(&FullBlock, 1));
  for (std::size_t I = 0; I < TConsoleFormatter::BarWidth; ++I) Cells.Append(" ");
  return Cells;
}();

}  // namespace

std::string ProgressBar(std::int32_t Done, std::int32_t Total, std::uint8_t Width, std::uint8_t& Percent) {
  Percent = Quotient(100, Done, Total);
  char Cells[255];
  return std::string(Cells, FillBar(Cells, Quotient(Width, Done, Total), Width));
}

void TConsoleFormatter::Progress(std::uint8_t Kind) {
  // Called several times for every token: positions that give the line on the
  // screen are known without dividing again. Span is 0 until a line is drawn, and a
  // line is drawn only for a language that has one and a text that is not empty.
  const platform::Console& Con = Front.Con;
  if (Kind == 1 && static_cast<std::uint32_t>(Pos) - static_cast<std::uint32_t>(Drawn.Low) < Drawn.Span && Drawn.Size == Size &&
      Drawn.Language == Front.Language && Drawn.Attr == Con.TextAttr() && Drawn.Serial == Con.Serial()) {
    return;
  }
  // Size is never 0 here (the engine draws only with text held); the test keeps a
  // stray call from dividing by it.
  if (Kind != 1 || Size <= 0) return;
  if (Front.Language > 1) {
    // A language with no progress line draws nothing at any position this run.
    ProgressQuietLow = 0;
    ProgressQuietSpan = UINT32_MAX;
    return;
  }
  Redraw();
}

// Out of line, so the common return above needs no stack frame.
void TConsoleFormatter::Redraw() {
  platform::Console& Con = Front.Con;
  const std::uint8_t Filled = Quotient(BarWidth, Pos, Size);
  const std::uint8_t Percent = Quotient(100, Pos, Size);
  const std::uint8_t Attr = Con.TextAttr();
  if (Drawn.Valid && Drawn.Filled == Filled && Drawn.Percent == Percent && Drawn.Language == Front.Language &&
      Drawn.Attr == Attr && Drawn.Serial == Con.Serial()) {
    return;
  }

  // The line as three runs of the console's own bytes, one per colour; the bar cut out
  // of BarBytes, the percentage put behind the right label.
  const std::size_t Spaces = Filled < BarWidth ? BarWidth - Filled : 0;
  const std::string_view Bar(BarBytes.Bytes.data() + (MostFilled - Filled) * BlockBytes, Filled * BlockBytes + Spaces);
  const std::string_view Right = RightBytes[Front.Language].View();
  char Tail[LabelRoom + 4];
  std::memcpy(Tail, Right.data(), Right.size());
  char* Number = Tail + Right.size();
  Number[0] = Percent >= 100 ? static_cast<char>('0' + Percent / 100) : ' ';
  Number[1] = Percent >= 10 ? static_cast<char>('0' + Percent / 10 % 10) : ' ';
  Number[2] = static_cast<char>('0' + Percent % 10);
  Number[3] = '%';
  Con.TextColor(BarForeground);
  Con.TextBackground(BarBackground);
  const std::uint8_t BarAttr = Con.TextAttr();
  Con.WriteRuns("\r", {{Attr, LeftBytes[Front.Language].View()},
                       {BarAttr, Bar},
                       {Attr, std::string_view(Tail, Right.size() + 4)}});
  Con.Flush();
  Drawn = {true, Filled, Percent, Front.Language, Attr, Con.Serial(), Size, 0, 0};
  SameLineRange(Filled, Percent);
  // Until the position leaves that range nothing the line depends on changes during a
  // run (only this formatter writes to the console then), so the engine need not call.
  ProgressQuietLow = Drawn.Low;
  ProgressQuietSpan = Drawn.Span;
}

// The positions from Low to Low + Span - 1 give the same bar and percentage as the line
// just drawn: value v of (k × Pos) div Size holds from ceil(v × Size / k) on. Only
// where the products stay within 32 bits, as the drawing's own arithmetic does.
void TConsoleFormatter::SameLineRange(std::uint8_t Filled, std::uint8_t Percent) {
  Drawn.Low = 0;
  Drawn.Span = 0;
  if (Pos < 0 || Pos > Size || Size > 20'000'000) return;
  const auto first = [this](std::int64_t v, std::int64_t k) { return (v * Size + k - 1) / k; };
  const std::int64_t low = std::max(first(Filled, BarWidth), first(Percent, 100));
  const std::int64_t high = std::min({first(Filled + 1, BarWidth), first(Percent + 1, 100), std::int64_t{Size} + 1});
  Drawn.Low = static_cast<std::int32_t>(low);
  if (high > low) Drawn.Span = static_cast<std::uint32_t>(high - low);
}

void TConsoleFormatter::Error(std::uint8_t Code) {
  SetError(Code);
  // The console may change below: the next progress call must look again.
  ProgressQuietSpan = 0;
  const std::string_view(*Lines)[4] = nullptr;
  switch (Code) {
    case 101: Lines = InputTooBig; break;
    case 4: Lines = OutputFailed; break;
    case 3: Lines = InputFailed; break;
    default: return;
  }
  if (Front.Language > 1) return;
  platform::Console& Con = Front.Con;
  Con.LineEnd();
  for (std::string_view Line : Lines[Front.Language]) {
    if (Line.empty()) break;
    Con.Write(Line);
    Con.LineEnd();
  }
}

bool TConsoleFormatter::LoadKeywords() {
  CopyWordTable(KeywordTable, Keywords, KeywordCount);
  return true;
}

bool TConsoleFormatter::LoadMnemonics() {
  CopyWordTable(MnemonicTable, Mnemonics, MnemonicCount);
  return true;
}
