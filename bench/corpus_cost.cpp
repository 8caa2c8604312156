// Formats every file it is given as a text of its own, in one process, on the engine in memory: the body of bench/corpus_cost.sh.
//
// Usage: corpus_cost [--keep-comments] [--dialect=auto|tp|objpas] [--list] PATH...
//   PATH: a file, or a folder whose *.pas and *.pp files (any case, at any depth) are taken
//   in byte order of their paths. Every text is formatted once by FormatCorpusText, under
//   the name it has (the name decides its dialect, as in a run of the program); one empty
//   text is formatted once first by FormatEmptyText: the part every run pays whatever its
//   text (tables, streams). Counted under callgrind, the inclusive cost of each of the two
//   functions is the measure; nothing else here needs counting. All of it runs on one
//   thread with a stack for the largest text, as a worker of the quiet modes does, so that
//   no text's formatting moves to a thread of its own, outside the function's cost.
//   --dialect: as the program's option (the same bytes read the other way cost what?).
//   --list writes each text's size and path, one a line, in the order formatted. A count
//   of every text on its own dumps before each FormatCorpusText and before AfterTheTexts.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/quiet_formatter.h"
#include "platform/stack.h"

namespace fs = std::filesystem;

namespace {

struct TCorpusText {
  std::string Name;  // the file's own name, which the engine sees
  std::string Path;
  std::string Bytes;
};

bool IsPascalName(const fs::path& Path) {
  std::string ext = Path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pas" || ext == ".pp";
}

std::string FileBytes(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// The texts under Path, in byte order of their paths; false when Path is neither a file
// nor a folder.
bool AddTexts(const fs::path& Path, std::vector<TCorpusText>& Texts) {
  std::error_code ec;
  std::vector<std::string> files;
  if (fs::is_regular_file(Path, ec)) {
    files.push_back(Path.string());
  } else if (fs::is_directory(Path, ec)) {
    for (const auto& entry : fs::recursive_directory_iterator(Path, ec)) {
      if (entry.is_regular_file() && IsPascalName(entry.path())) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
  } else {
    return false;
  }
  for (const std::string& file : files) Texts.push_back({fs::path(file).filename().string(), file, FileBytes(file)});
  return true;
}

// Out of line and named plainly, so that callgrind reports each one's inclusive cost.
[[gnu::noinline]] std::uint8_t FormatEmptyText(TQuietFormatter& Formatter, std::string& Output) {
  return Formatter.Format({}, Output, false, "EMPTY.PAS");
}

[[gnu::noinline]] std::uint8_t FormatCorpusText(TQuietFormatter& Formatter, const TCorpusText& Text, std::string& Output) {
  return Formatter.Format(Text.Bytes, Output, false, Text.Name);
}

// Marks the end of the last text, for a count that ends each text's part there.
[[gnu::noinline]] void AfterTheTexts() { asm volatile(""); }

}  // namespace

int main(int argc, char** argv) {
  // As the program does: a text that fits is formatted on this thread's own stack.
  platform::NoteMainThread();
  bool keepComments = false;
  bool list = false;
  TDialect dialect = TDialect::Auto;
  std::vector<TCorpusText> texts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--keep-comments") {
      keepComments = true;
    } else if (arg == "--dialect=tp" || arg == "--dialect=objpas" || arg == "--dialect=auto") {
      dialect = arg == "--dialect=tp" ? TDialect::TurboPascal : arg == "--dialect=objpas" ? TDialect::ObjectPascal : TDialect::Auto;
    } else if (arg == "--list") {
      list = true;
    } else if (!AddTexts(arg, texts)) {
      std::fprintf(stderr, "corpus_cost: %s: no such file or folder\n", argv[i]);
      return 2;
    }
  }
  if (texts.empty()) {
    std::fprintf(stderr, "usage: corpus_cost [--keep-comments] [--dialect=auto|tp|objpas] [--list] PATH...  (no *.pas or *.pp file given)\n");
    return 2;
  }
  TQuietFormatter formatter;
  formatter.KeepComments = keepComments;
  formatter.Dialect = dialect;
  std::string output;
  std::size_t bytes = 0, written = 0, failed = 0;
  constexpr std::size_t Stack = (std::size_t{65} << 20) + std::size_t{TTextStore::Capacity} * 1024;
  platform::RunWithLargeStack(Stack, [&] {
    FormatEmptyText(formatter, output);
    for (const TCorpusText& text : texts) {
      if (FormatCorpusText(formatter, text, output) != 0) {
        std::fprintf(stderr, "corpus_cost: %s: error code %d\n", text.Path.c_str(), formatter.ErrorCode);
        ++failed;
      }
      bytes += text.Bytes.size();
      written += output.size();
    }
    AfterTheTexts();
  });
  formatter.Done();
  if (list) {
    for (const TCorpusText& text : texts) std::printf("%zu %s\n", text.Bytes.size(), text.Path.c_str());
  }
  std::printf("files %zu bytes %zu written %zu failed %zu\n", texts.size(), bytes, written, failed);
  return failed == 0 ? 0 : 1;
}
