// A file's bytes in place in memory, read-only, followed by zero bytes: the page cache's own pages, neither copied nor fresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Reading a large file copies it into fresh pages, each of which the system must find
// and clear (about 1.4 us a page in a virtual machine): more than the formatting of a
// line costs. Mapped, the file's cached pages serve as they are. Should another program
// cut the file short while it is mapped, touching the lost part would end the process
// with SIGBUS; the handler this installs turns that into the usual failure line,
// "velmfmt: NAME: changed by another program during the run", status 1, every
// unfinished temporary removed.
class TMappedText {
 public:
  // The Size bytes (more than none) of the regular file open as Fd, from its start,
  // followed by zero bytes to Reserve bytes in all (at least one); nullptr when that
  // cannot be had, and the caller reads the file instead. Name is what a failure names.
  // Populate has the system map every page at once (the text will be read whole);
  // without it a page is read only when it is first looked at.
  static std::unique_ptr<TMappedText> Map(int Fd, std::size_t Size, std::size_t Reserve, const std::string& Name,
                                          bool Populate = true);
  ~TMappedText();
  TMappedText(const TMappedText&) = delete;
  TMappedText& operator=(const TMappedText&) = delete;

  const std::uint8_t* Bytes() const { return Start; }

 private:
  TMappedText(std::uint8_t* At, std::size_t Span, int Entry) : Start(At), Length(Span), Slot(Entry) {}
  std::uint8_t* Start;
  std::size_t Length;  // the whole mapping, zero bytes included
  int Slot;            // its entry among those the SIGBUS handler knows
};

}  // namespace platform
