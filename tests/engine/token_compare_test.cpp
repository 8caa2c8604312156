// Tests of the test lexer and token comparer that the corpus, fuzz and hostile-input checks rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pascal_tokens.h"

namespace {

std::string Describe(const PascalLexResult& r) {
  std::string s;
  for (const PascalToken& t : r.Tokens) {
    if (!s.empty()) s += ' ';
    switch (t.Kind) {
      case PascalTokenKind::Word: s += "w:"; break;
      case PascalTokenKind::Number: s += "n:"; break;
      case PascalTokenKind::String: s += "s:"; break;
      case PascalTokenKind::Directive: s += "d:"; break;
      case PascalTokenKind::Operator: s += "o:"; break;
    }
    s += DescribeToken(t);
  }
  return s;
}

struct LexCase {
  const char* Name;
  std::string Text;
  const char* Tokens;
};

TEST(PascalLexer, CutsTokensAsTheCompilerDoes) {
  const std::vector<LexCase> cases = {
      {"words upper-cased", "Begin x_1 eNd", "w:BEGIN w:X_1 w:END"},
      {"compound operators", "a:=b<=c>=d<>e..f(.g.)", "w:A o::= w:B o:<= w:C o:>= w:D o:<> w:E o:.. w:F o:(. w:G o:.)"},
      {"comments dropped", "a{x}b(*y*)c", "w:A w:B w:C"},
      {"comments do not nest", "a{ (* }b*)", "w:A w:B o:* o:)"},
      {"(*) opens a comment only", "a(*) x *)b", "w:A w:B"},
      {"// comments to the line end", "a // b {\nc", "w:A w:C"},
      {"a slash alone divides", "a / b", "w:A o:/ w:B"},
      {"directives kept as written", "{$I+}(*$r-*){$ifdef X}", "d:{$I+} d:(*$r-*) d:{$ifdef X}"},
      {"doubled quote", "'It''s';", "s:'It's' o:;"},
      {"pieces glued by value", "'a'#13#$0A'b'^M;", "s:'a\\x0D\\x0Ab\\x0D' o:;"},
      {"control string alone", "#27", "s:'\\x1B'"},
      {"caret piece that opens a string", "^M'x';", "s:'\\x0Dx' o:;"},
      {"caret as pointer symbol", "p^.x := p^; if p^=#255 then q[i]^,'x'; r(p)^;",
       "w:P o:^ o:. w:X o::= w:P o:^ o:; w:IF w:P o:^ o:= s:'\\xFF' w:THEN w:Q o:[ w:I o:] o:^ o:, s:'x' o:; w:R o:( w:P o:) o:^ o:;"},
      {"caret codes in value position", "c := ^m; case c of ^[: ; end; t = ^Rec;",
       "w:C o::= s:'\\x0D' o:; w:CASE w:C w:OF s:'\\x1B' o:: o:; w:END o:; w:T o:= o:^ w:REC o:;"},
      {"no control code but ^@ to ^_ and letters", "x := ^); y := ^9",
       "w:X o::= o:^ o:) o:; w:Y o::= o:^ n:9"},
      {"numbers", "1.5e-3 1E5 $ff 1..10 7", "n:1.5E-3 n:1E5 n:$FF n:1 o:.. n:10 n:7"},
      {"exponent torn from its sign", "1.5e - 3", "n:1.5E o:- n:3"},
      {"assembler numbers", "0FFh 10b", "n:0FFH n:10B"},
      {"double quotes inside asm only", "x\"a\" asm db \"a\"\"b\" end",
       "w:X o:\" w:A o:\" w:ASM w:DB s:'a\"b' w:END"},
      {"no asm behind a caret", "c := ^asm \"a\"", "w:C o::= o:^ w:ASM o:\" w:A o:\""},
      {"ctrl-z ends the text", "end.\x1a 'unterminated", "w:END o:."},
      {"8-bit and control bytes kept", std::string("a\x80\x01", 3), "w:A o:\\x80 o:\\x01"},
      {"nul kept", std::string("a\0b", 3), "w:A o:\\x00 w:B"},
  };
  for (const LexCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PascalLexResult r = LexPascal(c.Text);
    EXPECT_TRUE(r.Complete) << r.Problem;
    EXPECT_EQ(Describe(r), c.Tokens);
  }
}

TEST(PascalLexer, AcceptsWhatMayFollowTheFinalEnd) {
  // The formatter writes a directive, a comment's successor or a name right behind "end.".
  for (const char* text : {"begin end.{$M 5000}", "begin end.uses", "begin end.;"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(LexPascal(text).Complete);
  }
}

TEST(PascalLexer, NotesTextAfterTheFinalEnd) {
  EXPECT_FALSE(LexPascal("begin x end.").TextAfterEnd);
  EXPECT_FALSE(LexPascal("begin x end.\r\n{ notes }\r\n").TextAfterEnd);
  EXPECT_TRUE(LexPascal("begin x end.\r\nTo use it, call Init.").TextAfterEnd);
  EXPECT_FALSE(LexPascal("r.x := 1; begin end;").TextAfterEnd);
}

TEST(PascalLexer, KeepsTheFinalEndWhenADotFollowsIt) {
  // «end.{notes}.» is written «end. .»: both keep «end .», whatever follows.
  const PascalLexResult original = LexPascal("begin x end.{ notes ^Z }.}");
  const PascalLexResult output = LexPascal("\r\nbegin\r\n  x\r\nend. .}");
  ASSERT_GE(original.Tokens.size(), 2u);
  EXPECT_EQ(original.Tokens.back().Text, ".");
  EXPECT_TRUE(CompareTokens(original.Tokens, output.Tokens, true).Same);
}

TEST(PascalLexer, StopsBeforeWhatTheFormatterMayJoin) {
  // Where a text stops being Pascal, the token that the formatter may join to what
  // follows is not kept either.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"x := 'a' 'b';", "w:X o::="},
      // Turbo Pascal has no '%' or '&': Free Pascal's numbers and names, and a lone
      // one that the next word may touch.
      {"x := %101;", "w:X o::="},
      {"x := &asm;", "w:X o::="},
      {"unit u; implementation end&\ntype", "w:UNIT w:U o:; w:IMPLEMENTATION w:END"},
      // No pointer is a string constant: the caret's word would join the string.
      {"x := 'a' ^bG;", "w:X o::="},
      {"t := a <> '' ^TNode;", "w:T o::= w:A o:<>"},
      {"x := '' ^No;", "w:X o::="},
      {"x := 'a' 'b", "w:X o::="},
      {"x := 'a' 'b\r\n';", "w:X o::="},
      {"x := a. );", "w:X o::= w:A"},
      {"x := (1, 2   .5);", "w:X o::= o:( n:1 o:,"},
      {"begin end. ) notes", "w:BEGIN w:END"},
      {"begin end. 7 notes", "w:BEGIN w:END o:."},
      {"x := 3#10'a';", "w:X o::="},
      {"begin x := 1.5", "w:BEGIN w:X o::="},
      {"begin x := 'a'#13", "w:BEGIN w:X o::="},
      {"begin x := 'It''s'", "w:BEGIN w:X o::="},
      // The assembler joins nothing to a double-quoted piece.
      {"asm db \"a\"#13 end", "w:ASM w:DB"},
      {"asm db #13\"a\" end", "w:ASM w:DB"},
      {"begin x := 1.5 { open", "w:BEGIN w:X o::="},
      {"begin end. type T = object f := 'a'#12#1", "w:BEGIN w:END o:. w:TYPE w:T o:= w:OBJECT w:F o::="},
      // A character code that touches a word character is one word for the formatter.
      {"x := @#13;", "w:X o::="},
      {"x := ^#13;", "w:X o::="},
      {"x := #13abc;", "w:X o::="},
      {"x := 'a'#$0Dg;", "w:X o::="},
      {"x := #13$FF;", "w:X o::="},
      {"x := #13^1;", "w:X o::="},
      {"x := ^[^M;", "w:X o::="},
      {"x := ^]Low;", "w:X o::="},
      {"x := 'b'^Gor", "w:X o::="},
      // A "#" that begins no character code, a "$" without hexadecimal digits: the
      // compiler refuses both.
      {"Msg = 'It''s'd31##01'one'^G;", "w:MSG o:= s:'It's' w:D31"},
      {"x := # 13;", "w:X o::="},
      {"x := $;", "w:X o::="},
      {"x := $g;", "w:X o::="},
  };
  for (const auto& [text, tokens] : cases) {
    SCOPED_TRACE(text);
    const PascalLexResult r = LexPascal(text);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(Describe(r), tokens);
  }
}

TEST(PascalLexer, RefusesUnterminatedConstructs) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"unterminated string", "x := 'abc"},
      {"string across a line end", "x := 'ab\r\ncd';"},
      {"unterminated { comment", "x { abc"},
      {"unterminated (* comment", "x (* abc *"},
      {"a // comment that Ctrl-Z cuts", "x // abc \x1a def\r\ny"},
      {"unterminated directive", "x {$I+"},
      {"unterminated (*$ directive", "x (*$I+ )"},
      {"unterminated asm string", "asm db \"ab end"},
      {"a blank between two strings", "s := 'a' #13;"},
      {"strings on two lines", "s := 'a'\r\n'b';"},
      {"a '.' before a symbol", "x := (a. );"},
      {"a '.' before a number", "x := 1 . 5;"},
      {"a '.' after a number", "x := 1 . ;"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LexPascal(text).Complete);
  }
}

