// Tests of the token reader: token texts, appended spacing, flags, peeking and comments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/hand_reader.h"
#include "support/memory_formatter.h"
#include "tables/word_kinds.h"

namespace {

using Tokens = std::vector<std::string>;

struct Reader : THandReader {
  using THandReader::THandReader;

  Tokens ReadAll() {
    Tokens Result;
    for (int Guard = 0; !F.AtEnd() && Guard < 100000; ++Guard) {
      F.NextToken();
      Result.push_back(F.RawToken.str());
    }
    return Result;
  }

  // Each token's raw text with the InParamList flag as the read left it.
  std::vector<std::pair<std::string, int>> ReadWithParamFlag() {
    std::vector<std::pair<std::string, int>> Result;
    for (int Guard = 0; !F.AtEnd() && Guard < 100000; ++Guard) {
      F.NextToken();
      Result.emplace_back(F.RawToken.str(), F.InParamList);
    }
    return Result;
  }
};

struct TokenCase {
  const char* Name;
  std::string Input;
  Tokens Expected;
  bool Object = false;
};

class TokenTableTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTableTest, RawTokens) {
  const TokenCase& C = GetParam();
  Reader R(C.Input, C.Object);
  EXPECT_EQ(R.ReadAll(), C.Expected) << "input: " << C.Input;
}

const std::string LongLiteral = "'" + std::string(300, 'q') + "'";
const std::string LongWord = std::string(300, 'w');
const std::string LongDirective = "{$DEFINE " + std::string(300, 'd') + "}";

// Each ")" but the last is given a space and a line end, which end its token.
std::vector<std::string> ManyClosers(const std::string& Before, int N, const std::string& After) {
  std::vector<std::string> Read{Before};
  for (int I = 1; I < N; ++I) Read.push_back(") \r\n");
  Read.push_back(")");
  Read.push_back(After);
  return Read;
}

