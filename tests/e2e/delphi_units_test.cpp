// Delphi- and objfpc-style units and programs written by hand (tests/e2e/delphi_units): formatted, they keep their tokens, format again to themselves, show the layout of their key constructs and compile to the same assembler text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/corpus_measures.h"
#include "support/file_text.h"
#include "support/fpc_tokens.h"
#include "support/shell_run.h"

namespace fs = std::filesystem;

namespace {

using shell_run::Quote;
using shell_run::Shell;

struct Source {
  const char* Name;
  const char* Options;  // what the file needs besides the settings under test
};

// Config.pas has no mode directive: as a .pas file it is Object Pascal only by
// --dialect (and compiles with -Mdelphi, as part of Suite.dpr). Suite.dpr has none
// either: its name tells.
const Source Sources[] = {
    {"Shapes.pas", ""},     {"Vectors.pas", ""},   {"Demo.dpr", ""},       {"Accounts.pas", ""},
    {"Events.pas", ""},     {"Services.pas", ""},  {"Helpers.pas", ""},    {"Money.pas", ""},
    {"Containers.pas", ""}, {"Registry.pas", ""},  {"Parsing.pas", ""},    {"Config.pas", "--dialect=objpas"},
    {"Tool.lpr", ""},       {"Suite.dpr", ""},
};

// The programs that use every unit, and the mode the compiler is told.
const std::pair<const char*, const char*> Programs[] = {
    {"Demo.dpr", ""}, {"Tool.lpr", ""}, {"Suite.dpr", "-Mdelphi "}};

const fs::path Fixtures = fs::path(VELMORA_SOURCE_DIR) / "tests/e2e/delphi_units";

bool HasOption(const std::string& Options, const std::string& Option) {
  return (" " + Options + " ").find(" " + Option + " ") != std::string::npos;
}

std::string FormatCommand(const Source& S, const std::string& Options) {
  return Quote(VELMFMT_PATH) + " --stdout --no-config " + S.Options + " " + Options + " ";
}

// Every source formatted with Options into Folder; a failure's message, or empty.
std::string FormatAll(const fs::path& Folder, const std::string& Options) {
  std::string log;
  for (const Source& s : Sources) {
    const std::string command =
        FormatCommand(s, Options) + Quote((Fixtures / s.Name).string()) + " >" + Quote((Folder / s.Name).string());
    if (Shell(command, log) != 0) return std::string(s.Name) + ": " + log;
  }
  return {};
}

// The comparable assembler text (positions aside) of every file `fpc -a -s` writes
// for the programs and their units, by file name; empty when one does not compile.
std::map<std::string, std::string> Assembly(const fs::path& Folder, std::string& Log) {
  std::map<std::string, std::string> files;
  for (const auto& [program, mode] : Programs) {
    if (Shell("cd " + Quote(Folder.string()) + " && fpc -a -s -l- " + mode + program, Log) != 0) return {};
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder)) {
    if (entry.path().extension() == ".s") {
      files[entry.path().filename().string()] = ComparableAssembler(file_text::ReadAll(entry.path()));
    }
  }
  return files;
}

class DelphiUnits : public testing::TestWithParam<const char*> {
 protected:
  file_text::TempFolder Work{"velmora-delphi"};
};

TEST_P(DelphiUnits, KeepTheirTokensAndFormatToThemselves) {
  const std::string options = GetParam();
  ASSERT_EQ(FormatAll(Work.Path, options), "");
  FpcLexOptions lex;
  lex.KeepComments = HasOption(options, "--keep-comments");
  for (const Source& s : Sources) {
    SCOPED_TRACE(s.Name);
    const std::string formatted = file_text::ReadAll(Work.Path / s.Name);
    const FpcTokenComparison same = CompareFpcTokens(file_text::ReadAll(Fixtures / s.Name), formatted, lex);
    EXPECT_TRUE(same.Same) << same.Explanation;
    std::string again;
    ASSERT_EQ(Shell(FormatCommand(s, options) + Quote((Work.Path / s.Name).string()), again), 0) << again;
    EXPECT_EQ(again, formatted) << "formatted again it changes";
  }
}

