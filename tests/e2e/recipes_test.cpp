// The README's recipes run for real: vim and neovim formatting a buffer, the git pre-commit hook in a real repository, the CI step.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scratch_folder.h"
#include "e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = VELMORA_SOURCE_DIR;

std::string ReadSource(const fs::path& Name) {
  std::ifstream In(Source / Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// The body of the fenced block after «<!-- readme-test: Name -->» in the README.
std::string ReadmeBlock(const std::string& Name) {
  const std::string Text = ReadSource("README.md");
  const std::string Marker = "<!-- readme-test: " + Name + " -->\n";
  std::size_t At = Text.find(Marker);
  if (At == std::string::npos) return {};
  At = Text.find('\n', At + Marker.size());
  const std::size_t End = Text.find("\n```", At);
  return End == std::string::npos ? std::string() : Text.substr(At + 1, End - At);
}

std::string Quote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

int Shell(const std::string& Command) {
  const int Status = std::system(Command.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

bool OnPath(const std::string& Program) { return Shell("command -v " + Program + " >/dev/null 2>&1") == 0; }

// A scratch folder whose bin/ holds the program under test, first on the path of the
// commands run in it.
struct Workplace {
  ScratchFolder Folder;
  Workplace() {
    fs::create_directories(Folder.Path() / "bin");
    fs::create_symlink(VELMFMT_PATH, Folder.Path() / "bin/velmfmt");
  }
  // «cd FOLDER/Sub && PATH=...:$PATH COMMAND»
  int Run(const std::string& Command, const std::string& Sub = ".") const {
    return Shell("cd " + Quote(Folder / Sub) + " && PATH=" + Quote(Folder / "bin") + ":\"$PATH\" && " + Command);
  }
};

const std::string Messy = "program p; var i: integer; begin for i:=1 to 3 do writeln(i) end.\n";
const std::string MessyLf =
    "program\n  p;\n\nvar\n  i : Integer;\n\nbegin\n  for i := 1 to 3 do\n    Writeln ( i ) \nend.\n";

TEST(Recipes, TheReadmeShowsTheRecipeFilesAsTheyAre) {
  EXPECT_EQ(ReadmeBlock("vim"), ReadSource("docs/recipes/velmfmt.vim"));
  EXPECT_EQ(ReadmeBlock("pre-commit"), ReadSource("docs/recipes/pre-commit"));
  EXPECT_EQ(ReadmeBlock("ci"), ReadSource("docs/recipes/ci.sh"));
}

// --- vim and neovim -------------------------------------------------------------------

struct EditorCase {
  std::string Name;
  std::string File;      // the buffer's file, under the folder
  std::string Text;      // its bytes before
  std::string Settings;  // a .velmfmt beside it, if any
  std::string After;     // its bytes after :Velmfmt and :wq
  std::string Shown;     // a text the messages must hold ("" for none)
};

// Runs the README's function in Editor (vim or nvim), headless, on the file, then
// writes the buffer back; the messages shown are in the file «msgs».
void RunEditor(const std::string& Editor, const EditorCase& C) {
  SCOPED_TRACE(Editor + ": " + C.Name);
  Workplace Place;
  Place.Folder.Put("velmfmt.vim", ReadmeBlock("vim"));
  Place.Folder.Put(C.File, C.Text);
  if (!C.Settings.empty()) Place.Folder.Put(fs::path(C.File).parent_path() / ".velmfmt", C.Settings);
  // Started in another folder than the file's: the file's own settings must apply.
  fs::create_directories(Place.Folder.Path() / "elsewhere");
  const std::string Command = "timeout 60 " + Editor + " -N -u NONE -i NONE -n -es -c " +
                              Quote("source " + (Place.Folder / "velmfmt.vim")) + " -c Velmfmt -c " +
                              Quote("redir! > " + (Place.Folder / "msgs") + " | messages | redir END") + " -c wq " +
                              Quote(Place.Folder / C.File) + " </dev/null >/dev/null 2>&1";
  EXPECT_EQ(Place.Run(Command, "elsewhere"), 0);
  EXPECT_EQ(Place.Folder.Get(C.File), C.After);
  const std::string Messages = Place.Folder.Get("msgs");
  if (C.Shown.empty())
    EXPECT_EQ(Messages.find("velmfmt:"), std::string::npos) << Messages;
  else
    EXPECT_NE(Messages.find(C.Shown), std::string::npos) << Messages;
}

std::vector<EditorCase> EditorCases() {
  const std::string Big = "begin\n" + std::string(524288, ' ') + "end.\n";
  return {
      {"a messy buffer", "src/a.pas", Messy, "", MessyLf, ""},
      {"a buffer with CR LF lines keeps them on write", "src/b.pas", "program p;\r\nbegin x:=1 end.\r\n", "",
       "program\r\n  p;\r\n\r\nbegin\r\n  x := 1\r\nend.\r\n", ""},
      {"the settings file of the buffer's folder", "src/c.pas", Messy, "-k2\n",
       "PROGRAM\n  p;\n\nVAR\n  i : INTEGER;\n\nBEGIN\n  FOR i := 1 TO 3 DO\n    WRITELN ( i ) \nEND.\n", ""},
      {"a name with a blank and a leading dash", "src/-my prog.pas", Messy, "", MessyLf, ""},
      {"a too big buffer stays as it was", "src/big.pas", Big, "", Big, "larger than 524,288 bytes"},
      {"a bad settings file leaves the buffer and shows why", "src/d.pas", Messy, "-k9 # no such case\n", Messy,
       "-k9: -k takes a digit from 1 to 4"},
  };
}

TEST(Recipes, VimFormatsTheBufferAndLeavesItOnFailure) {
  if (!OnPath("vim")) GTEST_SKIP() << "vim is not installed (Debian package vim)";
  for (const EditorCase& C : EditorCases()) RunEditor("vim", C);
}

TEST(Recipes, NeovimFormatsTheBufferAndLeavesItOnFailure) {
  if (!OnPath("nvim")) GTEST_SKIP() << "neovim is not installed (Debian package neovim)";
  for (const EditorCase& C : EditorCases()) RunEditor("nvim", C);
}

// --- The pre-commit hook --------------------------------------------------------------

struct HookCase {
  std::string Name;
  std::string Prepare;  // shell commands in the repository, after a first commit of good.pas and notes.txt
  bool Commits;         // the hook lets «git commit» through
  std::string Named;    // the files the hook refuses, one a line
};

TEST(Recipes, PreCommitHookChecksWhatIsStaged) {
  if (!OnPath("git")) GTEST_SKIP() << "git is not installed";
  const std::string Formatted = MessyLf;
  const std::vector<HookCase> Cases = {
      {"an unformatted new file", "printf '%s' \"$MESSY\" > new.pas && git add new.pas", false, "new.pas\n"},
      {"a formatted new file", "printf '%s' \"$GOOD\" > new.pas && git add new.pas", true, ""},
      {"any case of the extension", "printf '%s' \"$MESSY\" > A.PAS && printf '%s' \"$MESSY\" > b.Pp && git add .",
       false, "A.PAS\nb.Pp\n"},
      {"a modified file", "printf '%s' \"$MESSY\" > good.pas && git add good.pas", false, "good.pas\n"},
      {"a renamed file, unformatted", "git mv good.pas moved.pas && printf '%s' \"$MESSY\" > moved.pas && git add .",
       false, "moved.pas\n"},
      {"a copied file", "git config diff.renames copies && cp good.pas copy.pas && printf '%s' \"$MESSY\" >> copy.pas"
                        " && git add copy.pas",
       false, "copy.pas\n"},
      {"a name beginning with a dash", "printf '%s' \"$MESSY\" > ./-dash.pas && git add -- -dash.pas", false,
       "-dash.pas\n"},
      {"a name with blanks in a folder", "mkdir -p 'sub dir' && printf '%s' \"$MESSY\" > 'sub dir/my prog.pas' && "
                                         "git add .",
       false, "sub dir/my prog.pas\n"},
      {"the staged text counts, not the working copy",
       "printf '%s' \"$MESSY\" > new.pas && git add new.pas && printf '%s' \"$GOOD\" > new.pas", false, "new.pas\n"},
      {"a formatted stage with a messy working copy",
       "printf '%s' \"$GOOD\" > new.pas && git add new.pas && printf '%s' \"$MESSY\" > new.pas", true, ""},
      {"a deleted file and other files are not checked", "git rm -q good.pas && printf 'x' > notes.txt && git add .",
       true, ""},
      {"the settings file of the file's folder", "mkdir up && printf -- '-k2\\n' > up/.velmfmt && "
                                                 "printf '%s' \"$GOOD\" > up/new.pas && git add up",
       false, "up/new.pas\n"},
  };
  for (const HookCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Workplace Place;
    fs::create_directories(Place.Folder.Path() / "repo");
    Place.Folder.Put("repo/.git-hook", ReadmeBlock("pre-commit"));
    Place.Folder.Put("repo/good.pas", Formatted);
    Place.Folder.Put("repo/notes.txt", "notes\n");
    const std::string Env = "export MESSY=" + Quote(Messy) + " GOOD=" + Quote(Formatted) + " && ";
    ASSERT_EQ(Place.Run("git init -q . && git config user.email t@t && git config user.name t && "
                        "mv .git-hook .git/hooks/pre-commit && chmod +x .git/hooks/pre-commit && "
                        "git add . && git commit -q -m first",
                        "repo"),
              0);
    ASSERT_EQ(Place.Run(Env + C.Prepare, "repo"), 0);
    const int Status = Place.Run("git commit -q -m second >../out 2>../err", "repo");
    EXPECT_EQ(Status == 0, C.Commits) << Place.Folder.Get("err");
    // Git shows a hook's standard output on its standard error.
    const std::string Shown = Place.Folder.Get("out") + Place.Folder.Get("err");
    if (C.Commits) {
      EXPECT_EQ(Shown, "");
    } else {
      EXPECT_EQ(Shown, C.Named + "pre-commit: format the files named above (velmfmt --in-place --keep-comments -- "
                                 "FILE), then git add them\n");
    }
  }
}

// --- The CI step ----------------------------------------------------------------------

TEST(Recipes, CiStepFailsOnAnUnformattedFileAndPassesOnceFormatted) {
  Workplace Place;
  Place.Folder.Put("ci.sh", ReadmeBlock("ci"));
  Place.Folder.Put("checkout/src/a.pas", Messy);
  Place.Folder.Put("checkout/src/ok.pas", MessyLf);
  Place.Folder.Put("checkout/.git/hidden.pas", Messy);  // folders beginning with "." are skipped
  Place.Folder.Put("checkout/notes.txt", "notes");
  EXPECT_EQ(Place.Run("sh ../ci.sh >../out 2>&1", "checkout"), 1);
  EXPECT_EQ(Place.Folder.Get("out"), "./src/a.pas\n");
  EXPECT_EQ(Place.Run("sh ../ci.sh src >../out 2>&1", "checkout"), 1);
  EXPECT_EQ(Place.Folder.Get("out"), "src/a.pas\n");
  ASSERT_EQ(Place.Run("velmfmt --in-place --keep-comments src", "checkout"), 0);
  EXPECT_EQ(Place.Folder.Get("checkout/src/a.pas"), MessyLf);  // LF kept, one final line end
  EXPECT_EQ(Place.Run("sh ../ci.sh >../out 2>&1", "checkout"), 0);
  EXPECT_EQ(Place.Folder.Get("out"), "");
}

}  // namespace