INSTANTIATE_TEST_SUITE_P(
    Reader, TokenTableTest,
    ::testing::Values(
        // Operators and the spaces the reader appends.
        TokenCase{"Assignment", "x:=y+1;", {"x", ":= ", "y", "+ ", "1", ";"}},
        TokenCase{"NotEqual", "if a<>b then", {"if", "a", "<> ", "b", "then"}},
        TokenCase{"GreaterEqual", "if a>=b then", {"if", "a", ">= ", "b", "then"}},
        TokenCase{"GreaterAlone", "a>b", {"a", "> ", "b"}},
        TokenCase{"LessAloneGetsNoSpace", "a<b", {"a", "<", "b"}},
        TokenCase{"LessEqual", "a<=b", {"a", "<= ", "b"}},
        TokenCase{"CallWithArguments", "Foo(a, b);", {"Foo", "( ", "a", ", ", "b", ")", ";"}},
        TokenCase{"IndexThenAssign", "A[1]:=2;", {"A", "[ ", "1", "]:= ", "2", ";"}},
        // A run ends behind a character that was given a space.
        TokenCase{"ParenthesesInExpression", "p:=(a+b)*c;",
                  {"p", ":= ", "( ", "a", "+ ", "b", ") ", "* ", "c", ";"}},
        TokenCase{"ParenthesisBeforeColon", "Write((x):5)",
                  {"Write", "( ", "( ", "x", ") ", ":", "5", ") "}},
        TokenCase{"CallsInList", "f(x),g(y)", {"f", "( ", "x", "), ", "g", "( ", "y", ") "}},
        TokenCase{"QualifiedNames", "Obj.Field^.Next", {"Obj", ".", "Field^", ".", "Next"}},
        TokenCase{"Range", "1..10", {"1", "..", "10"}},
        TokenCase{"OpenParenSpaceDecidedByNextChar", "( a", {"( ", "a"}},
        TokenCase{"OpenParenTouching", "(a", {"( ", "a"}},
        TokenCase{"OpenParenBeforeTightComma", "(,a", {"(, ", "a"}},
        TokenCase{"OpenParenAtEndOfText", "f(", {"f", "( "}},
        TokenCase{"HighCharacterInRun", "x:=\x8A;", {"x", ":= ", "\x8A", ";"}},
        TokenCase{"RunGoesOnBehindUnspacedCharacters", "A[1]:=2;", {"A", "[ ", "1", "]:= ", "2", ";"}},
        TokenCase{"TabsAreBlanks", "a\tb\r\nc", {"a", "b", "c"}},
        // A space that already stands behind a spaced run reads the same as one added.
        TokenCase{"SpacesStandingBehindRuns", "x := ( y , z ) ;", {"x", ":= ", "( ", "y", ", ", "z", ") ", ";"}},
        TokenCase{"LineEndBehindRun", "x :=\r\ny", {"x", ":= ", "y"}},
        TokenCase{"NulByteInsideRun", std::string("a:\0=b", 5), {"a", std::string(":\0= ", 4), "b"}},
        TokenCase{"LongBlankRuns", "a" + std::string(40, ' ') + "b\t\r\n" + std::string(17, ' ') + "c", {"a", "b", "c"}},
        TokenCase{"CommentBehindLongBlankRun", "a" + std::string(20, ' ') + "{c}" + std::string(33, ' ') + "(*d*) b",
                  {"a", "b"}},
        TokenCase{"DirectiveBehindLongBlankRun", "a" + std::string(16, ' ') + "{$I+}", {"a", "{$I+}"}},
        TokenCase{"ParenthesisBehindLongBlankRun", "a" + std::string(16, ' ') + "(b)", {"a", "( ", "b", ") "}},
        // String literals.
        TokenCase{"DoubledQuoteSplitsLiteral", "s:='It''s';", {"s", ":= ", "'It'", "'s'", ";"}},
        TokenCase{"LiteralBehindParenthesis", "Chr(65)'x'", {"Chr", "( ", "65", ") ", "'x'"}},
        TokenCase{"LiteralSwallowsLineBreak", "a:='x\r\nb:='y';",
                  {"a", ":= ", "'x\r\nb:='", "y", "';"}},
        TokenCase{"UnterminatedLiteral", "s:='abc", {"s", ":= ", "'abc"}},
        TokenCase{"LongLiteralKeptWhole", "s:=" + LongLiteral + ";", {"s", ":= ", LongLiteral, ";"}},
        TokenCase{"LongIdentifierKeptWhole", LongWord + ";", {LongWord, ";"}},
        TokenCase{"LongDirectiveKeptWhole", LongDirective + " x", {LongDirective, "x"}},
        // Numbers, character codes and prefixes.
        TokenCase{"ExponentStaysInNumber", "x:=1.5e-3;", {"x", ":= ", "1", ".", "5e-3", ";"}},
        TokenCase{"ExponentWithPlus", "y:=2E+10;", {"y", ":= ", "2E+10", ";"}},
        TokenCase{"ExponentNeedsDigitAfterSign", "z:=1.5e-x;", {"z", ":= ", "1", ".", "5e", "- ", "x", ";"}},
        TokenCase{"ExponentSignAtEnd", "z:=2e-;", {"z", ":= ", "2e", "-", ";"}},
        TokenCase{"HexNumberMinusIsSubtraction", "h:=$1E-2;", {"h", ":= ", "$1E", "- ", "2", ";"}},
        TokenCase{"IdentifierEndingInEIsSubtraction", "a:=e-3;", {"a", ":= ", "e", "- ", "3", ";"}},
        TokenCase{"CodesHexAndAddress", "#13#10 $FF @P", {"#13#10", "$FF", "@P"}},
        // Control characters written with a caret.
        TokenCase{"CaretBracketAfterParenthesis", "SendString(^['[D');",
                  {"SendString", "( ", "^[", "'[D'", ")", ";"}},
        TokenCase{"CaretBackslashAfterAssign", "c:=^\\;", {"c", ":= ", "^\\", ";"}},
        TokenCase{"CaretCloseBracketAfterAssign", "c:=^];", {"c", ":= ", "^]", ";"}},
        TokenCase{"CaretBracketFirstInText", "^[", {"^["}},
        TokenCase{"CaretCloseParenAfterParenthesis", "writeln(ord(^)));", {"writeln", "( ", "ord", "( ", "^)", ") ", ")", ";"}},
        TokenCase{"CaretCloseParenAfterOperandDereferences", "f(p^);g(a[1] ^)", {"f", "( ", "p^", ")", ";", "g", "( ", "a", "[ ", "1", "]", "^", ") "}},
        TokenCase{"CaretBracketEndsRunOfCodes", "s:='x'^M^[;t:=^^^[", {"s", ":= ", "'x'", "^M^[", ";", "t", ":= ", "^^^["}},
        TokenCase{"CaretBracketBehindCharacterCodes", "s:=#13#$0A^[;", {"s", ":= ", "#13#$0A^[", ";"}},
        TokenCase{"DereferencesBeforeBracket", "u:=p^^[1]", {"u", ":= ", "p^^", "[ ", "1", "]"}},
        TokenCase{"CaretAfterWordDereferences", "p ^[1]", {"p", "^", "[ ", "1", "]"}},
        // After a reserved word that an operand follows, the caret starts a control character.
        TokenCase{"CaretBracketAfterTo", "for c:=^A to ^[ do", {"for", "c", ":= ", "^A", "to", "^[", "do"}},
        TokenCase{"CaretBracketAfterAnd", "x and ^] or ^\\", {"x", "and", "^]", "or", "^\\"}},
        TokenCase{"CaretAfterWordEndingLikeOperandWord", "auto ^[1]", {"auto", "^", "[ ", "1", "]"}},
        TokenCase{"CaretAfterBracketDereferences", "a[i] ^[2]", {"a", "[ ", "i", "]", "^", "[ ", "2", "]"}},
        TokenCase{"CaretAfterCloseParenDereferences", "f(x)^[1]", {"f", "( ", "x", ") ", "^", "[ ", "1", "]"}},
        TokenCase{"CaretLetterIsOneWord", "c:=^M;", {"c", ":= ", "^M", ";"}},
        // Comments and directives.
        TokenCase{"CommentsDroppedDirectivesKept", "{ note } a {$I+} b (* note *) d (*$R-*) e",
                  {"a", "{$I+}", "b", "d", "(*$R-*)", "e"}},
        TokenCase{"ParenStarCommentNeedsItsOwnClose", "(*) x *) y", {"y"}},
        TokenCase{"CommentStopsOperatorRun", ":=(*x*)1", {":= ", "1"}},
        TokenCase{"CommentsDoNotNest", "{ a { b } c", {"c"}},
        TokenCase{"UnterminatedComment", "a {abc", {"a", ""}},
        TokenCase{"UnterminatedDirective", "{$I+ x", {"{$I+ x"}},
        // Free Pascal's "//" comments: to the line end, openers inside them open nothing.
        TokenCase{"LineCommentToLineEnd", "x:=1; // don't {\r\ny (* z", {"x", ":= ", "1", ";", "y", ""}},
        TokenCase{"LineCommentEndsAtLoneCr", "a // b\rc", {"a", "c"}},
        TokenCase{"LineCommentAtEndOfText", "a //", {"a", ""}},
        TokenCase{"LineCommentEndsOperatorRun", "a]// c\nb", {"a", "]", "b"}},
        TokenCase{"LineCommentAfterSpacedRun", "a:=//c\nb", {"a", ":= ", "b"}},
        TokenCase{"SlashAloneIsDivision", "a/b / c", {"a", "/ ", "b", "/ ", "c"}},
        TokenCase{"LineCommentInsideBraceIsText", "{ // } a", {"a"}},
        // Free Pascal's numbers, escaped words and operator pairs: one token each.
        TokenCase{"BinaryAndOctalNumbers", "x:=%1010+&17;", {"x", ":= ", "%1010", "+ ", "&17", ";"}},
        TokenCase{"EscapedWord", "&begin:=&End", {"&begin", ":= ", "&End"}},
        TokenCase{"SigilsEndOperatorRun", "a<%1]&b", {"a", "<", "%1", "]", "&b"}},
        TokenCase{"SigilsAloneStayInRuns", "a % b & c", {"a", "%", "b", "&", "c"}},
        // Before "$", "@", "^" or "#" a sigil begins no word: "&#13'x'" is one string.
        TokenCase{"SigilsBeforeCodesStayInRuns", "a%$F&@p%^M&#13'x'",
                  {"a", "%", "$F", "&", "@p", "%", "^M", "&", "#13", "'x'"}},
        TokenCase{"OperatorPairs", "a**b><c>>d<<e", {"a", "** ", "b", "><", "c", ">> ", "d", "<<", "e"}},
        TokenCase{"AssignmentPairs", "a+=1;b-=2;c*=3;d/=4", {"a", "+= ", "1", ";", "b", "-= ", "2", ";", "c", "*= ", "3", ";", "d", "/= ", "4"}},
        TokenCase{"PairsBeforeTightCharacters", "a**,b>>;", {"a", "**, ", "b", ">> ", ";"}},
        // The word ASM ends where its letters do; other words keep "@" and "^".
        TokenCase{"AsmBeforeLabel", "asm@@1:", {"asm", "@@1", ":"}},
        TokenCase{"AsmBeforeCaret", "ASM^x", {"ASM", "^x"}},
        TokenCase{"OtherWordsKeepCaretAndAt", "asmx^ p^ q@r", {"asmx^", "p^", "q@r"}},
        // End of the text.
        TokenCase{"EndDotLineBreak", "end.\r\n", {"end", ".", ""}},
        TokenCase{"OnlyBlanksAndComments", "  { a }\r\n(* b *)  ", {""}},
        // Inside an object type: the closing-parenthesis rule.
        TokenCase{"ObjectColonAfterParameters", "function F(a: Integer): Integer;",
                  {"function", "F", "( ", "a", ":", "Integer", ") ", ":", "Integer", ";"}, true},
        TokenCase{"ObjectSemicolonAfterParameters", "procedure P(a: Integer); virtual;",
                  {"procedure", "P", "( ", "a", ":", "Integer", ")", ";", "virtual", ";"}, true},
        TokenCase{"ObjectAncestorThenField", "object(TBase)\r\n  X: Integer;",
                  {"object", "( ", "TBase", ") \r\n", "X", ":", "Integer", ";"}, true},
        TokenCase{"ObjectParenthesisInArrayBound", "a: array[0..High(x)] of Byte;",
                  {"a", ":", "array", "[ ", "0", "..", "High", "( ", "x", ") \r\n", "]", "of", "Byte", ";"},
                  true},
        TokenCase{"ObjectParenthesisAtEndOfText", "f(x)", {"f", "( ", "x", ") \r\n"}, true},
        TokenCase{"ObjectSpaceStandingBeforeField", "object(TBase) X: Integer;",
                  {"object", "( ", "TBase", ") \r\n", "X", ":", "Integer", ";"}, true},
        TokenCase{"ObjectSpaceStandingBeforeSemicolon", "procedure P(a: Integer) ;",
                  {"procedure", "P", "( ", "a", ":", "Integer", ") ", ";"}, true},
        TokenCase{"ObjectLongRunOfClosers", "x" + std::string(60, ')') + ";",
                  ManyClosers("x", 60, ";"), true},
        TokenCase{"OutsideObjectNoLineBreak", "object(TBase)\r\n  X: Integer;",
                  {"object", "( ", "TBase", ") ", "X", ":", "Integer", ";"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Reader, TokenFieldsAfterRead) {
  Reader R("writeln BEGIN");
  R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, "writeln");
  EXPECT_EQ(R.F.Token, "Writeln");
  EXPECT_EQ(R.F.UpToken, "WRITELN");
  EXPECT_EQ(R.F.PrevRaw, "");
  R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, "BEGIN");
  EXPECT_EQ(R.F.Token, "begin");
  EXPECT_EQ(R.F.UpToken, "BEGIN");
  EXPECT_EQ(R.F.PrevRaw, "writeln");
}

TEST(Reader, PrevRawIsWhateverRawTokenHeld) {
  Reader R("a b");
  R.F.NextToken();
  R.F.RawToken = ";";
  R.F.NextToken();
  EXPECT_EQ(R.F.PrevRaw, ";");
  EXPECT_EQ(R.F.PrevLastChar(), ';');
}

// Operator runs with inserted spaces are built in scratch texts that the views of the
// token, the previous token and a look-ahead's saved token must never share: runs back
// to back, peeks of further runs and a marked statement end leave every text intact.
TEST(Reader, BackToBackRunsKeepEveryTokenText) {
  Reader R("a:=(-(b)*(c)/(d)");
  R.F.NextToken();
  R.F.NextToken();
  ASSERT_EQ(R.F.Token, ":= ");
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, "( ");
  EXPECT_EQ(R.F.PrevRaw, ":= ");
  R.F.MarkStatementEnd();
  EXPECT_EQ(R.F.PeekToken(), "- ");
  EXPECT_EQ(R.F.Token, "( ");
  EXPECT_EQ(R.F.RawToken, ";");
  EXPECT_EQ(R.F.PrevRaw, ":= ");
  R.F.NextToken();
  EXPECT_EQ(R.F.Token, "- ");
  EXPECT_EQ(R.F.PrevRaw, ";");
  EXPECT_EQ(R.F.PeekToken(), "( ");
  EXPECT_EQ(R.F.Token, "- ");
  EXPECT_EQ(R.F.RawToken, "- ");
  EXPECT_EQ(R.F.PrevRaw, ";");
  const Tokens Rest = R.ReadAll();
  const Tokens Expected = {"( ", "b", ") ", "* ", "( ", "c", ") ", "/ ", "( ", "d", ") "};
  EXPECT_EQ(Rest, Expected);
}

TEST(Reader, PrevLastCharSeesThroughComments) {
  Reader R("ab {c} (* d *) e");
  R.F.NextToken();
  R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, "e");
  EXPECT_EQ(R.F.PrevRaw, "ab");
  EXPECT_EQ(R.F.PrevLastChar(), 'b');
}

// A comment ends at its first closing brace or "*)" whatever its length: the closer
// moved through every place of the first blocks after the opening, behind runs of
// "*" and ")", with the text ending behind it or before any closer.
TEST(Reader, CommentsEndAtTheirFirstCloserAtEveryLength) {
  for (int N = 0; N < 40; ++N) {
    for (const std::string& Fill : {std::string(N, 'x'), std::string(N, '*'), std::string(N, ')')}) {
      for (const std::string& After : {std::string(" b"), std::string("b"), std::string()}) {
        const Tokens Expected = After.empty() ? Tokens{"a", ""} : Tokens{"a", "b"};
        EXPECT_EQ(Reader("a{" + Fill + "}" + After).ReadAll(), Expected) << N << " «" << Fill << After << "»";
        EXPECT_EQ(Reader("a(*" + Fill + "*)" + After).ReadAll(), Expected) << N << " «" << Fill << After << "»";
      }
      EXPECT_EQ(Reader("a{" + Fill).ReadAll(), (Tokens{"a", ""})) << N << " «" << Fill << "»";
      EXPECT_EQ(Reader("a(*" + Fill + "*").ReadAll(), (Tokens{"a", ""})) << N << " «" << Fill << "»";
    }
  }
}

