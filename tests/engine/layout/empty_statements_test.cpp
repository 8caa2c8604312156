// Layout of empty statements in Object Pascal files (the ";" at its statement's level) and the Turbo Pascal files' classic left margin.
#include "engine/layout_case.h"

#include "support/stable_format.h"

namespace {

using layout::Case;

using layout::InDialect;

FormatSettings ObjectPascalWith(std::uint8_t IndentWidth, bool KeepComments) {
  FormatSettings S = InDialect(TDialect::ObjectPascal);
  S.IndentWidth = IndentWidth;
  S.KeepComments = KeepComments;
  return S;
}

// Each ";" that stands for a statement takes the line and the indentation that
// statement would get, inside every kind of block and branch.
const Case Cases[] = {
    {"AfterThenDoAndWith", "begin if a then ; while b do ; with r do if a = y then ; end.", InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  if a then\r\n"
     "    ;\r\n"
     "  while b do\r\n"
     "    ;\r\n"
     "  with r do\r\n"
     "    if a = y then\r\n"
     "      ;\r\n"
     "end."},
    {"CaseBranchesAndDoubleSemicolon", "begin case k of 0: ; 1: x := 1;; else ; end; end.", InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  case k of\r\n"
     "    0:\r\n"
     "      ;\r\n"
     "    1:\r\n"
     "      x := 1;\r\n"
     "    ;\r\n"
     "    else\r\n"
     "      ;\r\n"
     "  end;\r\n"
     "end."},
    {"InBlocksAndAfterAStatement", "begin repeat ; until a; begin ; end; x := 1;; end.", InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  repeat\r\n"
     "    ;\r\n"
     "  until a;\r\n"
     "  begin\r\n"
     "    ;\r\n"
     "  end;\r\n"
     "  x := 1;\r\n"
     "  ;\r\n"
     "end."},
    {"IndentationWidth", "procedure p; begin if a then ; end; begin end.", ObjectPascalWith(4, false),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure p;\r\n"
     "begin\r\n"
     "    if a then\r\n"
     "        ;\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"KeptComments", "begin if a then ; { why }\r\nwhile b do // wait\r\n; end.", ObjectPascalWith(2, true),
     "\r\n"
     "begin\r\n"
     "  if a then\r\n"
     "    ; { why }\r\n"
     "  while b do // wait\r\n"
     "    ;\r\n"
     "end."},
    // An ELSE part with no statement: the END after it is the CASE statement's.
    {"CaseElseWithoutStatement", "begin case k of 0: x; else end; y := 1; end.", InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  case k of\r\n"
     "    0:\r\n"
     "      x;\r\n"
     "    else\r\n"
     "  end;\r\n"
     "  y := 1;\r\n"
     "end."},
    // A branch with no statement before its block's closing word: the word stays
    // its block's, at the block's level.
    {"EmptyBranchesBeforeClosingWords",
     "begin begin if b then end; begin while b do end; repeat if a then until b; if a then else c; "
     "try with r do finally end; case k of 1: else end; end.",
     InDialect(TDialect::ObjectPascal),
     "\r\n"
     "begin\r\n"
     "  begin\r\n"
     "    if b then\r\n"
     "  end;\r\n"
     "  begin\r\n"
     "    while b do\r\n"
     "  end;\r\n"
     "  repeat\r\n"
     "    if a then\r\n"
     "  until b;\r\n"
     "  if a then\r\n"
     "  else\r\n"
     "    c;\r\n"
     "  try\r\n"
     "    with r do\r\n"
     "  finally\r\n"
     "  end;\r\n"
     "  case k of\r\n"
     "    1:\r\n"
     "    else\r\n"
     "  end;\r\n"
     "end."},
    {"TurboPascalBranchTakesTheWord", "begin if b then end.", InDialect(TDialect::TurboPascal),
     "\r\n"
     "begin\r\n"
     "  if b then\r\n"
     "    end."},
    // Turbo Pascal files: the classic layout, the ";" at the left margin.
    {"TurboPascalKeepsTheMargin", "begin if a then ; case k of 0: ; end; x := 1;; end.", InDialect(TDialect::TurboPascal),
     "\r\n"
     "begin\r\n"
     "  if a then\r\n"
     ";\r\n"
     "  case k of\r\n"
     "    0:\r\n"
     ";\r\n"
     "  end;\r\n"
     "  x := 1;\r\n"
     ";\r\n"
     "end."},
};

class EmptyStatementLayout : public testing::TestWithParam<Case> {};

TEST_P(EmptyStatementLayout, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

INSTANTIATE_TEST_SUITE_P(Examples, EmptyStatementLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