struct CompareCase {
  const char* Name;
  std::string Original;
  std::string Output;
  bool Same;
  int Dropped;
};

TEST(TokenComparer, AcceptsOnlyLayoutChanges) {
  const std::vector<CompareCase> cases = {
      {"comments removed", "x := 1; { note } (* more *) y := 2;", "x:=1;\r\ny:=2;", true, 0},
      {"spacing and line breaks", "if a<>b then x:=(a+b)*c;", " if a <> b then\r\n  x := ( a + b ) * c;", true, 0},
      {"re-cased words", "BEGIN myVar := True END.", "begin MyVar := TRUE end.", true, 0},
      {"changed identifier", "x := 1;", "y := 1;", false, 0},
      {"changed number", "x := 1;", "x := 2;", false, 0},
      {"dropped token", "x := a + b;", "x := a b;", false, 0},
      {"added token", "x := a;", "x := a;;", false, 0},
      {"string case matters", "s := 'abc';", "s := 'ABC';", false, 0},
      {"string spacing matters", "s := 'a b';", "s := 'a  b';", false, 0},
      {"string split in two", "s := 'a'#13;", "s := 'a' #13;", false, 0},
      {"caret code split", "c := ^M;", "c := ^ M;", false, 0},
      {"#nn and ^X by value", "s := 'a'#13;", "s := 'a'^M;", true, 0},
      {"quoted letter and #65", "c := 'A';", "c := #65;", true, 0},
      {"a code beyond 255 in any case", "c := #$0Add;", "c := #$0ADD;", true, 0},
      {"directive kept", "{$I+} x", "x", false, 0},
      {"directive case matters", "{$I+} x", "{$i+} x", false, 0},
      {"directive spelling matters", "{$I+} x", "(*$I+*) x", false, 0},
      {"exponent sign torn off", "x := 1.5e-3;", "x := 1.5e - 3;", false, 0},
      {"exponent case", "x := 1.5e-3;", "x := 1.5E-3;", true, 0},
      {"operator split", "x := 1;", "x : = 1;", false, 0},
      {"operator joined", "a : = 1", "a := 1", false, 0},
      {"a // comment is a comment", "a // b", "a", true, 0},
      {"semicolon before variant END dropped",
       "r = record case b: Boolean of True: (x: Integer); end;",
       "r = record case b : Boolean of True : ( x : Integer ) end;", true, 1},
      {"semicolon elsewhere dropped", "a; b", "a b", false, 0},
      {"last semicolon after a line's end dropped at the end of the text",
       "r = record case b: Boolean of ;", "r = record case b : Boolean of", true, 1},
      {"last semicolon after a word dropped at the end of the text", "x := a;", "x := a", false, 0},
      {"semicolon added before END", "x end", "x; end", false, 0},
      {"assembler double-quoted string", "asm mov al, \"a\" end", "asm\r\n    MOV al,\"a\"\r\nend", true, 0},
      {"assembler label case", "asm @@L1: jmp @@l1 end", "asm\r\n  @@l1:\r\n    JMP @@L1\r\nend", true, 0},
      {"output does not lex", "x := 'a';", "x := 'a;", false, 0},
      {"truncated at the end", "begin x end.", "begin x end", false, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TokenComparison r = ComparePrograms(c.Original, c.Output);
    EXPECT_EQ(r.Same, c.Same) << r.Explanation;
    EXPECT_EQ(r.DroppedSemicolons, c.Dropped);
    EXPECT_EQ(r.Explanation.empty(), r.Same);
  }
}

TEST(TokenComparer, ExplainsWhereStreamsPart) {
  TokenComparison r = ComparePrograms("a := b + c;", "a := b - c;");
  ASSERT_FALSE(r.Same);
  EXPECT_EQ(r.OriginalIndex, 3u);
  EXPECT_EQ(r.OutputIndex, 3u);
  EXPECT_NE(r.Explanation.find(">>+<<"), std::string::npos) << r.Explanation;
  EXPECT_NE(r.Explanation.find(">>-<<"), std::string::npos) << r.Explanation;
}

TEST(TokenComparer, HoldsAnUnlexableOriginalToItsLexablePart) {
  const PascalLexResult prose = LexPascal("begin x := 1 end. That's all");
  ASSERT_FALSE(prose.Complete);
  const PascalLexResult kept = LexPascal(" begin\r\n  x := 1\r\nend. That 's all'");
  const PascalLexResult changed = LexPascal(" begin\r\n  x := 2\r\nend. That 's all'");
  EXPECT_TRUE(CompareTokens(prose.Tokens, kept.Tokens, true).Same);
  EXPECT_FALSE(CompareTokens(prose.Tokens, changed.Tokens, true).Same);
  EXPECT_FALSE(CompareTokens(prose.Tokens, kept.Tokens, false).Same);
  // A cut original ending in ";": the END it may stand before was cut off with the rest.
  const PascalLexResult cut = LexPascal("r = record case b: Boolean of True: (x: Integer); end. )");
  const PascalLexResult laid = LexPascal("r = record case b : Boolean of True : ( x : Integer ) end.)");
  EXPECT_TRUE(CompareTokens(cut.Tokens, laid.Tokens, true).Same);
}

TEST(ShortTokenLimit, FlagsRunsTheFormatterWouldCut) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"x := 'short'; y := 1;", true},
      {"s := '" + std::string(253, 'a') + "';", true},   // 255 with its quotes
      {"s := '" + std::string(254, 'a') + "';", false},  // 256 with its quotes
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {"{$DEFINE " + std::string(300, 'X') + "}", false},
      {"{ " + std::string(300, 'X') + " }", true},  // a comment is dropped, not cut
      {"x := " + std::string(120, '(') + "1", true},
      {"x := " + std::string(200, '(') + "1", false},
  };
  for (const auto& [text, fits] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(FitsShortTokens(text), fits);
  }
}

}  // namespace