TEST_P(DelphiUnits, CompileToTheSameCode) {
  std::string log;
  if (Shell("command -v fpc", log) != 0) GTEST_SKIP() << "fpc is not installed";
  const fs::path original = Work.Path / "original";
  const fs::path formatted = Work.Path / "formatted";
  fs::create_directories(original);
  fs::create_directories(formatted);
  for (const Source& s : Sources) fs::copy_file(Fixtures / s.Name, original / s.Name);
  ASSERT_EQ(FormatAll(formatted, GetParam()), "");
  const std::map<std::string, std::string> before = Assembly(original, log);
  ASSERT_FALSE(before.empty()) << log;
  const std::map<std::string, std::string> after = Assembly(formatted, log);
  ASSERT_FALSE(after.empty()) << log;
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, text] : before) {
    const auto other = after.find(name);
    ASSERT_TRUE(other != after.end()) << name << " is missing after formatting";
    EXPECT_TRUE(other->second == text) << name << ": the formatted sources compile to other code";
  }
}

std::string SettingName(const testing::TestParamInfo<const char*>& Info) {
  static const char* const Names[] = {"Default", "KeptComments", "BlankLinesWidth80", "UpperKeywords"};
  return Names[Info.index];
}

INSTANTIATE_TEST_SUITE_P(Settings, DelphiUnits,
                         testing::Values("", "--keep-comments", "--keep-blank-lines --width=80", "-k2 -s4 -p-"),
                         SettingName);

// Pieces of the default output (lines end as the sources' do), each the layout of a
// construct as its Turbo Pascal relative is laid out.
struct Shape {
  const char* File;
  const char* Options;
  const char* Text;
};

