// Text console: a colour attribute, CR/LF/BEL, code page 437 text shown as UTF-8, ANSI colours or plain bytes.
#include "platform/console.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// Set while the standard console has a colour other than the default selected, so
// that an interrupt can put the terminal back.
volatile std::sig_atomic_t StandardColoured = 0;

constexpr char Reset[] = "\x1b[0m";

// PC colour order (blue 1, green 2, cyan 3, red 4, ...) to ANSI order (red 1, green 2, ...).
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What goes to the null device cannot be seen, so a console there neither composes
// nor writes its text: a small file's run redraws its progress line about a hundred
// times, and that took a third of its instructions.
bool IsNullDevice(int Fd) {
  struct stat St {};
  return ::fstat(Fd, &St) == 0 && S_ISCHR(St.st_mode) && St.st_rdev == makedev(1, 3);
}

void WriteAll(int Fd, const char* Data, std::size_t Length) {
  while (Length > 0) {
    ssize_t Done = ::write(Fd, Data, Length);
    if (Done < 0) {
      if (errno == EINTR) continue;
      return;  // a console that cannot be written to loses the text, nothing more
    }
    Data += Done;
    Length -= static_cast<std::size_t>(Done);
  }
}

// Each upper character's UTF-8 form packed for copying four bytes at a time: the
// bytes, a zero after the short ones, and the length.
struct TUtf8Form {
  char Bytes[4];
  std::size_t Size;
};
constexpr std::array<TUtf8Form, 128> UpperForms = [] {
  std::array<TUtf8Form, 128> Forms{};
  for (std::size_t I = 0; I < 128; ++I) {
    Forms[I].Size = Utf8Of437Upper[I].size();
    for (std::size_t B = 0; B < Utf8Of437Upper[I].size(); ++B) Forms[I].Bytes[B] = Utf8Of437Upper[I][B];
  }
  return Forms;
}();

// Past the printable ASCII characters from P on, eight at a time while it can.
const std::uint8_t* SkipAscii(const std::uint8_t* P, const std::uint8_t* End) {
  constexpr std::uint64_t Spaces = 0x2020202020202020ull;
  constexpr std::uint64_t HighBits = 0x8080808080808080ull;
  for (std::uint64_t W; End - P >= 8; P += 8) {
    std::memcpy(&W, P, 8);
    // A byte below 32 borrows into its high bit; a byte from 128 on has it set.
    if (((W - Spaces) | W) & HighBits) break;
  }
  while (P < End && *P >= 32 && *P < 128) ++P;
  return P;
}

// Appends the UTF-8 forms of a run of upper characters.
void AppendUpper(std::string& Out, const std::uint8_t* From, const std::uint8_t* To) {
  std::size_t At = Out.size();
  Out.resize(At + 3 * static_cast<std::size_t>(To - From) + 1);  // the longest form, and the fourth byte
  char* Bytes = Out.data();
  for (; From < To; ++From) {
    const TUtf8Form& Form = UpperForms[*From - 128];
    std::memcpy(Bytes + At, Form.Bytes, 4);
    At += Form.Size;
  }
  Out.resize(At);
}

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t Ch) {
  static const std::array<char, 128> Ascii = [] {
    std::array<char, 128> A{};
    for (int I = 0; I < 128; ++I) A[I] = static_cast<char>(I);
    return A;
  }();
  if (Ch < 128) return std::string_view(&Ascii[Ch], 1);
  return Utf8Of437Upper[Ch - 128];
}

bool ColoursWanted(const char* NoColor, const char* Term) {
  if (NoColor != nullptr && NoColor[0] != '\0') return false;
  if (Term != nullptr && std::string_view(Term) == "dumb") return false;
  return true;
}

Console& Console::Standard() {
  static const bool Terminal = ::isatty(STDOUT_FILENO) == 1;
  static Console Out(STDOUT_FILENO, Terminal && ColoursWanted(std::getenv("NO_COLOR"), std::getenv("TERM")),
                     !Terminal && IsNullDevice(STDOUT_FILENO));
  return Out;
}

Console::Console(std::string& sink, bool ansi) : Sink(&sink), UseAnsi(ansi) {}

Console::Console(int Descriptor, bool ansi, bool discard) : Fd(Descriptor), UseAnsi(ansi), Discard(discard) {
  Buffer.reserve(512);
}

Console::~Console() {
  if (Sink == nullptr) End();
}

void Console::End() {
  ResetColours();
  Flush();
}

