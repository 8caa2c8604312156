// Text console: a colour attribute, CR/LF/BEL, code page 437 text shown as UTF-8, ANSI colours or plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The console of a PC text screen rendered on a Unix terminal or a byte stream.
// Text handed to Write is code page 437; control characters pass unchanged (the
// terminal itself moves the cursor for CR and LF and sounds BEL). Output is
// buffered and goes out at every line end, at Flush and when the console ends (on
// the null device it is not kept at all: nothing there can be seen).
class Console {
 public:
  static constexpr std::uint8_t StartAttr = 0x07;  // light grey on black: the terminal's default
  static constexpr std::uint8_t BlinkBit = 0x80;

  // The process's standard output. Colours are rendered only when it is a terminal
  // whose user has not asked for none (NO_COLOR set and not empty, or TERM=dumb).
  static Console& Standard();

  // A console that appends what it writes to `sink`, for tests; `ansi` chooses whether
  // colour changes are written as escape sequences.
  Console(std::string& sink, bool ansi);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Code page 437 text at the cursor, in the current attribute.
  void Write(std::string_view Cp437);
  // Bytes that are already in the terminal's encoding (file names as typed).
  void WriteRaw(std::string_view Bytes);
  void Write(char Ch) { Write(std::string_view(&Ch, 1)); }
  // Control characters (which take no colour), then runs of text already in the
  // terminal's encoding, each in its own attribute: the bytes of Write(Control) and of
  // SetTextAttr and WriteRaw for each run, in one copy (the progress line is redrawn
  // many times a run). The last run's attribute stays selected.
  struct TextRun {
    std::uint8_t Attr;
    std::string_view Bytes;
  };
  void WriteRuns(std::string_view Control, std::initializer_list<TextRun> Runs);
  // CR LF, then the buffer goes out.
  void LineEnd();
  void Flush();
  // Back to the terminal's default colours, then Flush: the last call of a run.
  void End();

  std::uint8_t TextAttr() const { return Attr; }
  void SetTextAttr(std::uint8_t A) { Attr = A; }
  // Foreground 0..15 (bit 7 of the value sets blink); keeps the background, as on the PC.
  void TextColor(std::uint8_t Color) { Attr = static_cast<std::uint8_t>((Attr & 0x70) | (Color & 0x8F)); }
  // Background 0..7; keeps the foreground and blink.
  void TextBackground(std::uint8_t Color) {
    Attr = static_cast<std::uint8_t>((Attr & 0x8F) | ((Color & 0x07) << 4));
  }

  // Direct video has no meaning on a terminal; the switch is only remembered.
  bool DirectVideo = true;

  bool Ansi() const { return UseAnsi; }
  // Rises with every Write, WriteRaw and LineEnd; lets a caller see that nothing
  // came between two of its own writes.
  std::uint64_t Serial() const { return WriteSerial; }
  // Text has been written since the last line end (the progress line, a prompt).
  bool LineOpen() const { return Open; }

  // The escape sequence that selects attribute `A`, components equal to StartAttr
  // rendered as the terminal's default.
  static std::string SgrFor(std::uint8_t A);

  // The longest of those sequences, "\x1b[0;97;47;5m".
  static constexpr std::size_t MaxSgr = 12;

 private:
  // `discard`: the descriptor is the null device; the text is neither kept nor written.
  Console(int Descriptor, bool ansi, bool discard);
  // SgrFor's text into Out (room for MaxSgr); its length.
  static std::size_t FormatSgr(char* Out, std::uint8_t A);
  // Marks the current attribute as shown; the escape sequence that selects it, when the
  // terminal showed another and renders colours, into Out (room for MaxSgr); its length.
  std::size_t SelectAttr(char* Out);
  void Emit(std::string_view Bytes);
  void SyncAttr();
  // Back to the terminal's default colours if anything else was selected.
  void ResetColours();

  int Fd = -1;               // -1: the string sink
  std::string* Sink = nullptr;
  std::string Buffer;
  bool UseAnsi = false;
  bool Discard = false;
  std::uint8_t Attr = StartAttr;
  std::uint8_t Shown = StartAttr;  // the attribute the terminal is rendering
  std::uint64_t WriteSerial = 0;
  bool Open = false;
};

// Whether the terminal's user allows colours, from the values of NO_COLOR and TERM
// (nullptr: unset).
bool ColoursWanted(const char* NoColor, const char* Term);

// The UTF-8 forms of code page 437 characters 128 to 255, which Write puts out for
// them (characters below 128 go out as they are).
inline constexpr std::string_view Utf8Of437Upper[128] = {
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

// The UTF-8 form of one code page 437 character.
std::string_view Cp437ToUtf8(std::uint8_t Ch);

// Async-signal-safe: resets the standard console's colours when it left any set.
void ResetColoursFromSignal();

}  // namespace platform