// Where a text's comments nest (as Free Pascal's default and objfpc modes read them),
// each kind nests in itself only, «(*)» inside a comment closes it, and a directive
// nests as a comment does; in a Turbo Pascal text the first closer ends each.
struct NestingReadCase {
  const char* Name;
  std::string Input;
  Tokens Nested;
  Tokens Flat;
};

TEST(Reader, NestedCommentsEndAtTheCloserOfTheirOutermostLevel) {
  const NestingReadCase Cases[] = {
      {"braces", "a { x { y } z } b", {"a", "b"}, {"a", "z", "}", "b"}},
      {"three levels", "a {{{ }}} b", {"a", "b"}, {"a", "}}", "b"}},
      {"paren-star", "a (* x (* y *) z *) b", {"a", "b"}, {"a", "z", "* ", ") ", "b"}},
      {"(*) inside closes", "a (* x (*) b", {"a", "b"}, {"a", "b"}},
      {"(**) inside nests", "a (* x (**) z *) b", {"a", "b"}, {"a", "z", "* ", ") ", "b"}},
      {"paren-star in braces", "a { (* } b", {"a", "b"}, {"a", "b"}},
      {"brace in paren-star", "a (* { *) b", {"a", "b"}, {"a", "b"}},
      {"a line comment inside opens nothing", "a { // { } } b", {"a", "b"}, {"a", "}", "b"}},
      {"a quoted brace inside nests too", "a { x '{' } } b", {"a", "b"}, {"a", "}", "b"}},
      {"a directive nests", "{$define q:={x}} b", {"{$define q:={x}}", "b"}, {"{$define q:={x}", "}", "b"}},
      {"a directive inside a comment", "a { x {$ifdef} y } b", {"a", "b"}, {"a", "y", "}", "b"}},
      {"unterminated: to the end", "a { x { y } b", {"a", ""}, {"a", "b"}},
      {"closers past the first sixteen bytes",
       "a {" + std::string(20, 'x') + "{" + std::string(20, 'y') + "}" + std::string(20, 'z') + "} b",
       {"a", "b"}, {"a", std::string(20, 'z'), "}", "b"}},
  };
  for (const NestingReadCase& C : Cases) {
    Reader Nested(C.Input);
    Nested.F.NestedComments = 1;
    EXPECT_EQ(Nested.ReadAll(), C.Nested) << C.Name;
    EXPECT_EQ(Reader(C.Input).ReadAll(), C.Flat) << C.Name;
  }
}

