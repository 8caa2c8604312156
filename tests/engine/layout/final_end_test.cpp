// The end of a program or unit: the first END read that a "." follows ends the text; the rest stays as it stands or is formatted as a text of its own.
#include "engine/layout_case.h"

namespace {

using layout::Case;
using layout::Keeping;

const Case Cases[] = {
    // Notes after the final END are the input's bytes, its line ends included.
    {"NotesAfterFinalEnd", "begin end.\nUsage notes: Don't run it\n", {},
     "\r\nbegin\r\nend.\nUsage notes: Don't run it\n"},
    {"NothingAfterFinalEnd", "begin end.", {}, "\r\nbegin\r\nend."},
    {"CommentBeforeTheDot", "begin end {x} .rest", {}, "\r\nbegin\r\nend.rest"},
    {"CommentBeforeTheDotKept", "begin end {x} .rest", Keeping(), "\r\nbegin\r\nend {x}.rest"},
    // The "." is a token of its own, whatever follows it.
    {"DotsAfterTheDot", "begin end..x", {}, "\r\nbegin\r\nend..x"},
    // A rest that begins a program, unit or library (past blanks, comments and
    // directives) is a text of its own, one empty line after the first.
    {"SecondProgram", "program a; begin end.\n\n{c} program b; begin end.\r\n", {},
     "program\r\n  a;\r\n\r\nbegin\r\nend.\r\n\r\nprogram\r\n  b;\r\n\r\nbegin\r\nend.\r\n"},
    {"SecondProgramKeepsItsLeadingComment", "program a; begin end.\n\n{c} program b; begin end.\r\n", Keeping(),
     "program\r\n  a;\r\n\r\nbegin\r\nend.\r\n\r\n{c}\r\nprogram\r\n  b;\r\n\r\nbegin\r\nend.\r\n"},
    {"UnitAfterDirective", "begin end.\n{$I+} (* c *) UNIT u; interface implementation end.\n", {},
     "\r\nbegin\r\nend.\r\n\r\n{$I+}\r\nunit\r\n  u;\r\n\r\ninterface\r\n\r\nimplementation\r\n end.\n"},
    {"LibraryThenTail", "begin end. \r\nlibrary l; begin end. tail", {},
     "\r\nbegin\r\nend.\r\n\r\n\r\nlibrary\r\n  l;\r\n\r\nbegin\r\nend. tail"},
    {"ProgramRightBehindTheDot", "begin x end.program p; begin end.", {},
     "\r\nbegin\r\n  x\r\nend.\r\n\r\nprogram\r\n  p;\r\n\r\nbegin\r\nend."},
    // The END of an assembler block does not end the text.
    {"AssemblerEndIsNotFinal", "begin asm mov ax,1 end. x end. y", {},
     "\r\nbegin\r\n  asm\r\n      MOV ax, 1\r\n  end.x\r\nend. y"},
    // The first END a "." follows ends the text, also inside blocks left open: nothing
    // more is written for them.
    {"InnerEndWithDot", "begin begin x end. rest", {}, "\r\nbegin\r\n  begin\r\n    x\r\n  end. rest"},
    {"RecordEndWithDot", "type r = record a: byte end. rest", {},
     "\r\ntype\r\n  r = \r\n    record\r\n      a : Byte\r\n    end. rest"},
};

class FinalEndLayout : public testing::TestWithParam<Case> {};

TEST_P(FinalEndLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, FinalEndLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
