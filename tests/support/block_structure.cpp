// Whether a text's indentation shows its block structure: each block's closing word at its opener's column, the lines between deeper.
#include "support/block_structure.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

enum class BlockKind { Statement, Type, Repeat, Try, Asm };

struct Block {
  BlockKind Kind;
  std::string Word;
  std::size_t PartLine;     // where the block (or its current part) began
  int Columns[2];           // the columns its closing words may stand at
  int MinInside = INT_MAX;  // the smallest column of a line begun inside the current part
};

struct Placed {
  const FpcToken* Token;
  std::string Word;  // upper case, for words; empty otherwise
  std::size_t Line;
  int Column;
  bool FirstOnLine;
};

class Measure {
 public:
  Measure(std::string_view text, const FpcLexOptions& options) : Text(text) {
    FpcLexOptions withComments = options;
    withComments.KeepComments = true;
    Lexed = LexFreePascal(text, withComments);
    Place();
  }

  BlockStructure Run() {
    if (!Lexed.Complete) return Unbalanced("the text stops being readable: " + Lexed.Problem, Lexed.ProblemOffset);
    for (std::size_t i = 0; i < Code.size() && R.Balanced; ++i) Step(i);
    if (R.Balanced && !Stack.empty())
      return Unbalanced(Stack.back().Word + " never closed", 0, Stack.back().PartLine);
    return R;
  }

 private:
  void Place() {
    std::size_t line = 1, lineStart = 0, scanned = 0;
    for (const FpcToken& t : Lexed.Tokens) {
      for (; scanned < t.Offset; ++scanned)
        if (Text[scanned] == '\n') {
          ++line;
          lineStart = scanned + 1;
        }
      // Only a token with nothing but blanks before it begins its line: a line that
      // begins inside a comment begun above is not judged.
      const std::string_view before = Text.substr(lineStart, t.Offset - lineStart);
      const bool first = before.find_first_not_of(" \t\r\f") == std::string_view::npos;
      int column = 0;
      for (char c : before) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
      const bool code = t.Kind != FpcTokenKind::Comment && t.Kind != FpcTokenKind::Directive;
      const std::string word = t.Kind == FpcTokenKind::Word && t.Text[0] != '&' ? Upper(t.Text) : "";
      if (code) Code.push_back({&t, word, line, column, first});
    }
  }

  BlockStructure Unbalanced(const std::string& what, std::size_t offset, std::size_t line = 0) {
    R.Balanced = false;
    R.Problem = what + ", line " + std::to_string(line ? line : LineOf(Text, offset));
    return R;
  }

  void Misplaced(const Placed& p, const std::string& what) {
    if (!R.Shown) return;
    R.Shown = false;
    R.Problem = "line " + std::to_string(p.Line) + ": " + what;
  }

  const std::string& WordAt(std::size_t i) const {
    static const std::string none;
    return i < Code.size() ? Code[i].Word : none;
  }
  bool Is(std::size_t i, std::string_view op) const {
    return i < Code.size() && Code[i].Token->Kind == FpcTokenKind::Operator && Code[i].Token->Text == op;
  }

  // A CLASS, INTERFACE or DISPINTERFACE that declares no body: «class of», «TA = class;»,
  // «TA = class(TB);».
  bool Bodiless(std::size_t i) const {
    std::size_t j = i + 1;
    if (WordAt(j) == "OF") return true;
    while (WordAt(j) == "ABSTRACT" || WordAt(j) == "SEALED") ++j;
    if (Is(j, "(")) {
      int depth = 0;
      for (; j < Code.size(); ++j) {
        if (Is(j, "(")) ++depth;
        if (Is(j, ")") && --depth == 0) break;
      }
      ++j;
    }
    return Is(j, ";");
  }

  bool OpensBlock(std::size_t i, BlockKind& kind) const {
    const std::string& w = Code[i].Word;
    const bool afterEquals = i > 0 && (Is(i - 1, "=") || WordAt(i - 1) == "PACKED" || WordAt(i - 1) == "BITPACKED");
    const bool inType = !Stack.empty() && Stack.back().Kind == BlockKind::Type;
    kind = BlockKind::Statement;
    if (w == "BEGIN") return true;
    if (w == "CASE") return !inType;
    if (w == "REPEAT") return kind = BlockKind::Repeat, true;
    if (w == "TRY") return kind = BlockKind::Try, true;
    if (w == "ASM") return kind = BlockKind::Asm, true;
    kind = BlockKind::Type;
    if (w == "RECORD") return !(Is(i + 1, ">") || Is(i + 1, ",") || Is(i + 1, ";"));
    if (w == "OBJECT") return afterEquals || (i > 0 && Is(i - 1, ":"));
    if (w == "CLASS" || w == "INTERFACE" || w == "DISPINTERFACE") return afterEquals && !Bodiless(i);
    return false;
  }

