// One key from the keyboard: a raw terminal without echo or Enter, or bytes from a pipe; end of input.
#pragma once

namespace platform {

class Keyboard {
 public:
  static constexpr int EndOfInput = -1;
  // What a function or cursor key's escape sequence, and the Esc key itself, read as.
  static constexpr int EscapeKey = 27;

  // Standard input.
  static Keyboard& Standard();
  explicit Keyboard(int Descriptor) : Fd(Descriptor) {}

  // Waits for one key and returns its byte, or EndOfInput. On a terminal the key is
  // taken without echo and without waiting for Enter, the terminal's mode being
  // restored before the call returns; an escape sequence counts as one key. Anything
  // else is read a byte at a time.
  int ReadKey();
  bool IsTerminal() const;

 private:
  int ReadTerminalKey();
  int Fd;
};

// Makes the interrupt key end the process with status 130, and termination signals
// end it as they would, after restoring what the program changed: the terminal's
// mode during a key read, the console's colours, and an unfinished file.
void InstallInterruptHandlers();

// The file an interrupt removes (the path is copied); nullptr: none.
void RemoveOnInterrupt(const char* Path);

}  // namespace platform
