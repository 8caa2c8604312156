// Tests of the Free Pascal token reader and the block-structure measure that the corpus measures rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/block_structure.h"
#include "support/fpc_tokens.h"

namespace {

std::string Describe(const FpcLexResult& r) {
  std::string s;
  for (const FpcToken& t : r.Tokens) {
    if (!s.empty()) s += ' ';
    static constexpr const char* kinds[] = {"w:", "n:", "s:", "d:", "c:", "o:", "a:"};
    s += kinds[static_cast<int>(t.Kind)] + t.Text;
  }
  if (!r.Complete) s += " !" + r.Problem;
  return s;
}

struct LexCase {
  const char* Name;
  std::string Text;
  const char* Tokens;
  bool Nested = true;
};

TEST(FpcLexer, ReadsTokensAsFreePascalDoes) {
  const std::vector<LexCase> cases = {
      {"// comment to the line end", "a // b { c\r\nd", "w:a w:d"},
      {"// inside { } opens nothing", "a { // } b", "w:a w:b"},
      {"{ } nest in the default mode", "a { x { y } z } b", "w:a w:b"},
      {"(* *) nest in the default mode", "a (* x (* y *) z *) b", "w:a w:b"},
      {"{ and (* do not nest in each other", "a (* { *) b", "w:a w:b"},
      {"no nesting in Turbo Pascal", "a { x { y } z", "w:a w:z", false},
      {"{$mode delphi} stops the nesting", "{$mode delphi} a { x { y } z", "d:{$mode delphi} w:a w:z"},
      {"{$mode objfpc} nests again", "{$MODE ObjFPC} a { x { y } z } b", "d:{$MODE ObjFPC} w:a w:b", false},
      {"{$modeswitch nestedcomments-}", "{$modeswitch nestedcomments-} a { { } z",
       "d:{$modeswitch nestedcomments-} w:a w:z"},
      {"{$modeswitch nestedcomments}", "{$modeswitch nestedcomments} a { { } z } b",
       "d:{$modeswitch nestedcomments} w:a w:b", false},
      {"directives kept as written, (*$ too", "{$H+}(*$I-*)x", "d:{$H+} d:(*$I-*) w:x"},
      {"a directive nests as a comment does", "{$define a:={x}} b", "d:{$define a:={x}} w:b"},
      {"a directive ends at its first } in Turbo Pascal", "{$define a:={x}} b", "d:{$define a:={x} o:} w:b", false},
      {"(*) inside (* *) closes", "a (* x (*) b (* (**) c *) d", "w:a w:b w:d"},
      {"(*) opens at the start", "a (*) x *) b", "w:a w:b"},
      {"{$mode} after the head is ignored", "program p; uses u; {$mode tp} a { x { y } z } b",
       "w:program w:p o:; w:uses w:u o:; d:{$mode tp} w:a w:b"},
      {"{$mode} after a program heading", "program p(output); {$mode tp} a { x { y } z",
       "w:program w:p o:( w:output o:) o:; d:{$mode tp} w:a w:z"},
      {"numbers", "1 1.5e-3 2E+4 $fF %1010 &17 1..2", "n:1 n:1.5e-3 n:2E+4 n:$fF n:%1010 n:&17 n:1 o:.. n:2"},
      {"escaped identifiers", "&begin &Do x&y", "w:&begin w:&Do w:x w:&y"},
      {"strings with codes", "'It''s'#13#$0d#%1#&7^M'x' 'a'", "s:'It''s'#13#$0d#%1#&7^M'x' s:'a'"},
      {"^ dereferences after a name", "p^ := ^M; q := p^.x", "w:p o:^ o::= s:^M o:; w:q o::= w:p o:^ o:. w:x"},
      {"^Name is a pointer type", "x: ^Node", "w:x o:: o:^ w:Node"},
      {"two-character operators",
       "a:=b<=c>=d<>e..f**g><h+=i-=j*=k/=l<<m>>n(.o.)",
       "w:a o::= w:b o:<= w:c o:>= w:d o:<> w:e o:.. w:f o:** w:g o:>< w:h o:+= w:i o:-= w:j o:*= w:k o:/= "
       "w:l o:<< w:m o:>> w:n o:(. w:o o:.)"},
      {"AT&T assembler", "asm movl -8(%ebp,%ecx,4),%eax; jmp .Lx end",
       "w:asm a:movl a:- a:8 a:( a:%ebp a:, a:%ecx a:, a:4 a:) a:, a:%eax a:; a:jmp a:.Lx w:end"},
      {"Intel assembler", "asm mov eax,[x] // c\n @@1: db 'a', \"b\" end",
       "w:asm a:mov a:eax a:, a:[ a:x a:] a:@@1 a:: a:db s:'a' a:, s:\"b\" w:end"},
      {"the final end. stops the reading", "begin end. 'x", "w:begin w:end o:."},
      {"Ctrl-Z ends the text", "a\x1a 'x", "w:a"},
      {"unterminated comment", "a { b { c }", "w:a !unterminated comment"},
      {"a string runs into a line end", "a 'b\nc'", "w:a !unterminated string"},
  };
  for (const LexCase& c : cases) {
    FpcLexOptions options;
    options.NestedComments = c.Nested;
    EXPECT_EQ(Describe(LexFreePascal(c.Text, options)), c.Tokens) << c.Name;
  }
}

// With ModesSetNesting off a mode directive leaves the nesting alone: read both ways,
// a text tells whether it holds a comment inside a comment at all.
TEST(FpcLexer, ModesMayLeaveTheNestingAlone) {
  FpcLexOptions flat;
  flat.NestedComments = false;
  flat.ModesSetNesting = false;
  EXPECT_EQ(Describe(LexFreePascal("{$mode objfpc} a { x { y } z", flat)), "d:{$mode objfpc} w:a w:z");
}

TEST(FpcLexer, KeepsCommentsOnRequest) {
  FpcLexOptions options;
  options.KeepComments = true;
  EXPECT_EQ(Describe(LexFreePascal("a // x\n{ y { z } }(* w *)b", options)),
            "w:a c:// x c:{ y { z } } c:(* w *) w:b");
}

struct CompareCase {
  const char* Name;
  std::string Original, Output;
  bool Same;
  bool KeepComments = false;
};

TEST(FpcTokenComparer, HoldsEverythingButLayoutAndWordCase) {
  const std::vector<CompareCase> cases = {
      {"layout and word case", "begin x:=1 end.", "BEGIN\r\n  X := 1\r\nEND.", true},
      {"comments dropped", "a {c} b // d\n", "a b", true},
      {"kept comments compared", "a {c} b", "a b", false, true},
      {"kept comments' line ends", "a {c\nd} b", "a {c\r\nd} b", true, true},
      {"a kept comment changed", "a {c  d} b", "a {c d} b", false, true},
      {"the formatter's divider line", "a b", "a {" + std::string(76, '=') + "} b", true, true},
      {"number case counts", "x := $ff", "x := $FF", false},
      {"string case counts", "x := 'a'", "x := 'A'", false},
      {"directive case counts", "{$mode objfpc}", "{$MODE objfpc}", false},
      {"%binary torn apart", "x := %101", "x := % 101", false},
      {"** torn apart", "x := a ** b", "x := a * * b", false},
      {"AT&T register torn apart", "asm movl %eax,%ebx end", "asm movl % eax, % ebx end", false},
      {"Intel spacing and case", "asm mov eax,[x] end", "ASM MOV EAX, [ x ] end", true},
      {"assembler words joined", "asm jmp .L1 end", "asm jmp.L1 end", false},
      {"// read as slashes", "x := 1; // don't\ny := 2;", "x := 1; / / don 't\ny := 2;", false},
      {"a cut original held as far as it reads", "a b 'c", "a b 'c' d", true},
      {"an output that stops being readable", "a b 'c'", "a b 'c", false},
      {"text after the final end.", "begin end. x y", "begin end.\r\n\r\nX Y Z", true},
  };
  for (const CompareCase& c : cases) {
    FpcLexOptions options;
    options.KeepComments = c.KeepComments;
    const FpcTokenComparison r = CompareFpcTokens(c.Original, c.Output, options);
    EXPECT_EQ(r.Same, c.Same) << c.Name << ": " << r.Explanation;
  }
}

TEST(FpcTokenComparer, NamesTheLinesWhereStreamsPart) {
  const FpcTokenComparison r = CompareFpcTokens("a\nb\nc := %1;", "a b\nc := % 1;");
  ASSERT_FALSE(r.Same);
  EXPECT_NE(r.Explanation.find("original line 3"), std::string::npos) << r.Explanation;
  EXPECT_NE(r.Explanation.find("output line 2"), std::string::npos) << r.Explanation;
}

struct StructureCase {
  const char* Name;
  std::string Text;
  bool Balanced, Shown;
};

TEST(BlockStructure, TellsIndentationThatShowsTheBlocks) {
  const std::vector<StructureCase> cases = {
      {"nested blocks", "begin\n  if a then\n    begin\n      x;\n    end;\n  repeat\n    y\n  until z;\nend.", true,
       true},
      {"an END off its column", "begin\n  x;\n end.", true, false},
      {"a line not deeper", "begin\nx;\nend.", true, false},
      {"END under the opener's own column", "var r: record\n         a: integer;\n       end;\nbegin end.", true,
       true},
      {"END at the opener line's indentation", "type\n  T = record\n    a: integer;\n  end;\nbegin end.", true,
       true},
      {"a block on one line", "begin x; begin y end; end.", true, true},
      {"END later but not first on its line", "begin\n  x; end.", true, false},
      {"try, except and finally", "begin\n  try\n    x;\n  except\n    y;\n  end;\n  try\n    x;\n  finally\n    y;\n"
                                  "  end;\nend.",
       true, true},
      {"EXCEPT off its column", "begin\n  try\n    x;\n   except\n    y;\n  end;\nend.", true, false},
      {"case statement, variant part", "type\n  T = record\n    case b: boolean of\n      true: (x: integer);\n"
                                       "  end;\nbegin\n  case i of\n    1: x;\n  else\n    y;\n  end;\nend.",
       true, true},
      {"visibility at the class's column", "type\n  T = class(TObject)\n  private\n    a: integer;\n  end;\n"
                                           "begin end.",
       true, true},
      {"forward class, class of, of object",
       "type\n  T = class;\n  C = class of T;\n  P = procedure of object;\n  U = class(T);\n  I = interface;\n"
       "  V = class\n    class function F: integer;\n  end;\nbegin end.",
       true, true},
      {"generic constraints", "type\n  generic G<T: record; U: class> = class\n  end;\nbegin end.", true, true},
      {"assembler lines deeper", "begin\n  asm\n    mov eax, 1\n  end;\nend.", true, true},
      {"comments and directives at the margin", "begin\n{$ifdef x}\n  a;\n{ note }\n  b;\nend.", true, true},
      {"a unit's final end", "unit u;\ninterface\nimplementation\nend.", true, true},
      {"a stray END", "begin\nend;\nend;", false, false},
      {"UNTIL without REPEAT", "begin\n  x\n  until y;\nend.", false, false},
      {"a block left open", "begin\n  begin\n  end;", false, false},
  };
  for (const StructureCase& c : cases) {
    const BlockStructure r = MeasureBlockStructure(c.Text);
    EXPECT_EQ(r.Balanced, c.Balanced) << c.Name << ": " << r.Problem;
    if (c.Balanced) {
      EXPECT_EQ(r.Shown, c.Shown) << c.Name << ": " << r.Problem;
    }
  }
}

TEST(BlockStructure, CountsTabsToEightColumns) {
  EXPECT_TRUE(MeasureBlockStructure("begin\n\tx;\n\tbegin\n\t\ty\n        end;\nend.").Shown);
}

}  // namespace
