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
  // Reads keys until Accepted(key) holds or the input ends, and returns that key (or
  // EndOfInput). A terminal stays in its key mode meanwhile, and the keys typed ahead
  // of the accepted one are discarded before its mode is restored, so that the shell
  // does not read them after the program ends.
  int ReadKeyUntil(bool (*Accepted)(int Key));
  bool IsTerminal() const;

 private:
  int ReadTerminalKey(bool (*Accepted)(int Key), bool DiscardRest);
  int ReadByte();
  int Fd;
};

// Makes the interrupt key end the process with status 130, and termination signals
// (SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) end it as they would, after restoring what the
// program changed: the terminal's mode during a key read (keys typed ahead
// discarded), the console's colours, and every unfinished temporary file. A hangup
// the process was started with ignored stays ignored (nohup).
void InstallInterruptHandlers();

}  // namespace platform