const Shape Shapes[] = {
    {"Shapes.pas", "", "      destructor Destroy; override;\n"},
    {"Accounts.pas", "",
     "    class ( TPersistent ) \n"
     "        strict private\n"
     "      FOwner : string;\n"
     "      FBalance : Int64;\n"
     "        strict protected\n"
     "      procedure Changed; virtual;\n"},
    {"Accounts.pas", "",
     "        public\n"
     "      type\n"
     "        TCents = Int64;\n"
     "      const\n"
     "        MaxBalance = 1000000000;\n"
     "      class var\n"
     "        Verbose : Boolean;\n"
     "      constructor Create ( const AOwner : string ); virtual; overload;\n"},
    {"Accounts.pas", "--keep-comments",
     "  if Verbose then // say so\n"
     "    Writeln ( Self.ToString ) \n"
     "  else\n"},
    {"Events.pas", "", "      procedure WMPing ( var Msg : TPingMessage ); message WM_PING;\n"},
    {"Events.pas", "", "      class function Twice ( X : Integer ) : Integer; static; inline;\n"},
    {"Events.pas", "", "  TNotify = procedure ( Sender : TObject ) of object;\n"},
    {"Services.pas", "",
     "  ILogger = \n"
     "    interface\n"
     "      [ '{8B3E0F5A-1C2D-4E6F-9A0B-1C2D3E4F5A6B}' ]\n"
     "      procedure Log ( const Line : string );\n"},
    {"Services.pas", "", "      property Logger : ILogger read FLogger implements ILogger;\n"},
    {"Helpers.pas", "",
     "  TIntHelper = \n"
     "    type helper for Integer\n"
     "      function IsEven : Boolean;\n"},
    {"Helpers.pas", "",
     "    class helper ( TStringsHelper ) for TStringList\n"
     "      function SortedCopy : TStringList;\n"
     "    end;\n"},
    {"Money.pas", "",
     "        public\n"
     "      const\n"
     "        Zero : Int64 = 0;\n"
     "      class function Make ( ACents : Int64; ACode : TCurrencyCode ) : TMoney; static;\n"
     "      class operator Add ( const A, B : TMoney ) : TMoney;\n"},
    {"Money.pas", "",
     "    end;\n"
     "\n"
     "const\n"
     "  Euro = [ ccEUR ];\n"},
    {"Containers.pas", "", "  TStackOfPairs = specialize TStack<specialize TPair<string, Integer>>;\n"},
    {"Containers.pas", "", "generic function Largest<T> ( const A, B : T ) : T;\n"},
    {"Registry.pas", "",
     "  TFactory<T : TEntity, constructor> = \n"
     "    class\n"},
    {"Registry.pas", "", "  TIndex = TDictionary<string, TList<Integer>>;\n"},
    {"Registry.pas", "", "  FItems := TObjectList<T>.Create ( True );\n"},
    {"Parsing.pas", "",
     "  try\n"
     "    try\n"
     "      Value := Evaluate ( Line );\n"
     "      Result := True;\n"
     "    except\n"
     "      on E : ESyntax do\n"
     "        begin\n"},
    {"Parsing.pas", "",
     "      on EDivByZero do\n"
     "        raise;\n"
     "      else\n"
     "        begin\n"},
    {"Parsing.pas", "",
     "  case LowerCase ( Word ) of\n"
     "    'quit', 'exit':\n"
     "      Result := 0;\n"},
    {"Config.pas", "--dialect=objpas",
     "      property Values [ const Key : string ]: string read GetValue write SetValue; default;\n"
     "      property Cells [ Row, Col : Integer ]: Integer read GetCell;\n"},
    {"Config.pas", "--dialect=objpas", "  FLimits [ 1 ] := {$ifdef CPU64} 64 {$else} 32 {$endif};\n"},
    {"Tool.lpr", "",
     "uses\n"
     "  {$ifdef UNIX}\n"
     "  cthreads, \n"
     "  {$endif}\n"
     "  SysUtils, Classes,"},
    {"Config.pas", "--dialect=objpas",
     "resourcestring\n"
     "  SNoKey = 'no key %s';\n"},
    {"Config.pas", "--dialect=objpas",
     "threadvar\n"
     "  LastKey : string;\n"},
    {"Config.pas", "--dialect=objpas",
     "initialization\n"
     "  Lookups := 0;\n"},
    {"Suite.dpr", "",
     "  except\n"
     "    on E : EMoney do\n"
     "      Writeln ( 'refused: ', E.Message );\n"
     "  end;\n"},
};

TEST(DelphiUnitShapes, KeyConstructsAreLaidOutAsTheirTurboPascalRelatives) {
  for (const Shape& shape : Shapes) {
    SCOPED_TRACE(std::string(shape.File) + ": " + shape.Text);
    std::string output;
    ASSERT_EQ(Shell(Quote(VELMFMT_PATH) + " --stdout --no-config " + shape.Options + " " +
                        Quote((Fixtures / shape.File).string()),
                    output),
              0)
        << output;
    EXPECT_NE(output.find(shape.Text), std::string::npos) << output;
  }
}

// Read as Turbo Pascal (its name and no mode directive), Config.pas is a different
// text: the dialect comes from the name or the option, never from a guess.
TEST(DelphiUnitShapes, APasFileWithoutModeDirectiveIsObjectPascalOnlyByTheOption) {
  std::string classic;
  std::string objpas;
  const std::string config = Quote((Fixtures / "Config.pas").string());
  ASSERT_EQ(Shell(Quote(VELMFMT_PATH) + " --stdout --no-config " + config, classic), 0);
  ASSERT_EQ(Shell(Quote(VELMFMT_PATH) + " --stdout --no-config --dialect=objpas " + config, objpas), 0);
  EXPECT_EQ(classic.find("\nthreadvar\n"), std::string::npos);
  EXPECT_NE(objpas.find("\nthreadvar\n  LastKey : string;"), std::string::npos);
}

}  // namespace
