// Engine throughput in memory: bytes and tokens per second on real sources and on synthetic worst cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/quiet_formatter.h"
#include "platform/stack.h"
#include "store/text_store.h"
#include "support/memory_formatter.h"
#include "support/pascal_tokens.h"

namespace fs = std::filesystem;

namespace {

// The text store holds at most this much, so every input is cut or built to fit.
constexpr std::size_t MaxInput = static_cast<std::size_t>(TTextStore::Capacity);

// Every .pas file of the corpus, in byte order of the full path (as `LC_ALL=C sort`
// orders them), each followed by CR LF, concatenated and cut: the very text
// bench/make_input.sh builds.
// Kept as pieces, one a file, since most files end in Ctrl-Z, where the lexer stops.
std::vector<std::string> CorpusPieces() {
  std::vector<std::string> paths;
  std::error_code ec;
  const fs::path root(VELMORA_CORPUS);
  if (!fs::is_directory(root, ec)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c | 0x20); });
    if (ext == ".pas") paths.push_back(entry.path().generic_string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> pieces;
  std::size_t total = 0;
  for (const std::string& path : paths) {
    if (total >= MaxInput) break;
    std::ifstream in(path, std::ios::binary);
    std::string piece(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    piece += "\r\n";
    if (piece.size() > MaxInput - total) piece.resize(MaxInput - total);
    total += piece.size();
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// Every .pas and .pp file of one corpus folder (tp, fpc, objpas) as a text of its own,
// under its own name (which decides its dialect), in byte order of the path.
struct NamedText {
  std::string Name;
  std::string Bytes;
};

std::vector<NamedText> FolderTexts(const std::string& Folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  const fs::path root = fs::path(VELMORA_CORPUS) / Folder;
  if (!fs::is_directory(root, ec)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(c | 0x20); });
    if (ext == ".pas" || ext == ".pp") paths.push_back(entry.path().generic_string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<NamedText> texts;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    texts.push_back({fs::path(path).filename().string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{})});
  }
  return texts;
}

struct TokenCount {
  std::size_t Tokens = 0;
  std::size_t Unlexed = 0;  // pieces the lexer gave up on part way (counted up to there)
};

TokenCount CountTokens(const std::vector<std::string>& Pieces) {
  TokenCount count;
  for (const std::string& piece : Pieces) {
    const PascalLexResult lexed = LexPascal(piece);
    count.Tokens += lexed.Tokens.size();
    if (!lexed.Complete) ++count.Unlexed;
  }
  return count;
}

// Head, as many whole copies of Piece as fit beside Tail, then Tail.
std::string Fill(std::string_view Head, std::string_view Piece, std::string_view Tail) {
  std::string text(Head);
  while (text.size() + Piece.size() + Tail.size() <= MaxInput) text += Piece;
  text += Tail;
  return text;
}

std::string Repeat(std::string_view Piece, std::size_t Count) {
  std::string text;
  for (std::size_t i = 0; i < Count; ++i) text += Piece;
  return text;
}

// BEGIN blocks nested Depth deep, one assignment at the bottom, repeated.
std::string DeepNesting(std::size_t Depth) {
  const std::string piece = Repeat("begin\r\n", Depth) + "X := X + 1;\r\n" + Repeat("end;\r\n", Depth);
  return Fill("program Deep;\r\nvar X: Integer;\r\nbegin\r\n", piece, "end.\r\n");
}

// One block holding nothing but plain statements.
std::string LongStatementList() {
  return Fill("program Flat;\r\nvar Total, I: Integer; Values: array[0..9] of Integer;\r\nbegin\r\n",
              "  Total := Total + Values[I mod 10] * 2; I := I + 1;\r\n", "end.\r\n");
}

// Every ";" is followed by a word the dispatcher must look ahead at: a modifier or not.
std::string SemicolonModifiers() {
  return Fill("unit Mods;\r\ninterface\r\n",
              "procedure Near1(A: Word); near; forward;\r\n"
              "function Far1(var B: Integer): Integer; far; external;\r\n"
              "procedure Int1; interrupt; assembler;\r\n"
              "procedure Plain1(C: Char); virtual;\r\n",
              "implementation\r\nend.\r\n");
}

// Assembler routines of a thousand instructions each: labels, operands, comments.
std::string LargeAssembler() {
  const std::string body = Repeat(
      "  @L1: mov ax, word ptr [bx+si+4]\r\n"
      "  add ax, 0FFh ; carry on\r\n"
      "  cmp al, 'A'\r\n"
      "  jne @L1\r\n",
      250);
  return Fill("program Asm;\r\n", "procedure Block; assembler;\r\nasm\r\n" + body + "end;\r\n",
              "begin\r\nend.\r\n");
}

// Inside an object type every ")" looks ahead at the token after it; runs of Count
// blank-separated ")" chain those look-aheads.
std::string CloseRunsInObject(std::size_t Count) {
  const std::string method = "  procedure M(A: Integer" + Repeat(" )", Count) + ";\r\n";
  return Fill("program Closes;\r\ntype\r\n  T = object\r\n", method, "  end;\r\nbegin\r\nend.\r\n");
}

// Formats Input once per iteration. Tokens are counted by the independent test lexer
// (program tokens: words, numbers, strings, directives, operator symbols; comments are
// not tokens), once, outside the timing. The engine runs on a thread of its own with a
// large stack, so only wall time says anything.
void FormatBench(benchmark::State& State, const std::string& Input, TokenCount Count) {
  std::size_t outputBytes = 0;
  for (auto _ : State) {
    FormatResult result = FormatWithErrors(Input);
    if (!result.Errors.empty()) {
      State.SkipWithError(("engine reported error code " + std::to_string(result.Errors.front())).c_str());
      return;
    }
    outputBytes = result.Output.size();
    benchmark::DoNotOptimize(result.Output.data());
    benchmark::ClobberMemory();
  }
  const auto iterations = static_cast<std::int64_t>(State.iterations());
  State.SetBytesProcessed(iterations * static_cast<std::int64_t>(Input.size()));
  State.counters["tokens/s"] = benchmark::Counter(
      static_cast<double>(Count.Tokens) * static_cast<double>(iterations), benchmark::Counter::kIsRate);
  State.counters["in_bytes"] = static_cast<double>(Input.size());
  State.counters["out_bytes"] = static_cast<double>(outputBytes);
  State.counters["tokens"] = static_cast<double>(Count.Tokens);
  if (Count.Unlexed) State.counters["unlexed"] = static_cast<double>(Count.Unlexed);
}

// Formats every text of Texts once per iteration, each as a run of its own (the 524,288-
// byte inputs format one program each: after its final «end.» a text is copied), on one
// formatter as a worker of the quiet modes does.
void FilesBench(benchmark::State& State, const std::vector<NamedText>& Texts) {
  std::size_t bytes = 0;
  for (const NamedText& text : Texts) bytes += text.Bytes.size();
  TQuietFormatter formatter;
  std::string output;
  for (auto _ : State) {
    for (const NamedText& text : Texts) {
      if (const std::uint8_t code = formatter.Format(text.Bytes, output, false, text.Name)) {
        State.SkipWithError((text.Name + ": engine reported error code " + std::to_string(code)).c_str());
        return;
      }
      benchmark::DoNotOptimize(output.data());
    }
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(bytes));
  State.counters["files"] = static_cast<double>(Texts.size());
  State.counters["in_bytes"] = static_cast<double>(bytes);
}

void FormatBench(benchmark::State& State, const std::string& Input) {
  FormatBench(State, Input, CountTokens({Input}));
}

void BM_DeepNesting(benchmark::State& State) {
  const std::string input = DeepNesting(static_cast<std::size_t>(State.range(0)));
  FormatBench(State, input);
}

void BM_LongStatementList(benchmark::State& State) {
  static const std::string input = LongStatementList();
  FormatBench(State, input);
}

void BM_SemicolonModifiers(benchmark::State& State) {
  static const std::string input = SemicolonModifiers();
  FormatBench(State, input);
}

void BM_LargeAssembler(benchmark::State& State) {
  static const std::string input = LargeAssembler();
  FormatBench(State, input);
}

void BM_CloseRunsInObject(benchmark::State& State) {
  const std::string input = CloseRunsInObject(static_cast<std::size_t>(State.range(0)));
  FormatBench(State, input);
}

BENCHMARK(BM_DeepNesting)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongStatementList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SemicolonModifiers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeAssembler)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloseRunsInObject)->Arg(8)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The corpus benchmark is registered only where the corpus is present.
int main(int argc, char** argv) {
  // As the program does: a text that fits is formatted on this thread's own stack (an
  // unnoted main thread would ask the system for its stack's bounds at every text).
  platform::NoteMainThread();
  static const std::vector<std::string> pieces = CorpusPieces();
  static std::string corpus;
  for (const std::string& piece : pieces) corpus += piece;
  static const TokenCount corpusTokens = CountTokens(pieces);
  if (corpus.empty()) {
    std::fprintf(stderr, "corpus not found at %s: BM_Corpus skipped\n", VELMORA_CORPUS);
  } else {
    benchmark::RegisterBenchmark("BM_Corpus", [](benchmark::State& State) { FormatBench(State, corpus, corpusTokens); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  static const std::vector<NamedText> folders[] = {FolderTexts("tp"), FolderTexts("fpc"), FolderTexts("objpas")};
  static const char* const folderNames[] = {"tp", "fpc", "objpas"};
  for (std::size_t i = 0; i < std::size(folders); ++i) {
    if (folders[i].empty()) continue;
    benchmark::RegisterBenchmark((std::string("BM_CorpusFiles/") + folderNames[i]).c_str(),
                                 [i](benchmark::State& State) { FilesBench(State, folders[i]); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
