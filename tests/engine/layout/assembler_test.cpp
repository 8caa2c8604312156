// Layout of ASM ... END blocks (one instruction a line, labels, prefixes, the assembler word list) and of directives.
#include "engine/layout_case.h"

namespace {

using layout::Case;

// Instructions stand two levels deeper than ASM, labels one level; an instruction starts
// at the block's first token, after a line end, ";", a label's ":" or a prefix.
const Case AsmCases[] = {
    // A body right after its heading and directives: no empty line before ASM.
    {"AssemblerRoutineBody",
     "procedure Fill; assembler;\r\n"
     "asm\r\n"
     "  cld\r\n"
     "  mov cx, 10\r\n"
     "@again:\r\n"
     "  lodsb\r\n"
     "  loop @again\r\n"
     "  rep stosb\r\n"
     "end;",
     {},
     "\r\n" VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure Fill; Assembler;\r\n"
     "asm\r\n"
     "    CLD\r\n"
     "    MOV cx, 10\r\n"
     "  @again :\r\n"
     "    LODSB\r\n"
     "    LOOP @again\r\n"
     "    REP\r\n"
     "    STOSB\r\n"
     "end;\r\n"},
    {"AfterDeclarationSection", "procedure P; var x: Word; asm mov ax, x end;", layout::NoDivider(),
     "\r\n"
     "procedure P;\r\n"
     "var\r\n"
     "  x : Word;\r\n"
     "\r\n"
     "asm\r\n"
     "    MOV ax, x\r\n"
     "end;\r\n"},
    {"EmptyBlock", "procedure P; assembler; asm end;", layout::NoDivider(),
     "\r\n"
     "procedure P; Assembler;\r\n"
     "asm\r\n"
     "end;\r\n"},
    {"InsideBlock", "begin asm nop end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      NOP\r\n"
     "  end;\r\n"
     "end."},
    {"InsideBlockIndentWidthThree", "begin asm @1: nop end; end.", layout::Indented(3),
     "\r\n"
     "begin\r\n"
     "   asm\r\n"
     "      @1 :\r\n"
     "         NOP\r\n"
     "   end;\r\n"
     "end."},
    {"SemicolonAfterLastInstruction", "begin asm nop; end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      NOP;\r\n"
     "  end;\r\n"
     "end."},
    {"SemicolonsSeparateInstructions", "begin asm push ax; pop bx; int 21h end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      PUSH ax;\r\n"
     "      POP bx;\r\n"
     "      INT 21h\r\n"
     "  end;\r\n"
     "end."},
    {"PrefixesOnOneSourceLine", "begin asm rep movsb; lock inc word ptr [bx]; seges lodsb end; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      REP\r\n"
     "      MOVSB;\r\n"
     "      LOCK\r\n"
     "      INC word ptr [ bx ];\r\n"
     "      seges\r\n"
     "      LODSB\r\n"
     "  end;\r\n"
     "end."},
    // Mnemonics inside operands continue the instruction's line.
    {"MnemonicsInsideOperands",
     "begin asm\r\n"
     "and al, not 10h\r\n"
     "mov ax, 1 shl 4\r\n"
     "mov si, offset Str\r\n"
     "end; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      AND al, NOT 10h\r\n"
     "      MOV ax, 1 SHL 4\r\n"
     "      MOV si, offset STR\r\n"
     "  end;\r\n"
     "end."},
    // Instructions that the word list lacks still start their own lines.
    {"InstructionsMissingFromWordList",
     "begin asm\r\n"
     "fld x\r\n"
     "fsqrt\r\n"
     "fstp y\r\n"
     "end; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      fld x\r\n"
     "      fsqrt\r\n"
     "      fstp y\r\n"
     "  end;\r\n"
     "end."},
    {"LabelWithoutAtSign", "begin asm\r\nstart: nop\r\njmp start\r\nend; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "    start :\r\n"
     "      NOP\r\n"
     "      JMP start\r\n"
     "  end;\r\n"
     "end."},
    // Only a line end outside comments starts an instruction.
    {"LineEndsInsideCommentsDoNotCount",
     "begin asm nop\r\n{ note } mov ax, 1\r\nnop { note\r\n} mov bx, 2\r\nend; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      NOP\r\n"
     "      MOV ax, 1\r\n"
     "      NOP MOV bx, 2\r\n"
     "  end;\r\n"
     "end."},
    // An "@" word before ":" is a label anywhere; a segment override is no label.
    {"AtLabelInsideLine", "begin asm nop @a: nop\r\njmp dword ptr cs:OldVec end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      NOP\r\n"
     "    @a :\r\n"
     "      NOP\r\n"
     "      JMP dword ptr cs : OldVec\r\n"
     "  end;\r\n"
     "end."},
    {"OperandSpacing", "begin asm mov ax,[bx+si]; mov es:[di], al end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      MOV ax, [ bx + si ];\r\n"
     "      MOV es :[ di ], al\r\n"
     "  end;\r\n"
     "end."},
    // Double-quoted strings are single tokens: the ";" inside does not end the instruction.
    {"DoubleQuotedStrings", "begin asm\r\ndb \"00\", 0\r\ndb \"a;b\", 'c;d'\r\nend; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      DB \"00\", 0\r\n"
     "      DB \"a;b\", 'c;d'\r\n"
     "  end;\r\n"
     "end."},
    // Directives: on their own output line when on their own source line, else in the line.
    {"DirectiveFirstInBlock", "begin asm {$IFDEF X} nop end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm {$IFDEF X}\r\n"
     "      NOP\r\n"
     "  end;\r\n"
     "end."},
    {"DirectivesOnTheirOwnLines",
     "begin asm\r\n"
     "mov ax, 1\r\n"
     "{$IFDEF X}\r\n"
     "mov bx, 2\r\n"
     "{$ENDIF}\r\n"
     "end; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      MOV ax, 1\r\n"
     "      {$IFDEF X}\r\n"
     "      MOV bx, 2\r\n"
     "      {$ENDIF}\r\n"
     "  end;\r\n"
     "end."},
    {"InstructionBehindDirectiveAtLineStart", "begin asm\r\nnop\r\n{$ifopt G+} shl ax, 6\r\nend; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      NOP\r\n"
     "      {$ifopt G+}\r\n"
     "      SHL ax, 6\r\n"
     "  end;\r\n"
     "end."},
    {"DirectivesInsideOperand", "begin asm\r\nmov ax, {$IFDEF BIG} 2 {$ELSE} 1 {$ENDIF}\r\nend; end.",
     {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      MOV ax, {$IFDEF BIG} 2 {$ELSE} 1 {$ENDIF}\r\n"
     "  end;\r\n"
     "end."},
    // The word lists change places for the block only: "Inc" outside, "INC" inside.
    {"WordListsExchangedForBlockOnly", "begin Inc(x); asm inc ax end; Inc(x); end.", {},
     "\r\n"
     "begin\r\n"
     "  Inc ( x );\r\n"
     "  asm\r\n"
     "      INC ax\r\n"
     "  end;\r\n"
     "  Inc ( x );\r\n"
     "end."},
    {"UpperKeywordsLowerIdentifiers", "begin asm Mov AX, Bx end; end.", layout::Cased(1, 2),
     "\r\n"
     "BEGIN\r\n"
     "  ASM\r\n"
     "      MOV ax, bx\r\n"
     "  END;\r\n"
     "END."},
    {"LowerKeywordsUpperIdentifiers", "begin asm MOV ax, bx end; end.", layout::Cased(2, 1),
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      mov AX, BX\r\n"
     "  end;\r\n"
     "end."},
    // The last token read stands in for the END; the word list still comes back.
    {"TextEndsInsideBlock", "asm nop", {},
     "\r\n"
     "asm\r\n"
     "NOP"},
    // AT&T syntax (Free Pascal's default on x86): each operand keeps its bytes, a local
    // label its colon; one instruction a line as in Intel syntax.
    {"AttOperands",
     "asm\n  movl %edi,%eax\n  movl $-8,-8(%ebp,%ecx,4)\n  call *%eax\n  fld %st(1)\n"
     ".Lloop: decl %ecx; jnz .Lloop\n  leaq .Ltab(%rip),%rdx\nend;",
     {},
     "\r\n"
     "asm\r\n"
     "    movl %edi, %eax\r\n"
     "    movl $-8, -8(%ebp,%ecx,4)\r\n"
     "    CALL *%eax\r\n"
     "    fld %st(1)\r\n"
     "  .Lloop:\r\n"
     "    decl %ecx;\r\n"
     "    JNZ .Lloop\r\n"
     "    leaq .Ltab(%rip), %rdx\r\n"
     "end;\r\n"},
    {"AttSegmentAndLabelImmediate", "asm movl %fs:(%eax),%ebx; movl $.Lx,%eax end;", {},
     "\r\n"
     "asm\r\n"
     "    movl %fs:(%eax), %ebx;\r\n"
     "    movl $.Lx, %eax\r\n"
     "end;\r\n"},
    // Intel operands are read as before: a "." after a word or bracket is no label.
    {"IntelOperandsAsBefore", "asm\n  mov ax,[bx].x\n  mov ax,$FF+1\n  jmp @@1\n@@1:\nend;", {},
     "\r\n"
     "asm\r\n"
     "    MOV ax, [ bx ].x\r\n"
     "    MOV ax, $FF + 1\r\n"
     "    JMP @@1\r\n"
     "  @@1 :\r\n"
     "end;\r\n"},
    // A "//" comment runs to its line end inside a block too: its END closes nothing.
    {"LineCommentInBlock", "asm\n mov ax,1 // end here\n mov bx,2\nend;", {},
     "\r\n"
     "asm\r\n"
     "    MOV ax, 1\r\n"
     "    MOV bx, 2\r\n"
     "end;\r\n"},
    // The word ASM ends where its letters do.
    {"AsmRightBeforeALabel", "begin asm@@1: mov ax,bx end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "    @@1 :\r\n"
     "      MOV ax, bx\r\n"
     "  end;\r\n"
     "end."},
    {"AsmRightBeforeACaret", "begin asm^\"r\" end; end.", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      ^ \"r\"\r\n"
     "  end;\r\n"
     "end."},
    // An END in a branch of a conditional opened inside the block ends the block in
    // that branch: the next branch holds instructions again, each END at the block's
    // column, the directives that close an ended branch there too.
    {"EndInEachBranch",
     "function f: longint; assembler;\nasm\n{$ifdef CPUI386}\n  movl $1,%eax\nend ['EAX'];\n{$else}\n"
     "  movq $1,%rax\nend ['RAX'];\n{$endif}\n\nbegin\nend.\n",
     layout::NoDivider(),
     "\r\n"
     "function f : Longint; Assembler;\r\n"
     "asm\r\n"
     "    {$ifdef CPUI386}\r\n"
     "    movl $1, %eax\r\n"
     "end [ 'EAX' ];\r\n"
     "{$else}\r\n"
     "    movq $1, %rax\r\n"
     "end [ 'RAX' ];\r\n"
     "{$endif}\r\n"
     "\r\n"
     "begin\r\n"
     "end.\n"},
    // One conditional after another, each with its END and no other branch: the block
    // goes on after each but the last, which no conditional follows.
    {"EndInConditionalsOneAfterAnother",
     "function f: longint; assembler;\nasm\n{$ifdef CPUI386}\n  movl $1,%eax\nend;\n{$define done}\n{$endif}\n"
     "{$ifdef CPUX86_64}\n  movq $1,%rax\nend;\n{$define done}\n{$endif}\n{$ifndef done}\nend;\n{$endif}\n\n"
     "begin\nend.\n",
     layout::NoDivider(),
     "\r\n"
     "function f : Longint; Assembler;\r\n"
     "asm\r\n"
     "    {$ifdef CPUI386}\r\n"
     "    movl $1, %eax\r\n"
     "end;\r\n"
     "{$define done}\r\n"
     "{$endif}\r\n"
     "    {$ifdef CPUX86_64}\r\n"
     "    movq $1, %rax\r\n"
     "end;\r\n"
     "{$define done}\r\n"
     "{$endif}\r\n"
     "    {$ifndef done}\r\n"
     "end;\r\n"
     "{$endif}\r\n"
     "\r\n"
     "begin\r\n"
     "end.\n"},
    {"EndInNestedConditionals",
     "function f: longint; assembler;\nasm\n{$ifdef CPUI386}\n{$ifdef WIN32}\n  movl $1,%eax\nend;\n{$else}\n"
     "  movl $2,%eax\nend;\n{$endif}\n{$else}\n  movq $1,%rax\nend;\n{$endif}\n\nbegin\nend.\n",
     layout::NoDivider(),
     "\r\n"
     "function f : Longint; Assembler;\r\n"
     "asm\r\n"
     "    {$ifdef CPUI386}\r\n"
     "    {$ifdef WIN32}\r\n"
     "    movl $1, %eax\r\n"
     "end;\r\n"
     "{$else}\r\n"
     "    movl $2, %eax\r\n"
     "end;\r\n"
     "{$endif}\r\n"
     "{$else}\r\n"
     "    movq $1, %rax\r\n"
     "end;\r\n"
     "{$endif}\r\n"
     "\r\n"
     "begin\r\n"
     "end.\n"},
    {"EndInEachBranchKeepingComments",
     "function f: longint; assembler;\nasm\n{$ifdef CPUI386}\n  movl $1,%eax { one }\nend; { i386 }\n{$else}\n"
     "  { other }\n  movq $1,%rax\nend;\n{$endif}\n\nbegin\nend.\n",
     [] {
       FormatSettings S = layout::Keeping();
       S.Divider = false;
       return S;
     }(),
     "\r\n"
     "function f : Longint; Assembler;\r\n"
     "asm\r\n"
     "    {$ifdef CPUI386}\r\n"
     "    movl $1, %eax { one }\r\n"
     "end; { i386 }\r\n"
     "{$else}\r\n"
     "    { other }\r\n"
     "    movq $1, %rax\r\n"
     "end;\r\n"
     "{$endif}\r\n"
     "\r\n"
     "begin\r\n"
     "end.\n"},
    // A conditional closed before the END: the block as it always was.
    {"ConditionalClosedBeforeTheEnd", "begin\n  asm\n  {$ifdef A} nop {$else} int 3 {$endif}\n  end;\nend.\n", {},
     "\r\n"
     "begin\r\n"
     "  asm\r\n"
     "      {$ifdef A}\r\n"
     "      NOP {$else} INT 3 {$endif}\r\n"
     "  end;\r\n"
     "end.\n"},
};

const Case DirectiveCases[] = {
    {"BetweenStatements", "begin x:=1; {$I+} y:=2; end.", {},
     "\r\n"
     "begin\r\n"
     "  x := 1;\r\n"
     "  {$I+}\r\n"
     "  y := 2;\r\n"
     "end."},
    {"ParenthesisForm", "begin x:=1; (*$R-*) y:=2; end.", {},
     "\r\n"
     "begin\r\n"
     "  x := 1;\r\n"
     "  (*$R-*)\r\n"
     "  y := 2;\r\n"
     "end."},
    // Inside a statement a directive ends the open line, behind the indentation.
    {"InsideStatement", "begin x:={$IFDEF A}1{$ELSE}2{$ENDIF}; end.", {},
     "\r\n"
     "begin\r\n"
     "  x :=   {$IFDEF A}\r\n"
     "  1  {$ELSE}\r\n"
     "  2  {$ENDIF}\r\n"
     ";\r\n"
     "end."},
    {"AtLeftMarginKeptAsWritten", "{$M 16384,0,655360} program P;", layout::Cased(2, 1),
     "{$M 16384,0,655360}\r\n"
     "program\r\n"
     "  P;\r\n"},
};

class AssemblerLayout : public testing::TestWithParam<Case> {};
class DirectiveLayout : public testing::TestWithParam<Case> {};

TEST_P(AssemblerLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }
TEST_P(DirectiveLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, AssemblerLayout, testing::ValuesIn(AsmCases), layout::CaseName);
INSTANTIATE_TEST_SUITE_P(Examples, DirectiveLayout, testing::ValuesIn(DirectiveCases),
                         layout::CaseName);

}  // namespace