  // A visibility section's word in a type and the ELSE of a CASE statement are headings
  // of the block's parts: at the block's column they still show it.
  bool MayStandAtColumn(std::size_t i, std::size_t block) const {
    if (block + 1 != Stack.size()) return false;
    const std::string& w = Code[i].Word;
    if (Stack[block].Kind == BlockKind::Type)
      return w == "PRIVATE" || w == "PROTECTED" || w == "PUBLIC" || w == "PUBLISHED" || w == "STRICT" ||
             w == "AUTOMATED";
    return Stack[block].Word == "CASE" && (w == "ELSE" || w == "OTHERWISE");
  }

  // The column of the first token of a line, from the token that stands on it.
  int Indentation(std::size_t i) const {
    while (i > 0 && Code[i - 1].Line == Code[i].Line) --i;
    return Code[i].Column;
  }

  void Step(std::size_t i) {
    const Placed& p = Code[i];
    const std::string& w = p.Word;
    const bool closer = w == "END" || w == "UNTIL" || w == "EXCEPT" || w == "FINALLY";
    // A line begun inside a block: deeper than every open block's column (a closing word
    // is checked against its own block below, and is inside the blocks around it).
    if (p.FirstOnLine)
      for (std::size_t b = 0; b + (closer && !Stack.empty() ? 1 : 0) < Stack.size(); ++b)
        Stack[b].MinInside = std::min(Stack[b].MinInside, p.Column + (MayStandAtColumn(i, b) ? 1 : 0));
    if (closer) return Close(i);
    if (Stack.empty() || Stack.back().Kind != BlockKind::Asm) {
      BlockKind kind;
      if (!w.empty() && OpensBlock(i, kind)) Stack.push_back({kind, w, p.Line, {Indentation(i), p.Column}});
    }
  }

  void Close(std::size_t i) {
    const Placed& p = Code[i];
    const std::string& w = p.Word;
    if (Stack.empty()) {
      if (w == "END" && Is(i + 1, ".")) return;
      return void(Unbalanced(w + " closes no block", p.Token->Offset));
    }
    Block& top = Stack.back();
    const bool fits = w == "END" ? top.Kind != BlockKind::Repeat
                                 : (w == "UNTIL" ? top.Kind == BlockKind::Repeat : top.Kind == BlockKind::Try);
    if (!fits) return void(Unbalanced(w + " does not close " + top.Word, p.Token->Offset));
    if (p.FirstOnLine) {
      const int at = p.Column == top.Columns[0] ? top.Columns[0] : top.Columns[1];
      if (p.Column != at)
        Misplaced(p, w + " at column " + std::to_string(p.Column) + ", its " + top.Word + " at " +
                         std::to_string(top.Columns[0]));
      else if (top.MinInside <= at)
        Misplaced(p, "a line inside the " + top.Word + " of line " + std::to_string(top.PartLine) +
                         " at column " + std::to_string(top.MinInside) + ", not deeper than " + std::to_string(at));
      if (w == "EXCEPT" || w == "FINALLY") top.Columns[0] = top.Columns[1] = at;
    } else if (p.Line != top.PartLine) {
      Misplaced(p, w + " does not begin its line");
    }
    if (w == "EXCEPT" || w == "FINALLY") {
      top.Word = w;
      top.PartLine = p.Line;
      top.MinInside = INT_MAX;
      top.Kind = BlockKind::Statement;  // a second EXCEPT or FINALLY does not fit
      return;
    }
    Stack.pop_back();
  }

  std::string_view Text;
  FpcLexResult Lexed;
  std::vector<Placed> Code;         // the tokens other than comments and directives
  std::vector<Block> Stack;
  BlockStructure R;
};

}  // namespace

BlockStructure MeasureBlockStructure(std::string_view text, const FpcLexOptions& options) {
  return Measure(text, options).Run();
}
