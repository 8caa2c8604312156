// Layout of RECORD and OBJECT types, their members and methods, and the PRIVATE and PUBLIC words.
#include "engine/layout_case.h"

namespace {

using layout::Case;

// The declaration line ends after "= "; the type keyword stands one level deeper than the
// declaration, the members two levels, END back at the keyword's level.
const Case Cases[] = {
    {"RecordThenNextDeclaration", "type R = record a: Integer; b: Char; end; S = Word;", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      a : Integer;\r\n"
     "      b : Char;\r\n"
     "    end;\r\n"
     "  S = Word;\r\n"},
    {"LastFieldWithoutSemicolon", "type R = record a: Integer end;", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      a : Integer\r\n"
     "    end;\r\n"},
    {"EmptyRecord", "type R = record end;", {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "    end;\r\n"},
    {"EmptyObject", "type O = object end;", {},
     "\r\n"
     "type\r\n"
     "  O = \r\n"
     "    object\r\n"
     "    end;\r\n"},
    {"RecordVariable", "var r: record a, b: Byte end;", layout::Indented(4),
     "\r\n"
     "var\r\n"
     "    r :\r\n"
     "        record\r\n"
     "            a, b : Byte\r\n"
     "        end;\r\n"},
    // The inner END clears the record flag, so the CASE after it is a CASE statement.
    {"CaseAfterNestedRecordIsStatement",
     "type R = record a: record b: Integer; end; case c: Integer of 1: (d: Char); end; end;",
     {},
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      a :\r\n"
     "        record\r\n"
     "          b : Integer;\r\n"
     "        end;\r\n"
     "      case c : Integer of\r\n"
     "        1:\r\n"
     "          ( d : Char );\r\n"
     "      end;\r\n"
     "    end;\r\n"},
    // Method headings: no empty line, no divider, at the member level. The section's
    // indentation outlives the object, and the VAR after it gets its empty line.
    {"MethodHeadings",
     "type T = object x: Integer; procedure Show; procedure SetX(a: Integer); virtual; end; "
     "var v: T;",
     {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      x : Integer;\r\n"
     "      procedure Show;\r\n"
     "      procedure SetX ( a : Integer ); virtual;\r\n"
     "    end;\r\n"
     "\r\n"
     "var\r\n"
     "  v : T;\r\n"},
    // The reader ends the ancestor list's line after its closing parenthesis.
    {"AncestorList", "type T = object(TBase)\r\nx: Integer; end;", {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      ( TBase ) \r\n"
     "      x : Integer;\r\n"
     "    end;\r\n"},
    // A function method: the closing parenthesis before ":" ends no line.
    {"FunctionMethod", "type T = object function F(a: Integer): Integer; end;", {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      function F ( a : Integer ) : Integer;\r\n"
     "    end;\r\n"},
    // The section words stand one level to the right of the members around them.
    {"PrivateAndPublic",
     "type T = object a: Integer; private b: Integer; public procedure P; end;",
     {},
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      a : Integer;\r\n"
     "        private\r\n"
     "      b : Integer;\r\n"
     "        public\r\n"
     "      procedure P;\r\n"
     "    end;\r\n"},
    {"IdentifierSpelledPrivate", "begin Private := 1; end.", {},
     "\r\n"
     "begin\r\n"
     "    private\r\n"
     "  := 1;\r\n"
     "end."},
    {"ObjectWithMethodBodies",
     "program P; type T = object n: Integer; procedure Inc; end; "
     "procedure T.Inc; begin n := n + 1; end; begin end.",
     layout::NoDivider(),
     "program\r\n"
     "  P;\r\n"
     "\r\n"
     "type\r\n"
     "  T = \r\n"
     "    object\r\n"
     "      n : Integer;\r\n"
     "      procedure Inc;\r\n"
     "    end;\r\n"
     "\r\n"
     "procedure T.Inc;\r\n"
     "begin\r\n"
     "  n := n + 1;\r\n"
     "end;\r\n"
     "\r\n"
     "begin\r\n"
     "end."},
    // Object Pascal files: a record in a variant's parentheses has its fields one a
    // line and its END at its keyword's level, a variant part of its own included.
    {"RecordInsideVariantObjectPascal",
     "type R = record case Integer of 1: (d: Double); "
     "2: (s: record v: PChar; case Boolean of True: (x: Integer); False: (y: Byte); end); 3: (a: Integer); end;",
     layout::InDialect(TDialect::ObjectPascal),
     "\r\n"
     "type\r\n"
     "  R = \r\n"
     "    record\r\n"
     "      case Integer of\r\n"
     "        1 : ( d : Double );\r\n"
     "        2 : ( s :\r\n"
     "          record\r\n"
     "            v : PChar;\r\n"
     "            case Boolean of\r\n"
     "              True : ( x : Integer );\r\n"
     "              False : ( y : Byte );\r\n"
     "          end );\r\n"
     "        3 : ( a : Integer );\r\n"
     "    end;\r\n"},
};

class StructuredTypeLayout : public testing::TestWithParam<Case> {};

TEST_P(StructuredTypeLayout, WritesExactBytes) { layout::ExpectLayout(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, StructuredTypeLayout, testing::ValuesIn(Cases),
                         layout::CaseName);

}  // namespace