TEST(Reader, PrevLastCharOfEmptyPrevRawIsNul) {
  Reader R("a");
  R.F.NextToken();
  EXPECT_EQ(R.F.PrevLastChar(), '\0');
}

TEST(Reader, EveryReadReportsProgressOnce) {
  Reader R("x:=y+1;");
  const Tokens T = R.ReadAll();
  EXPECT_EQ(R.F.ProgressCalls, static_cast<long>(T.size()));
}

// Whether a CR or LF stood among the blanks and comments before each token: within
// the first sixteen blanks, past them, behind a comment, or only after the token.
TEST(Reader, LineBreakBeforeSeesEveryLineEndBeforeTheToken) {
  struct Case {
    std::string Input;
    std::vector<int> Expected;
  };
  const Case Cases[] = {
      {"a b\r\n", {0, 0, 1}},
      {"a\r\nb", {0, 1}},
      {"a\nb", {0, 1}},
      {"a;\n  b(\n    c);\r\n" + std::string(15, ' ') + "d", {0, 0, 1, 0, 1, 0, 0, 1}},
      {"a" + std::string(20, ' ') + "\nb", {0, 1}},
      {"a" + std::string(15, ' ') + "\rb", {0, 1}},
      {"a" + std::string(16, ' ') + "b\n", {0, 0, 1}},
      {"a {c}\r\n{d} b", {0, 1}},
      {"a {c\r\n} b", {0, 0}},
      {"a := b", {0, 0, 0}},
      {"a :=\r\nb", {0, 0, 1}},
  };
  for (const Case& C : Cases) {
    Reader R(C.Input);
    std::vector<int> Seen;
    for (int Guard = 0; !R.F.AtEnd() && Guard < 100; ++Guard) {
      R.F.NextToken();
      Seen.push_back(R.F.LineBreakBefore);
    }
    EXPECT_EQ(Seen, C.Expected) << "input: " << C.Input;
  }
}

