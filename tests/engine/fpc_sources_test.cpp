// Faults the Free Pascal sources (/usr/share/fpcsrc) showed, each as a small fixture: exact output, tokens kept, stable.
#include "engine/layout_case.h"

#include "support/fpc_tokens.h"
#include "support/stable_format.h"

namespace {

using layout::Case;
using layout::ObjectPascal;

// Each row names the source file it comes from.
const Case Cases[] = {
    // packages/fcl-res/src/rcparserfn.inc: «#&14» was read as «#» and «&14».
    {"CodesOfOctalAndBinaryNumbers",
     "program p;\nbegin\n  c := #&14; d := #13#&12#%1010'x';\nend.",
     {},
     "program\r\n"
     "  p;\r\n"
     "\r\n"
     "begin\r\n"
     "  c := #&14;\r\n"
     "  d := #13#&12#%1010'x';\r\n"
     "end."},
    // packages/univint/src/CFString.pas: «... )» came out «...)», which reads «..» and
    // the bracket «.)».
    {"VarargsBeforeClosingParenthesis",
     "{$mode objfpc}\nprocedure f(a: integer; ... ); cdecl; external;\nbegin\nend.",
     {},
     "{$mode objfpc}\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure f ( a : Integer; ... ); cdecl; external;\r\n"
     "begin\r\n"
     "end."},
    // rtl/powerpc/math.inc: PowerPC's record forms «rlwinm.» lost their blank and ran
    // into the first operand.
    {"PowerPcMnemonicEndingInDot",
     "procedure p; assembler;\nasm\n  rlwinm. r3,r3,1,31,31\n  stwcx.  r5,0,r3\nend;\nbegin\nend.",
     {},
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p; Assembler;\r\n"
     "asm\r\n"
     "    rlwinm. r3, r3, 1, 31, 31\r\n"
     "    stwcx. r5, 0, r3\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // packages/gmp/src/gmp.pas: the "<" of «operator <(» opened a generic list, and the
    // output laid out again came out otherwise.
    {"OperatorLessThanOpensNoList",
     "{$mode objfpc}\nunit u;\ninterface\noperator <(a, b: t): boolean;\noperator > (a, b: t): boolean;\n"
     "implementation\nend.",
     {},
     "{$mode objfpc}\r\n"
     "unit\r\n"
     "  u;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "operator <( a, b : t ) : Boolean;\r\n"
     "operator > ( a, b : t ) : Boolean;\r\n"
     "\r\n"
     "implementation\r\n"
     " end."},
    // packages/numlib/src/tpnumlib.pas: an exported routine is exported under the
    // spelling the clause gives it: «exp» re-cased to «Exp» exported another symbol.
    {"ExportsKeepTheirSpelling",
     "{$mode objfpc}\nlibrary l;\nexports exp, length name 'len';\nbegin\nend.",
     {},
     "{$mode objfpc}\r\n"
     "\r\n"
     "library\r\n"
     "  l;\r\n"
     "  exports exp, length name 'len';\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // packages/rtl-objpas/src/inc/rtti.pp: «RawThunkEnd :» is an unknown opcode to the
    // AT&T reader; in an Object Pascal file and after an AT&T operand the colon touches.
    {"AssemblerLabelColonInObjectPascal",
     "{$mode objfpc}\nprocedure p; assembler;\nasm\n  jmp %eax\nl1:\nend;\nbegin\nend.",
     {},
     "{$mode objfpc}\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p; assembler;\r\n"
     "asm\r\n"
     "    JMP %eax\r\n"
     "  l1:\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"AssemblerLabelColonAfterAttOperand",
     "program p;\nprocedure p; assembler;\nasm\n  movl %esp, %ecx\nl1:\nend;\nbegin\nend.",
     {},
     "program\r\n"
     "  p;\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p; Assembler;\r\n"
     "asm\r\n"
     "    movl %esp, %ecx\r\n"
     "  l1:\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // packages/rtl-generics/src/generics.collections.pas: «class abstract(TBase);» has
    // no body, yet one was opened, and its «;» fell on a line of its own.
    {"AbstractClassWithoutBody",
     "{$mode delphi}\nunit u;\ninterface\ntype\n  TE<T, PT> = class abstract(TEnumerator<PT>);\n"
     "  TF = class sealed(TObject) end;\nimplementation\nend.",
     {},
     "{$mode delphi}\r\n"
     "unit\r\n"
     "  u;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "type\r\n"
     "  TE<T, PT> = class abstract ( TEnumerator<PT> );\r\n"
     "  TF = \r\n"
     "    class sealed ( TObject ) \r\n"
     "    end;\r\n"
     "\r\n"
     "implementation\r\n"
     " end."},
    // packages/fcl-passrc/examples/testunit1.pp: a variant part inside a variant ran to
    // the record's END, took it, and the rest of the text lost its layout.
    {"NestedVariantPart",
     "{$mode objfpc}\ntype\n  R = record\n    x: Longint;\n    case byte of\n      2: (y: Longint;\n"
     "          case byte of\n          3: (z: Longint));\n      4: (w: byte);\n  end;\n  T = integer;\n"
     "begin\nend.",
     {},
     "{$mode objfpc}\r\n"
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      x : Longint;\r\n"
     "      case byte of\r\n"
     "        2 : ( y : Longint;\r\n"
     "          case byte of\r\n"
     "            3 : ( z : Longint ) );\r\n"
     "        4 : ( w : byte );\r\n"
     "    end;\r\n"
     "  T = Integer;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // packages/fcl-fpcunit/src/digesttestreport.pp: «{$I %FPCTARGETCPU%}» is an operand;
    // laid out as a directive it broke its expression over three lines, the «;» at
    // the margin.
    {"IncludedStringIsAnOperand",
     "program p;\nconst d = {$i %date%};\nbegin\n  writeln({$include %FPCVERSION%}, d);\nend.",
     {},
     "program\r\n"
     "  p;\r\n"
     "\r\n"
     "const\r\n"
     "  d = {$i %date%};\r\n"
     "\r\n"
     "begin\r\n"
     "  Writeln ( {$include %FPCVERSION%}, d );\r\n"
     "end."},
    // packages/fcl-base/src/blowfish.pp: a modifier after a directive on a line of its
    // own stood at column 1, inside the class but shallower than its members; the
    // directive stays in the heading's line now, with the modifier after it.
    {"ModifierAfterConditional",
     "{$mode objfpc}\nunit u;\ninterface\ntype\n  T = class\n"
     "    function F(x: Cardinal): Cardinal; {$ifdef fpc} inline; {$endif}\n  end;\nimplementation\nend.",
     {},
     "{$mode objfpc}\r\n"
     "unit\r\n"
     "  u;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    class\r\n"
     "      function F ( x : Cardinal ) : Cardinal; {$ifdef fpc} inline;\r\n"
     "      {$endif}\r\n"
     "    end;\r\n"
     "\r\n"
     "implementation\r\n"
     " end."},
};

class FpcSources : public testing::TestWithParam<Case> {};

TEST_P(FpcSources, WritesExactBytesKeepsTokensAndThemAgain) {
  const Case& C = GetParam();
  layout::ExpectLayout(C);
  const FpcTokenComparison Tokens = CompareFpcTokens(C.Input, C.Expected);
  EXPECT_TRUE(Tokens.Same) << Tokens.Explanation;
  EXPECT_TRUE(FormatsToItself(C.Expected, C.Settings));
  // Read as Object Pascal whatever the file says, the tokens stay as well.
  const FpcTokenComparison Forced = CompareFpcTokens(C.Input, FormatText(C.Input, ObjectPascal()));
  EXPECT_TRUE(Forced.Same) << Forced.Explanation;
}

INSTANTIATE_TEST_SUITE_P(Examples, FpcSources, testing::ValuesIn(Cases), layout::CaseName);

// A Turbo Pascal file's assembler labels keep their classic layout: «@@1 :».
TEST(FpcSources, TurboPascalLabelsKeepTheirSpace) {
  const std::string Out = FormatText("program p;\nbegin\n  asm\n    mov ax, 1\n  @@1:\n  end;\nend.");
  EXPECT_NE(Out.find("@@1 :"), std::string::npos) << layout::Visible(Out);
}

}  // namespace
