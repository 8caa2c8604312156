// Prints the corpus measures of each file named for a built velmfmt, one line a file, for tools/objpas_report.sh.
//
// Usage: corpus_measure [--no-compile] [--turbo-pascal] [--format-option=ARG]... VELMFMT WORK FILE...
//   --no-compile          leave out the compile check (corpora the installed fpc does not compile)
//   --turbo-pascal        comments do not nest (before any {$mode}), as Turbo Pascal reads them
//   --format-option=ARG   one more option for every run of velmfmt (--dialect=objpas)
// Output: "R<TAB>FILE<TAB>" and one word (pass, fail, na) per property in the order of
// PropertyName; then "W<TAB>FILE<TAB>PROPERTY<TAB>REASON" for each failure, and
// "N<TAB>FILE" when Free Pascal reads the file's comments differently as they nest or not
// (a comment inside a comment), so that reports can tell those failures apart.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/corpus_measures.h"
#include "support/file_text.h"
#include "support/fpc_tokens.h"
#include "support/shell_run.h"

namespace {

bool HasNestedComment(const char* file) {
  const std::string text = file_text::ReadAll(file);
  FpcLexOptions nested, flat;
  flat.NestedComments = false;
  flat.ModesSetNesting = false;
  const FpcLexResult a = LexFreePascal(text, nested), b = LexFreePascal(text, flat);
  if (a.Tokens.size() != b.Tokens.size()) return true;
  for (std::size_t i = 0; i < a.Tokens.size(); ++i)
    if (a.Tokens[i].Text != b.Tokens[i].Text) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  MeasureSetup setup;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--no-compile") == 0) setup.Compile = false;
    else if (std::strcmp(argv[i], "--turbo-pascal") == 0) setup.NestedComments = false;
    else if (std::strncmp(argv[i], "--format-option=", 16) == 0)
      setup.FormatOptions += " " + shell_run::Quote(argv[i] + 16);
    else return std::fprintf(stderr, "corpus_measure: unknown option %s\n", argv[i]), 2;
  }
  if (argc - i < 3) {
    std::fprintf(stderr,
                 "usage: corpus_measure [--no-compile] [--turbo-pascal] [--format-option=ARG]... VELMFMT WORK FILE...\n");
    return 2;
  }
  setup.Velmfmt = argv[i];
  setup.Work = argv[i + 1];
  for (int f = i + 2; f < argc; ++f) {
    const FileMeasures m = MeasureFile(setup, argv[f]);
    std::string line = std::string("R\t") + argv[f] + "\t";
    for (int p = 0; p < PropertyCount; ++p) {
      static constexpr const char* words[] = {"pass", "fail", "na"};
      line += words[static_cast<int>(m[p].Result)];
      line += p + 1 < PropertyCount ? " " : "\n";
    }
    for (int p = 0; p < PropertyCount; ++p)
      if (m[p].Result == Measured::Fail)
        line += std::string("W\t") + argv[f] + "\t" + PropertyName(static_cast<Property>(p)) + "\t" + m[p].Reason +
                "\n";
    if (HasNestedComment(argv[f])) line += std::string("N\t") + argv[f] + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }
  return 0;
}