// A read settles a token by one of several paths (after no blank or one space, after
// more blanks or a comment; a short name, a long one, a one-character run, a longer
// run, the rest): whatever stands before a token, under every case mode, its Token,
// UpToken and kind, the position and the progress report are the same.
TEST(Reader, EveryPathSettlesTheSameFields) {
  const std::string Words[] = {"begin", "Foo", ",", "1", ";", "(", ")", "xor", "_a", "$FF", "1e+5",
                               "Ab_cdefghijklmnop", ":=", "End", "#13", "'s'", "farther", "far",
                               "''", "'It''s'", "'fifteen bytes.'", "'sixteen bytes..'", "'a literal of many bytes'",
                               "<>", "..", "^.", ")", "(,", "*)"};
  const std::string Gaps[] = {" ",   "\t",        "\r\n      ", "\n  ", "\n\n  ", "\n" + std::string(16, ' '),
                              "\n{c}", "\n (*c*)", "{c}",          " (* c *)\r\n"};
  using Fields = std::vector<std::string>;
  auto Read = [&](const std::string& Gap, std::uint8_t KeywordMode, std::uint8_t IdentMode) {
    std::string Text;
    for (const std::string& W : Words) Text += W + Gap;
    Reader R(Text);
    R.F.KeywordCase = KeywordMode;
    R.F.IdentCase = IdentMode;
    Fields Seen;
    for (int Guard = 0; !R.F.AtEnd() && Guard < 100; ++Guard) {
      const long Calls = R.F.ProgressCalls;
      R.F.NextToken();
      Seen.push_back(R.F.Token.str() + "|" + R.F.UpToken.str() + "|" +
                     std::to_string(static_cast<int>(R.F.TokenKind)) + "|" +
                     std::to_string(R.F.ProgressCalls - Calls));
    }
    return Seen;
  };
  for (std::uint8_t KeywordMode = 0; KeywordMode < 3; ++KeywordMode) {
    for (std::uint8_t IdentMode = 0; IdentMode < 4; ++IdentMode) {
      const Fields Expected = Read(" ", KeywordMode, IdentMode);
      ASSERT_GT(Expected.size(), std::size(Words));  // «'It''s'» is two, and the empty token ends
      EXPECT_EQ(Expected[0], std::string(KeywordMode == 1 ? "BEGIN" : "begin") + "|BEGIN|" +
                                 std::to_string(static_cast<int>(TWordKind::Begin)) + "|1");
      for (const std::string& Gap : Gaps) {
        EXPECT_EQ(Read(Gap, KeywordMode, IdentMode), Expected)
            << "gap «" << Gap << "», modes " << int(KeywordMode) << " " << int(IdentMode);
      }
    }
  }
}

