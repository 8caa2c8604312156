// Control codes beside quoted strings: a run of codes («^M^J», «#13») is part of the string and touches it; a caret word that is no run («^TNode») stays apart.
#include "engine/layout_case.h"

#include "support/stable_format.h"

namespace {

using layout::Case;

const Case Cases[] = {
    // «'' ^TNode» written «''^TNode» would read as the string «''^T» and a name «Node».
    {"CaretWordAfterAStringStaysApart",
     "const A = 'x'^M^J; B = #13^G'y'; C = 'a' ^M; type P = '' ^TNode; Q = #13 ^TNode; begin end.", {},
     "\r\n"
     "const\r\n"
     "  A = 'x'^M^J;\r\n"
     "  B = #13^G'y';\r\n"
     "  C = 'a'^M;\r\n"
     "\r\n"
     "type\r\n"
     "  P = '' ^TNode;\r\n"
     "  Q = #13 ^TNode;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
};

class ControlCodeLayout : public testing::TestWithParam<Case> {};

TEST_P(ControlCodeLayout, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

INSTANTIATE_TEST_SUITE_P(Examples, ControlCodeLayout, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace
