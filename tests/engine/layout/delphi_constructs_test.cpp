// Layout of the Object Pascal constructs the hand-written Delphi and objfpc units (tests/e2e/delphi_units) showed: helpers, generics, record sections, property parameters, GUIDs.
#include "engine/layout_case.h"

#include "support/stable_format.h"

namespace {

using layout::Case;
using layout::ObjectPascal;

// -k2: keywords in capitals.
FormatSettings ObjectPascalUpper() {
  FormatSettings S = ObjectPascal();
  S.KeywordCase = 1;
  return S;
}

// A type helper as a class helper; «= type X» a new type, no section; a helper's
// ancestor and FOR on its keyword's line; constraint words inside angle brackets no
// type or heading; Delphi's specializations before a "." tight in code, comparisons
// spaced; CONST in a property's brackets a parameter's word; a GUID on its own line
// with or without ancestors; a record's sections as a class's; a directive inside a
// line stays there, one after a list's "," stands on its own line; Free Pascal's
// OTHERWISE in a CASE as ELSE; «class abstract(TBar);» on one line as «class(TBar);»;
// a class's heading words in the keywords' case.
const Case Cases[] = {
    {"TypeHelperAndDistinctType",
     "type TH = type helper for Integer function Twice: Integer; end; TMyInt = type Integer; TS = type string; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TH = \r\n"
     "    type helper for Integer\r\n"
     "      function Twice : Integer;\r\n"
     "    end;\r\n"
     "  TMyInt = type Integer;\r\n"
     "  TS = type string;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"HelperWithAncestor",
     "type TB = class helper (TA) for TStringList procedure P; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TB = \r\n"
     "    class helper ( TA ) for TStringList\r\n"
     "      procedure P;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"GenericConstraints",
     "type TF<T: TEntity, constructor> = class F: T; end; TR<T: class> = class end; TQ<T: record> = record F: T; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TF<T : TEntity, constructor> = \r\n"
     "    class\r\n"
     "      F : T;\r\n"
     "    end;\r\n"
     "  TR<T : class> = \r\n"
     "    class\r\n"
     "    end;\r\n"
     "  TQ<T : record> = \r\n"
     "    record\r\n"
     "      F : T;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"DelphiGenericsInCode",
     "begin L := TObjectList<T>.Create(True); TArrayHelper<string>.Sort(R); D := TDictionary<string, TList<Integer>>.Create; if A < B then Y := C > D; F(A < B, C > D); end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  L := TObjectList<T>.Create ( True );\r\n"
     "  TArrayHelper<string>.Sort ( R );\r\n"
     "  D := TDictionary<string, TList<Integer>>.Create;\r\n"
     "  if A < B then\r\n"
     "    Y := C > D;\r\n"
     "  F ( A < B, C > D );\r\n"
     "end."},
    {"ConstInArrayPropertyBrackets",
     "type TS = class property Values[const Key: string]: string read Get write Put; default; FList: TList<Integer>; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TS = \r\n"
     "    class\r\n"
     "      property Values [ const Key : string ]: string read Get write Put; default;\r\n"
     "      FList : TList<Integer>;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"GuidWithoutAncestor",
     "type IFoo = interface ['{0000}'] procedure Bar; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  IFoo = \r\n"
     "    interface\r\n"
     "      [ '{0000}' ]\r\n"
     "      procedure Bar;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"SectionsInsideARecord",
     "type TM = record private const Zero: Integer = 0; var F: Integer; public procedure Clear; class var Count: Integer; function Get: Integer; end; const E = 1; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TM = \r\n"
     "    record\r\n"
     "        private\r\n"
     "      const\r\n"
     "        Zero : Integer = 0;\r\n"
     "      var\r\n"
     "        F : Integer;\r\n"
     "        public\r\n"
     "      procedure Clear;\r\n"
     "      class var\r\n"
     "        Count : Integer;\r\n"
     "      function Get : Integer;\r\n"
     "    end;\r\n"
     "\r\n"
     "const\r\n"
     "  E = 1;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"VisibilityAfterANestedRecord",
     "type TT = record public type TSub = record f: Integer; end; public f: TSub; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TT = \r\n"
     "    record\r\n"
     "        public\r\n"
     "      type\r\n"
     "        TSub = \r\n"
     "          record\r\n"
     "            f : Integer;\r\n"
     "          end;\r\n"
     "        public\r\n"
     "      f : TSub;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"DirectivesInsideAnExpression",
     "begin X := {$ifdef A} 1 {$else} 2 {$endif}; Writeln({$I %LINE%}); end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  X := {$ifdef A} 1 {$else} 2 {$endif};\r\n"
     "  Writeln ( {$I %LINE%} );\r\n"
     "end."},
    {"DirectivesBetweenRoutineDirectives",
     "type TFoo = class function Q(out Obj): HResult; {$ifndef WINDOWS}cdecl{$else}stdcall{$endif}; {$ifdef DEBUG} F: Integer; {$endif} end; procedure P; {$ifdef fpc} inline; {$endif} begin end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TFoo = \r\n"
     "    class\r\n"
     "      function Q ( out Obj ) : HResult; {$ifndef WINDOWS} cdecl {$else} stdcall {$endif};\r\n"
     "      {$ifdef DEBUG}\r\n"
     "      F : Integer;\r\n"
     "      {$endif}\r\n"
     "    end;\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure P; {$ifdef fpc} inline;\r\n"
     "{$endif}\r\n"
     "begin\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"DirectivesInAList",
     "uses {$ifdef UNIX} cthreads, {$endif} SysUtils; var A {$ifdef B}, C {$endif}: Integer; begin end.",
     ObjectPascal(),
     "\r\n"
     "uses\r\n"
     "  {$ifdef UNIX}\r\n"
     "  cthreads, \r\n"
     "  {$endif}\r\n"
     "  SysUtils;\r\n"
     "\r\n"
     "var\r\n"
     "  A {$ifdef B}, C {$endif} : Integer;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"GenericBeforeAClosingParenthesis",
     "type TD<T> = class(TBase<T>) end; procedure P(L: TList<Integer>); begin Q(TList<Integer>.Create); end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TD<T> = \r\n"
     "    class ( TBase<T> ) \r\n"
     "    end;\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure P ( L : TList<Integer> );\r\n"
     "begin\r\n"
     "  Q ( TList<Integer>.Create );\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"OtherwiseAsTheElseOfACase",
     "begin case X of 1: Y := 2; otherwise Y := 3; Z := 4; end; Otherwise := 1; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  case X of\r\n"
     "    1:\r\n"
     "      Y := 2;\r\n"
     "    otherwise\r\n"
     "      Y := 3;\r\n"
     "      Z := 4;\r\n"
     "  end;\r\n"
     "  Otherwise := 1;\r\n"
     "end."},
    {"AbstractOrSealedClassWithoutBody",
     "type TA = class abstract(TBar); TB = class sealed(TBar); TC = class abstract(TBar) F: Integer; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TA = class abstract ( TBar );\r\n"
     "  TB = class sealed ( TBar );\r\n"
     "  TC = \r\n"
     "    class abstract ( TBar ) \r\n"
     "      F : Integer;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"HeadingWordsInTheKeywordsCase",
     "type TA = class Sealed(TB) end; TH = class Helper for TA end; begin end.",
     ObjectPascalUpper(),
     "\r\n"
     "TYPE\r\n"
     "  TA = \r\n"
     "    CLASS SEALED ( TB ) \r\n"
     "    END;\r\n"
     "  TH = \r\n"
     "    CLASS HELPER FOR TA\r\n"
     "    END;\r\n"
     "\r\n"
     "BEGIN\r\n"
     "END."},
    {"DelphiGenericCallsAndCasts",
     "begin I := Max<Integer>(A, B); P := TFoo<T>(Obj); Test<Longint>; F(A < B, C > (D)); X := A < B >> C; if A < B then Exit else if C > D then Halt; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  I := Max<Integer> ( A, B );\r\n"
     "  P := TFoo<T> ( Obj );\r\n"
     "  Test<Longint>;\r\n"
     "  F ( A < B, C > ( D ) );\r\n"
     "  X := A < B >> C;\r\n"
     "  if A < B then\r\n"
     "    Exit\r\n"
     "  else\r\n"
     "    if C > D then\r\n"
     "      Halt;\r\n"
     "end."},
    // A declaration's list closed by «>=» leaves none open: the comparisons after it
    // stay comparisons, «J<(» above all (no type list starts with a parenthesis).
    {"ComparisonsAfterAListClosedByGreaterEquals",
     "type generic TA<T>=array of T; begin while J<(A[I]).Size do Inc(J); if H<B.Size then if C>0 then "
     "X := TList<TPair<A, B>>.Create; end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  generic TA<T >= array of T;\r\n"
     "\r\n"
     "begin\r\n"
     "  while J <( A [ I ]).Size do\r\n"
     "    Inc ( J );\r\n"
     "  if H < B.Size then\r\n"
     "    if C > 0 then\r\n"
     "      X := TList<TPair<A, B>>.Create;\r\n"
     "end."},
};

class DelphiUnitConstructs : public testing::TestWithParam<Case> {};

TEST_P(DelphiUnitConstructs, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

// Kept comments hold back line ends: without comments to keep, the layout is the same.
TEST_P(DelphiUnitConstructs, AreLaidOutAlikeWhenCommentsAreKept) {
  FormatSettings Kept = GetParam().Settings;
  Kept.KeepComments = true;
  EXPECT_EQ(FormatText(GetParam().Input, Kept), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, DelphiUnitConstructs, testing::ValuesIn(Cases), layout::CaseName);

}  // namespace

namespace {

// Both branches of a condition read leave a type open, so the code after it stands
// where types are declared: its comparisons stay comparisons all the same, every
// pass alike, and a constraint list there is still a list.
TEST(DelphiUnitConstructs, ComparisonsWhereATypeIsLeftOpen) {
  const std::string Input =
      "type R = packed {$ifdef o} object {$else} record {$endif} X: Integer; end;\r\n"
      "procedure P; begin if I<(A+B) then if C<D then if E>F then X; end;\r\n"
      "type generic TG<T: class; U> = class end; begin end.";
  for (const bool keep : {false, true}) {
    FormatSettings S = ObjectPascal();
    S.KeepComments = keep;
    const std::string Output = FormatText(Input, S);
    EXPECT_NE(Output.find("if C < D then"), std::string::npos) << Output;
    EXPECT_NE(Output.find("if E > F then"), std::string::npos) << Output;
    EXPECT_NE(Output.find("TG<T : class;"), std::string::npos) << Output;
    EXPECT_NE(Output.find("U> ="), std::string::npos) << Output;
    EXPECT_TRUE(FormatsToItself(Output, S)) << Output;
  }
}

}  // namespace
