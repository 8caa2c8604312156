// The line on standard error that names the file a failed run could not use and says why.
#include "app/failure_report.h"

#include <cerrno>
#include <cstring>

bool FailureOf(const TFormatter& Formatter, const TNameTrouble& Trouble, std::string& Name, std::string& Reason) {
  switch (Formatter.ErrorCode) {
    case 3:
      Name = Formatter.Source.FileName;
      Reason = !Trouble.In.empty() && Formatter.Source.OpenResult == ENOENT ? Trouble.In
                                                                            : std::strerror(Formatter.Source.OpenResult);
      return true;
    case 4:
      Name = Formatter.Target.FileName;
      Reason = !Trouble.Out.empty() && Formatter.Target.OpenResult == ENOENT
                   ? Trouble.Out
                   : std::strerror(Formatter.Target.OpenResult);
      return true;
    case 101:
      // The store is full, or the memory for its next block is not there.
      Name = Formatter.Source.FileName;
      Reason = std::strerror(Formatter.Size >= TTextStore::Capacity ? EFBIG : ENOMEM);
      return true;
    default:
      return false;
  }
}