// After a ";" the line stays open for a modifier word in any case, and only for one:
// a word of the same first letter and length, or one letter longer or shorter, ends it.
// A formatter on whose console no progress report changes anything after the first:
// the reader then settles a word after ";" in place, with no scan for its end.
struct TQuietAfterFirstReport : TMemoryFormatter {
  void Progress(std::uint8_t Kind) override {
    TMemoryFormatter::Progress(Kind);
    ProgressQuietLow = 0;
    ProgressQuietSpan = UINT32_MAX;
  }
};

// Whether the line after "p;" stays open for Word, with every progress report made
// (the reader looks for the word's end) and with the text quiet (it does not).
std::pair<bool, bool> KeepsLineOpen(const std::string& Word) {
  const std::string Text = "p;" + Word + ";";
  TQuietAfterFirstReport Quiet;
  Quiet.Volume.Files[Quiet.InName] = Text;
  Quiet.Run();
  return {FormatWithErrors(Text).Output.rfind(" p; ", 0) == 0, Quiet.Volume.Files[Quiet.OutName].rfind(" p; ", 0) == 0};
}

TEST(Reader, SemicolonKeepsTheLineOpenForModifierWordsOnly) {
  const auto KeepsOpen = [](const std::string& Word) {
    const auto [Reported, Quiet] = KeepsLineOpen(Word);
    EXPECT_EQ(Reported, Quiet) << Word;
    return Reported;
  };
  int Modifiers = 0;
  for (const word_kinds::TKindWord& W : word_kinds::Words) {
    const std::string Upper(W.Word);
    if (W.Kind != TWordKind::Modifier) {
      EXPECT_FALSE(KeepsOpen(Upper)) << Upper;
      continue;
    }
    ++Modifiers;
    std::string Lower = Upper, Mixed = Upper;
    for (std::size_t I = 0; I < Upper.size(); ++I) {
      Lower[I] = static_cast<char>(Upper[I] + 32);
      if (I % 2 == 1) Mixed[I] = Lower[I];
    }
    for (const std::string& Spelling : {Upper, Lower, Mixed}) EXPECT_TRUE(KeepsOpen(Spelling)) << Spelling;
    EXPECT_FALSE(KeepsOpen(Upper.substr(0, Upper.size() - 1) + "Q")) << Upper;
    EXPECT_FALSE(KeepsOpen(Upper.substr(0, Upper.size() - 1))) << Upper;
    EXPECT_FALSE(KeepsOpen(Upper + "S")) << Upper;
    EXPECT_FALSE(KeepsOpen("_" + Upper)) << Upper;
    // Word characters that are no letters, and no blank in the sixteen bytes after it.
    EXPECT_FALSE(KeepsOpen(Upper + "$")) << Upper;
    EXPECT_TRUE(KeepsOpen(Upper + ";(aaaaaaaaaaaaaaaaaaaa)")) << Upper;
    EXPECT_FALSE(KeepsOpen(Upper + "aaaaaaaaaaaaaaaaaaaaaaaa")) << Upper;
  }
  EXPECT_GT(Modifiers, 0);
}

TEST(Reader, InParensHasNoDepth) {
  Reader R("a(b(c)d)e");
  const std::vector<std::pair<std::string, int>> Expected = {
      {"a", 0}, {"( ", 0}, {"b", 1}, {"( ", 1}, {"c", 1}, {") ", 0}, {"d", 0}, {") ", 0}, {"e", 0}};
  EXPECT_EQ(R.ReadWithParamFlag(), Expected);
  EXPECT_EQ(R.F.InParens, 0);
}

TEST(Reader, UnbalancedParenthesisKeepsParamListSet) {
  Reader R("f(a;b;c");
  const std::vector<std::pair<std::string, int>> Expected = {
      {"f", 0}, {"( ", 0}, {"a", 1}, {";", 1}, {"b", 1}, {";", 1}, {"c", 1}};
  EXPECT_EQ(R.ReadWithParamFlag(), Expected);
  EXPECT_EQ(R.F.InParens, 1);
}

TEST(Reader, PeekRestoresTokenFieldsAndPosition) {
  Reader R("x:=1");
  R.F.NextToken();
  R.F.RawToken = "x";
  const std::int32_t PosBefore = R.F.Pos;
  const long ProgressBefore = R.F.ProgressCalls;
  EXPECT_EQ(R.F.PeekToken(), ":= ");
  EXPECT_EQ(R.F.NextUp, ":= ");
  EXPECT_EQ(R.F.Pos, PosBefore);
  EXPECT_EQ(R.F.RawToken, "x");
  EXPECT_EQ(R.F.Token, "x");
  EXPECT_EQ(R.F.UpToken, "X");
  EXPECT_EQ(R.F.PrevRaw, "");
  EXPECT_EQ(R.F.ProgressCalls, ProgressBefore + 1);
  R.F.NextToken();
  EXPECT_EQ(R.F.RawToken, ":= ");
  EXPECT_EQ(R.F.PrevRaw, "x");
}

TEST(Reader, PeekGivesRawTextAndUpperNextUp) {
  Reader R("a writeln");
  R.F.NextToken();
  EXPECT_EQ(R.F.PeekToken(), "writeln");
  EXPECT_EQ(R.F.NextUp, "WRITELN");
  EXPECT_EQ(R.F.PeekFirstChar(), 'w');
}

TEST(Reader, PeekAtEndIsEmpty) {
  Reader R("a  ");
  R.F.NextToken();
  EXPECT_EQ(R.F.PeekToken(), "");
  EXPECT_EQ(R.F.NextUp, "");
  EXPECT_EQ(R.F.PeekFirstChar(), '\0');
}

TEST(Reader, PeekInsideParenthesesSetsParamList) {
  Reader R("f(a)");
  R.F.NextToken();
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, "( ");
  EXPECT_EQ(R.F.InParens, 1);
  EXPECT_EQ(R.F.InParamList, 0);
  EXPECT_EQ(R.F.PeekToken(), "a");
  EXPECT_EQ(R.F.InParamList, 1);
  EXPECT_EQ(R.F.RawToken, "( ");
}

TEST(Reader, PeekKeepsFlagsTheNestedReadSet) {
  Reader R("f(a) b");
  R.F.NextToken();
  R.F.NextToken();
  R.F.NextToken();
  ASSERT_EQ(R.F.RawToken, "a");
  EXPECT_EQ(R.F.PeekToken(), ") ");
  EXPECT_EQ(R.F.InParens, 0);
  EXPECT_EQ(R.F.InParamList, 0);
  EXPECT_EQ(R.F.RawToken, "a");
}

struct MethodBreakCase {
  const char* Name;
  const char* Input;
  int Expected;
};

class MethodBreakTest : public ::testing::TestWithParam<MethodBreakCase> {};

TEST_P(MethodBreakTest, SetOnlyByLineBreakAfterParenthesis) {
  Reader R(GetParam().Input, true);
  R.ReadAll();
  EXPECT_EQ(R.F.MethodBreak, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, MethodBreakTest,
    ::testing::Values(MethodBreakCase{"ColonFollows", "function F(a: Integer): Integer;", 0},
                      MethodBreakCase{"SemicolonFollows", "procedure P(a: Integer); virtual;", 0},
                      MethodBreakCase{"FieldFollows", "object(TBase)\r\n  X: Integer;", 1},
                      MethodBreakCase{"BracketFollows", "a: array[0..High(x)] of Byte;", 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Reader, MethodBreakNotSetOutsideObject) {
  Reader R("object(TBase)\r\n  X: Integer;");
  R.ReadAll();
  EXPECT_EQ(R.F.MethodBreak, 0);
}

}  // namespace
