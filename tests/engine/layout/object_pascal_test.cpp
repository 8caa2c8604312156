// Layout of Object Pascal files: classes, interfaces, helpers, records with methods, properties, directives, exceptions, unit sections, generics.
#include "engine/layout_case.h"

#include "support/stable_format.h"

namespace {

using layout::Case;
using layout::ObjectPascal;

FormatSettings ObjectPascalCased(std::uint8_t KeywordCase) {
  FormatSettings S = ObjectPascal();
  S.KeywordCase = KeywordCase;
  return S;
}

// Each construct as its nearest Turbo Pascal relative is laid out: class bodies as
// object types (visibility words one level right of the members), TRY as BEGIN, ON as
// WITH, the unit's sections as the main block; directives on their heading's line.
const Case Cases[] = {
    {"ClassWithSections",
     "type TShape = class(TObject) private FName: string; public constructor Create(const AName: string); destructor Destroy; override; property Name: string read FName write FName; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TShape = \r\n"
     "    class ( TObject ) \r\n"
     "        private\r\n"
     "      FName : string;\r\n"
     "        public\r\n"
     "      constructor Create ( const AName : string );\r\n"
     "      destructor Destroy; override;\r\n"
     "      property Name : string read FName write FName;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"ForwardAndClassOfAndShortClass",
     "type TFoo = class; TFooClass = class of TFoo; EFoo = class(Exception); TFoo = class end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TFoo = class;\r\n"
     "  TFooClass = class of TFoo;\r\n"
     "  EFoo = class ( Exception );\r\n"
     "  TFoo = \r\n"
     "    class\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"StrictVisibilityAndClassMembers",
     "type TFoo = class strict private F: Integer; strict protected class var Count: Integer; public class function Make: TFoo; static; class procedure Reset; class constructor Init; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TFoo = \r\n"
     "    class\r\n"
     "        strict private\r\n"
     "      F : Integer;\r\n"
     "        strict protected\r\n"
     "      class var\r\n"
     "        Count : Integer;\r\n"
     "        public\r\n"
     "      class function Make : TFoo; static;\r\n"
     "      class procedure Reset;\r\n"
     "      class constructor Init;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"InterfaceTypeWithGuid",
     "type IFoo = interface(IInterface) ['{0000}'] procedure Bar; end; IBar = interface; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  IFoo = \r\n"
     "    interface ( IInterface ) \r\n"
     "      [ '{0000}' ]\r\n"
     "      procedure Bar;\r\n"
     "    end;\r\n"
     "  IBar = interface;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"HelperAndAbstractClass",
     "type TH = class helper for TFoo procedure Bar; end; TA = class abstract(TObject) end; TR = record helper for Integer function Twice: Integer; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TH = \r\n"
     "    class helper for TFoo\r\n"
     "      procedure Bar;\r\n"
     "    end;\r\n"
     "  TA = \r\n"
     "    class abstract ( TObject ) \r\n"
     "    end;\r\n"
     "  TR = \r\n"
     "    record helper for Integer\r\n"
     "      function Twice : Integer;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"RecordWithMethodsAndOperator",
     "type TP = record X, Y: Integer; procedure Clear; class operator +(const A, B: TP): TP; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TP = \r\n"
     "    record\r\n"
     "      X, Y : Integer;\r\n"
     "      procedure Clear;\r\n"
     "      class operator + ( const A, B : TP ) : TP;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"ArrayPropertyDefault",
     "type TL = class function Get(I: Integer): string; property Items[I: Integer; J: Integer]: string read Get; default; property Count: Integer index 3 read FCount stored False nodefault; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TL = \r\n"
     "    class\r\n"
     "      function Get ( I : Integer ) : string;\r\n"
     "      property Items [ I : Integer; J : Integer ]: string read Get; default;\r\n"
     "      property Count : Integer index 3 read FCount stored False nodefault;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // A ")" in a property ends no method: the directives after it stay on the line.
    {"IndexPropertyWithCall",
     "type TR = class property URL: string index Ord(hvURL) read GetVar write SetVar; function F(X: Integer): Integer; virtual; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TR = \r\n"
     "    class\r\n"
     "      property URL : string index Ord ( hvURL ) read GetVar write SetVar;\r\n"
     "      function F ( X : Integer ) : Integer; virtual;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"DirectivesStayOnHeadingLine",
     "procedure A; cdecl; external 'c' name 'a'; function B(X: Integer): Integer; inline; procedure C; overload; deprecated; begin end.",
     ObjectPascal(),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure A; cdecl; external 'c' name 'a';\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "function B ( X : Integer ) : Integer; inline;\r\n"
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure C; overload; deprecated;\r\n"
     "begin\r\n"
     "end."},
    {"DirectiveWordsAsNamesInStatements",
     "begin Message := 'x'; Default := 1; Override; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  Message := 'x';\r\n"
     "  Default := 1;\r\n"
     "  Override;\r\n"
     "end."},
    {"TryFinallyExceptNested",
     "begin S := TStringList.Create; try S.Add('a'); try X := 1; except on E: EConvertError do X := 0; on Exception do begin Y; raise; end; else X := -1; end; finally S.Free; end; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  S := TStringList.Create;\r\n"
     "  try\r\n"
     "    S.Add ( 'a' );\r\n"
     "    try\r\n"
     "      X := 1;\r\n"
     "    except\r\n"
     "      on E : EConvertError do\r\n"
     "        X := 0;\r\n"
     "      on Exception do\r\n"
     "        begin\r\n"
     "          Y;\r\n"
     "          raise;\r\n"
     "        end;\r\n"
     "      else\r\n"
     "        X := - 1;\r\n"
     "    end;\r\n"
     "  finally\r\n"
     "    S.Free;\r\n"
     "  end;\r\n"
     "end."},
    {"TryAfterThenAndElse",
     "begin if A then try B finally C end else try D except E end; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  if A then\r\n"
     "    try\r\n"
     "      B\r\n"
     "    finally\r\n"
     "      C\r\n"
     "    end\r\n"
     "  else\r\n"
     "    try\r\n"
     "      D\r\n"
     "    except\r\n"
     "      E\r\n"
     "    end;\r\n"
     "end."},
    {"EmptyHandler",
     "begin try A except on EAbort do ; end; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  try\r\n"
     "    A\r\n"
     "  except\r\n"
     "    on EAbort do\r\n"
     "      ;\r\n"
     "  end;\r\n"
     "end."},
    {"RaiseStatements",
     "begin raise; raise Exception.Create('x') at Addr; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  raise;\r\n"
     "  raise Exception.Create ( 'x' ) at Addr;\r\n"
     "end."},
    {"InitializationAndFinalization",
     "unit U; interface implementation initialization X := 1; Y := 2; finalization X := 0; end.",
     ObjectPascal(),
     "unit\r\n"
     "  U;\r\n"
     "\r\n"
     "interface\r\n"
     "\r\n"
     "implementation\r\n"
     "\r\n"
     "initialization\r\n"
     "  X := 1;\r\n"
     "  Y := 2;\r\n"
     "\r\n"
     "finalization\r\n"
     "  X := 0;\r\n"
     "end."},
    {"ResourcestringAndThreadvar",
     "resourcestring S1 = 'a'; S2 = 'b'; threadvar T: Integer; begin end.",
     ObjectPascal(),
     "\r\n"
     "resourcestring\r\n"
     "  S1 = 'a';\r\n"
     "  S2 = 'b';\r\n"
     "\r\n"
     "threadvar\r\n"
     "  T : Integer;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"GenericsTight",
     "type generic TList<T> = class F: T; end; TD = specialize TList<Integer>; TM = TDictionary<string, TList<Integer>>; var L: TList<TList<Byte> >; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  generic TList<T> = \r\n"
     "    class\r\n"
     "      F : T;\r\n"
     "    end;\r\n"
     "  TD = specialize TList<Integer>;\r\n"
     "  TM = TDictionary<string, TList<Integer>>;\r\n"
     "\r\n"
     "var\r\n"
     "  L : TList<TList<Byte> >;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"GenericsInCodeAsComparisons",
     "begin if A < B then X := C > D; L := specialize TList<Integer>.Create; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  if A < B then\r\n"
     "    X := C > D;\r\n"
     "  L := specialize TList<Integer>.Create;\r\n"
     "end."},
    {"ProcedureOfObjectAndFields",
     "type TEv = procedure(Sender: TObject) of object; TR = record P: procedure stdcall; Q: function: Integer; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TEv = procedure ( Sender : TObject ) of object;\r\n"
     "  TR = \r\n"
     "    record\r\n"
     "      P : procedure stdcall;\r\n"
     "      Q : function : Integer;\r\n"
     "    end;\r\n"
     "begin\r\n"
     "end."},
    {"ForIn",
     "begin for S in List do Writeln(S); end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  for S IN List do\r\n"
     "    Writeln ( S );\r\n"
     "end."},
    {"ObjectPascalDictionary",
     "uses sysutils, classes; var o: tobject; begin o := tstringlist.create; freeandnil(o); writeln(inttostr(1), format('%d', [2])); result := self; end.",
     ObjectPascal(),
     "\r\n"
     "uses\r\n"
     "  SysUtils, Classes;\r\n"
     "\r\n"
     "var\r\n"
     "  o : TObject;\r\n"
     "\r\n"
     "begin\r\n"
     "  o := TStringList.Create;\r\n"
     "  FreeAndNil ( o );\r\n"
     "  Writeln ( IntToStr ( 1 ), Format ( '%d', [ 2 ]) );\r\n"
     "  Result := Self;\r\n"
     "end."},
    {"DeclaredNamesKeepTheirSpelling",
     "type tcolor = (red, green); tclass = class published property name: string read fname; end; var c: tcolor; begin c := red; writeln(c); end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  tcolor = ( red, green );\r\n"
     "  tclass = \r\n"
     "    class\r\n"
     "        published\r\n"
     "      property name : string read fname;\r\n"
     "    end;\r\n"
     "\r\n"
     "var\r\n"
     "  c : tcolor;\r\n"
     "\r\n"
     "begin\r\n"
     "  c := red;\r\n"
     "  Writeln ( c );\r\n"
     "end."},
    // Words of either dictionary, of more and of fewer than sixteen characters (the
    // read looks the short ones up by their key, the long ones by their whole text).
    {"DeclaredDictionaryWordsOfAnyLength",
     "var tinterfacedobject, sysutils, move: integer; begin tinterfacedobject := sysutils + move; end.",
     ObjectPascal(),
     "\r\n"
     "var\r\n"
     "  tinterfacedobject, sysutils, move : Integer;\r\n"
     "\r\n"
     "begin\r\n"
     "  tinterfacedobject := sysutils + move;\r\n"
     "end."},
    {"UpperKeywordsMode",
     "type TFoo = class public procedure A; virtual; abstract; property P: Integer read F write F; end; begin try except end; end.",
     ObjectPascalCased(1),
     "\r\n"
     "TYPE\r\n"
     "  TFoo = \r\n"
     "    CLASS\r\n"
     "        PUBLIC\r\n"
     "      PROCEDURE A; VIRTUAL; ABSTRACT;\r\n"
     "      PROPERTY P : INTEGER READ F WRITE F;\r\n"
     "    END;\r\n"
     "\r\n"
     "BEGIN\r\n"
     "  TRY\r\n"
     "  EXCEPT\r\n"
     "  END;\r\n"
     "END."},
    {"GenericRoutineHeading",
     "generic function Max<T>(A, B: T): T; begin Result := A; end; begin end.",
     ObjectPascal(),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "generic function Max<T> ( A, B : T ) : T;\r\n"
     "begin\r\n"
     "  Result := A;\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"HandlerInsideCaseBranch",
     "begin case I of 0: try X except on E: EAbort do Y; end; else Z; end; end.",
     ObjectPascal(),
     "\r\n"
     "begin\r\n"
     "  case I of\r\n"
     "    0:\r\n"
     "      try\r\n"
     "        X\r\n"
     "      except\r\n"
     "        on E : EAbort do\r\n"
     "          Y;\r\n"
     "      end;\r\n"
     "    else\r\n"
     "      Z;\r\n"
     "  end;\r\n"
     "end."},
    {"SectionsInsideAClass",
     "type TOuter = class private const Limit = 3; type TInner = class end; var FInner: TInner; public procedure Click; message 15; end; begin end.",
     ObjectPascal(),
     "\r\n"
     "type\r\n"
     "  TOuter = \r\n"
     "    class\r\n"
     "        private\r\n"
     "      const\r\n"
     "        Limit = 3;\r\n"
     "      type\r\n"
     "        TInner = \r\n"
     "          class\r\n"
     "          end;\r\n"
     "      var\r\n"
     "        FInner : TInner;\r\n"
     "        public\r\n"
     "      procedure Click; message 15;\r\n"
     "    end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    {"PublicOutsideATypeIsADirective",
     "procedure B; public name 'b'; begin Public := 1; end.",
     ObjectPascal(),
     "\r\n"
     VELMORA_DIVIDER "\r\n"
     "\r\n"
     "procedure B; public name 'b';\r\n"
     "begin\r\n"
     "  public := 1;\r\n"
     "end."},
};

class ObjectPascalLayout : public testing::TestWithParam<Case> {};

TEST_P(ObjectPascalLayout, WritesExactBytesAndThemAgain) {
  layout::ExpectLayout(GetParam());
  EXPECT_TRUE(FormatsToItself(GetParam().Expected, GetParam().Settings));
}

INSTANTIATE_TEST_SUITE_P(Examples, ObjectPascalLayout, testing::ValuesIn(Cases), layout::CaseName);

// A Turbo Pascal file reads these words as names: with the automatic dialect, and
// with --dialect=tp even under a mode directive, the output is the classic one.
TEST(ObjectPascalLayout, TurboPascalFilesKeepTheClassicLayout) {
  const std::string_view Input =
      "program p; var try, class, property, initialization: Integer;\r\n"
      "begin try := 1; class := try; property := 2; initialization := 3 end.";
  FormatSettings Tp;
  Tp.Dialect = TDialect::TurboPascal;
  EXPECT_EQ(FormatText(Input), FormatText(Input, Tp));
  const std::string Moded = std::string("{$mode objfpc}\r\n") + std::string(Input);
  EXPECT_NE(FormatText(Moded), FormatText(Moded, Tp));
}

// A mode directive at the head decides; the same text with --dialect=objpas, and
// kept comments change nothing but the comments.
TEST(ObjectPascalLayout, ModeDirectiveAndKeptCommentsGiveTheSameLayout) {
  const std::string_view Body =
      "type TFoo = class public destructor Destroy; override; end;\r\n"
      "begin try X := 1; finally Y := 2; end; end.";
  const std::string Moded = std::string("{$mode delphi}\r\n") + std::string(Body);
  EXPECT_EQ(FormatText(Moded), "{$mode delphi}\r\n" + FormatText(Body, ObjectPascal()));
  FormatSettings Kept = ObjectPascal();
  Kept.KeepComments = true;
  EXPECT_EQ(FormatText(Body, Kept), FormatText(Body, ObjectPascal()));
  EXPECT_TRUE(FormatsStably(Moded, Kept));
}

}  // namespace
