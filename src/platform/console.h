// Text console: a colour attribute, CR/LF/BEL, code page 437 text shown as UTF-8, ANSI colours or plain bytes.
#pragma once

#include <cstdint>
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

 private:
  // `discard`: the descriptor is the null device; the text is neither kept nor written.
  Console(int Descriptor, bool ansi, bool discard);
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

// The UTF-8 form of one code page 437 character.
std::string_view Cp437ToUtf8(std::uint8_t Ch);

// Async-signal-safe: resets the standard console's colours when it left any set.
void ResetColoursFromSignal();

}  // namespace platform