std::size_t Console::FormatSgr(char* Out, std::uint8_t A) {
  std::size_t N = 0;
  const auto put = [Out, &N](std::string_view Part) {
    for (char C : Part) Out[N++] = C;
  };
  // Two digits: foreground 30..37 or 90..97, background 40..47.
  const auto code = [Out, &N](int Value) {
    Out[N++] = ';';
    Out[N++] = static_cast<char>('0' + Value / 10);
    Out[N++] = static_cast<char>('0' + Value % 10);
  };
  put("\x1b[0");
  const int Fore = A & 0x0F;
  const int Back = (A >> 4) & 0x07;
  if (Fore != (StartAttr & 0x0F)) code((Fore & 0x08 ? 90 : 30) + AnsiColour[Fore & 0x07]);
  if (Back != ((StartAttr >> 4) & 0x07)) code(40 + AnsiColour[Back]);
  if (A & BlinkBit) put(";5");
  put("m");
  return N;
}

std::string Console::SgrFor(std::uint8_t A) {
  char Sgr[MaxSgr];
  return std::string(Sgr, FormatSgr(Sgr, A));
}

void Console::Emit(std::string_view Bytes) {
  if (Sink != nullptr)
    Sink->append(Bytes);
  else if (!Discard)
    Buffer.append(Bytes);
}

// Colours are selected only when a visible character is about to be written, so an
// attribute that is set and restored without text in between costs nothing.
void Console::SyncAttr() {
  char Sgr[MaxSgr];  // composed in place: the progress line changes colour twice a redraw
  if (const std::size_t N = SelectAttr(Sgr)) Emit(std::string_view(Sgr, N));
}

std::size_t Console::SelectAttr(char* Out) {
  if (Attr == Shown) return 0;
  Shown = Attr;
  if (!UseAnsi) return 0;
  if (Sink == nullptr) StandardColoured = (Attr != StartAttr);
  return FormatSgr(Out, Attr);
}

void Console::ResetColours() {
  if (Shown == StartAttr) return;
  Shown = StartAttr;
  if (!UseAnsi) return;
  Emit(Reset);
  if (Sink == nullptr) StandardColoured = 0;
}

// Runs of control characters go out as they are and without a colour change; runs of
// other characters after one colour check (the attribute cannot change within one
// call), ASCII runs as they are, others as UTF-8: the progress line is redrawn many
// times a run.
void Console::Write(std::string_view Cp437) {
  ++WriteSerial;
  if (Cp437.empty()) return;
  Open = true;
  if (Discard) return;  // no colours either: the null device is no terminal
  const auto* P = reinterpret_cast<const std::uint8_t*>(Cp437.data());
  const auto* const End = P + Cp437.size();
  const auto text = [](const std::uint8_t* From, const std::uint8_t* To) {
    return std::string_view(reinterpret_cast<const char*>(From), static_cast<std::size_t>(To - From));
  };
  while (P < End) {
    const auto* Run = P;
    if (*P < 32) {
      while (P < End && *P < 32) ++P;
      Emit(text(Run, P));
      continue;
    }
    SyncAttr();
    while (P < End && *P >= 32) {
      Run = P;
      if (*P < 128) {
        P = SkipAscii(P, End);
        Emit(text(Run, P));
      } else {
        while (P < End && *P >= 128) ++P;
        AppendUpper(Sink != nullptr ? *Sink : Buffer, Run, P);
      }
    }
  }
}

void Console::WriteRaw(std::string_view Bytes) {
  ++WriteSerial;
  if (Bytes.empty()) return;
  Open = true;
  if (Discard) return;  // as in Write: nothing to colour or keep
  SyncAttr();
  Emit(Bytes);
}

// One copy into the buffer, room made for the longest escape sequence before each run.
void Console::WriteRuns(std::string_view Control, std::initializer_list<TextRun> Runs) {
  ++WriteSerial;
  std::size_t Most = Control.size();
  for (const TextRun& R : Runs) Most += R.Bytes.empty() ? 0 : MaxSgr + R.Bytes.size();
  if (Most > 0) Open = true;
  if (Discard || Most == 0) {
    if (Runs.size() > 0) Attr = std::data(Runs)[Runs.size() - 1].Attr;
    return;
  }
  std::string& Out = Sink != nullptr ? *Sink : Buffer;
  const std::size_t Start = Out.size();
  Out.resize(Start + Most);
  char* At = Out.data() + Start;
  std::memcpy(At, Control.data(), Control.size());
  At += Control.size();
  for (const TextRun& R : Runs) {
    Attr = R.Attr;
    if (R.Bytes.empty()) continue;
    At += SelectAttr(At);
    std::memcpy(At, R.Bytes.data(), R.Bytes.size());
    At += R.Bytes.size();
  }
  Out.resize(static_cast<std::size_t>(At - Out.data()));
}

void Console::LineEnd() {
  ++WriteSerial;
  Open = false;
  Emit("\r\n");
  Flush();
}

void Console::Flush() {
  if (Sink != nullptr || Buffer.empty()) return;
  WriteAll(Fd, Buffer.data(), Buffer.size());
  Buffer.clear();
}

void ResetColoursFromSignal() {
  if (StandardColoured) WriteAll(STDOUT_FILENO, Reset, sizeof Reset - 1);
}

}  // namespace platform
