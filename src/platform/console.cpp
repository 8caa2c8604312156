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

constexpr std::string_view Upper437[128] = {
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};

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
    Forms[I].Size = Upper437[I].size();
    for (std::size_t B = 0; B < Upper437[I].size(); ++B) Forms[I].Bytes[B] = Upper437[I][B];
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
  return Upper437[Ch - 128];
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

std::string Console::SgrFor(std::uint8_t A) {
  std::string S = "\x1b[0";
  int Fore = A & 0x0F;
  int Back = (A >> 4) & 0x07;
  if (Fore != (StartAttr & 0x0F)) {
    S += ';';
    S += std::to_string((Fore & 0x08 ? 90 : 30) + AnsiColour[Fore & 0x07]);
  }
  if (Back != ((StartAttr >> 4) & 0x07)) {
    S += ';';
    S += std::to_string(40 + AnsiColour[Back]);
  }
  if (A & BlinkBit) S += ";5";
  S += 'm';
  return S;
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
  if (Attr == Shown) return;
  Shown = Attr;
  if (!UseAnsi) return;
  Emit(SgrFor(Attr));
  if (Sink == nullptr) StandardColoured = (Attr != StartAttr);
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
  SyncAttr();
  Emit(Bytes);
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
