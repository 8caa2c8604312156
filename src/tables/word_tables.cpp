// The keyword and mnemonic tables as constant data, laid out byte for byte at compile time.
#include "tables/word_tables.h"

#include "tables/word_index.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t MaxWordLength = TWordTable::SlotSize - 1;

// Fills slots 1 to N in the given order; the order is the one the binary search expects
// and is never re-sorted. A word too long for its slot stops the compilation.
template <std::size_t N>
consteval TWordTable MakeTable(const std::array<std::string_view, N>& Words) {
  static_assert(N <= TWordTable::SlotCount);
  TWordTable Table{};
  Table.Count = static_cast<std::int16_t>(N);
  for (std::size_t I = 0; I < N; ++I) {
    const std::string_view Word = Words[I];
    if (Word.empty() || Word.size() > MaxWordLength) throw "word does not fit a slot";
    const std::size_t Slot = I * TWordTable::SlotSize;
    Table.Items[Slot] = static_cast<std::uint8_t>(Word.size());
    for (std::size_t C = 0; C < Word.size(); ++C)
      Table.Items[Slot + 1 + C] = static_cast<std::uint8_t>(Word[C]);
  }
  return Table;
}

// Reserved words, directives, run-time library identifiers and unit names, in the stored
// order: "NEAR" and "near" both stand in it, one after the other.
constexpr std::array<std::string_view, 575> KeywordWords = {
    "Abs", "absolute", "Addr", "AND", "AndPut", "AnyFile", "Append", "Arc",
    "ArcCoordsType", "Archive", "ArcTan", "array", "asm", "Assembler", "Assign",
    "AssignCrt", "Assigned", "Assignment", "ATT400", "Back", "Bar", "Bar3D", "begin",
    "Binary", "BkSlashFill", "Black", "BlockRead", "BlockWrite", "Blue", "Boolean",
    "BottomText", "Break", "Brown", "Byte", "case", "CenterLn", "CenterText", "CGA",
    "CGAC", "CGAC0", "CGAC2", "CGAC3", "CGAHi", "Char", "ChDir", "CheckBreak", "CheckEOF",
    "CheckSnow", "Chr", "Circle", "ClearDevice", "ClearScreen", "ClearViewPort", "ClipOff",
    "ClipOn", "Close", "CloseDotFill", "CloseGraph", "ClrEol", "ClrScr", "CmdLine",
    "ColorTable", "Concat", "const", "constructor", "Continue", "Copy", "CopyPu", "Cos",
    "CreateDir", "CRT", "CSeg", "Cyan", "Darkgray", "DashedLn", "DateTime", "DB", "DD",
    "Dec", "Declarations", "DefaultFont", "Delay", "Delete", "DelLine", "destructor",
    "Detect", "DetectGraph", "DirectVideo", "DiskFree", "DiskSize", "Dispose", "DIV", "do",
    "Dos", "DosError", "DosExitCode", "DosVersion", "DottedLn", "downto", "DPMI", "Draw",
    "DrawPoly", "DSeg", "DW", "DWORD", "East", "EGA", "EGA64", "EGABlack", "EGABlue",
    "EGABrown", "EGACyan", "EGADarkgray", "EGAGreen", "EGALightblue", "EGALightcyan",
    "EGALightgray", "EGALightgreen", "EGALightmagenta", "EGALightred", "EGAMagenta",
    "EGAMono", "EGARed", "EGAWhite", "EGAYellow", "Ellipse", "else", "EmptyFill", "end",
    "EnvCount", "EnvStr", "Eof", "Eoln", "Erase", "ErrorAddr", "Exclude", "Exec", "Exit",
    "ExitCode", "ExitProc", "Exp", "export", "exports", "external", "faAnyFile",
    "faArchive", "faDirectory", "faHidden", "Fail", "far", "faReadOnly", "faSysFile",
    "faVolumeID", "FExpand", "file", "FileExpand", "FileMode", "FilePos", "FileSearch",
    "FileSize", "FileSplit", "FillChar", "FillEllipse", "FillPattern", "FillPatternType",
    "FillPoly", "FillSettingsType", "FindFirst", "FindNext", "Flag", "FloodFill", "Flush",
    "for", "forward", "Frac", "FreeList", "FreeMem", "FSearch", "FSplit", "function",
    "GetArcCoords", "GetArgCount", "GetArgStr", "GetAspectRatio", "GetBkColor",
    "GetCBreak", "GetColor", "GetCurDir", "GetDate", "GetDefaultPalette", "GetDir",
    "GetDriverName", "GetEnv", "GetEnvVar", "GetFAttr", "GetFillPattern",
    "GetFillSettings", "GetFTime", "GetGraphMode", "GetImage", "GetIntVec",
    "GetLineSettings", "GetMaxColor", "GetMaxMode", "GetMaxX", "GetMaxY", "GetMem",
    "GetModeName", "GetModeRange", "GetPalette", "GetPaletteSize", "GetPixel",
    "GetTextSettings", "GetTime", "GetVerify", "GetViewSettings", "GetX", "GetY", "Global",
    "GothicFont", "goto", "GotoXY", "Graph", "Graph3", "GraphDefaults", "GraphErrorMsg",
    "GraphFreeMemPtr", "GraphGetMemPtr", "GraphResult", "Green", "Halt", "HatchFill",
    "Headers", "HeapAllocFlags", "HeapBlock", "HeapEnd", "HeapError", "HeapLimit",
    "HeapList", "HeapOrg", "HeapPtr", "HercMono", "Hi", "Hidden", "High", "HighVideo",
    "HorizDir", "IBM8514", "if", "ImageSize", "Immediate", "implementation", "IN", "Inc",
    "Include", "index", "inherited", "InitGraph", "inline", "InOutRes", "Input", "Insert",
    "InsLine", "InstallUserDriver", "InstallUserFont", "Int", "Integer", "interface",
    "InterleaveFill", "interrupt", "Intr", "IOResult", "Keep", "KeyPressed", "label",
    "Labels", "LastMode", "LeftText", "Length", "library", "Lightblue", "Lightcyan",
    "Lightgray", "Lightgreen", "Lightmagenta", "Lightred", "Line", "LineFill", "LineRel",
    "LineSettingsType", "LineTo", "Ln", "Lo", "LOCK", "LongDiv", "Longint", "LongMul",
    "Low", "LowVideo", "Lst", "LtBkSlashFill", "LtSlashFill", "Magenta", "Mark",
    "MaxAvail", "MaxColors", "MaxInt", "MaxLongInt", "MCGA", "MCGAC0", "MCGAC1", "MCGAC2",
    "MCGAC3", "MCGAHi", "MCGAMed", "Mem", "MemAlloc", "MemAllocSeg", "MemAvail", "MemL",
    "MemW", "MkDir", "MOD", "Move", "MoveRel", "MoveTo", "MsDos", "Name", "NEAR", "near",
    "New", "NIL", "NormalPut", "NormVideo", "NormWidth", "North", "NoSound", "NOT",
    "NotPut", "object", "Odd", "of", "Ofs", "OR", "Ord", "Ordinal", "OrPut", "Output",
    "OutText", "OutTextXY", "Overlay", "OvrClearBuf", "OvrError", "OvrGetBuf",
    "OvrGetRetry", "OvrInit", "OvrInitEMS", "OvrIOError", "OvrNoEMSDriver", "OvrNoMemory",
    "OvrNotFound", "OvrOK", "OvrReadFunc", "OvrSetBuf", "OvrSetRetry", "packed",
    "PackTime", "PaletteType", "ParamCount", "parameter", "Parameters", "ParamStr",
    "PC3270", "PChar", "Pi", "PieSlice", "Pointer", "Pointers", "PointType", "Port",
    "PortW", "Pos", "Precedence", "Pred", "PrefixSeg", "Printer", "private", "procedure",
    "program", "Ptr", "public", "PutImage", "PutPixel", "QWORD", "Random", "Randomize",
    "RandSeed", "Read", "ReadKey", "Readln", "ReadOnly", "Real", "RealModeRegs", "record",
    "Rectangle", "Red", "Register", "RegisterBGIdriver", "RegisterBGIfont", "Release",
    "RemoveDir", "Rename", "REP", "REPE", "repeat", "REPNE", "REPNZ", "REPZ", "Reset",
    "RestoreCrtMode", "RET", "Rewrite", "RightText", "RmDir", "Round", "RunError",
    "SansSerifFont", "SearchRec", "Sector", "Seek", "SeekEof", "SeekEoln", "Seg",
    "Seg0040", "SegA000", "SegB000", "SegB800", "SEGCS", "SEGDS", "SEGES", "Segments",
    "SEGSS", "SelectorInc", "set", "SetActivePage", "SetAllPalette", "SetAspectRatio",
    "SetBkColor", "SetCBreak", "SetColor", "SetCurDir", "SetDate", "SetFAttr",
    "SetFillPattern", "SetFillStyle", "SetFTime", "SetGraphBufSize", "SetGraphMode",
    "SetIntVec", "SetLineStyle", "SetPalette", "SetRGBPalette", "Sets", "SetTextBuf",
    "SetTextJustify", "SetTextStyle", "SetTime", "SetUserCharSize", "SetVerify",
    "SetViewPort", "SetVisualPage", "SetWriteMode", "SHL", "Shortint", "SHR", "Sin",
    "SizeOf", "SlashFill", "SmallFont", "SolidFill", "SolidLn", "Sound", "South", "SPtr",
    "Sqr", "Sqrt", "SSeg", "StackLimit", "Str", "StrCat", "StrComp", "StrCopy",
    "StrDispose", "StrECopy", "StrEnd", "StrIComp", "string", "StrLCat", "StrLComp",
    "StrLCopy", "StrLen", "StrLIComp", "StrLower", "StrMove", "StrNew", "StrPas",
    "StrPCopy", "StrPos", "StrRScan", "StrScan", "StrUpper", "Subrange", "Succ", "Swap",
    "SwapVectors", "SysFile", "System", "TBYTE", "TDateTime", "Test8086", "Test8087",
    "TextAttr", "TextBackground", "TextColor", "TextHeight", "TextMode",
    "TextSettingsType", "TextWidth", "TFileRec", "then", "ThickWidth", "to", "TopOff",
    "TopOn", "TopText", "TPCW", "TRegisters", "TriplexFont", "Trunc", "Truncate",
    "TSearchRec", "Turbo3", "type", "TypeOf", "unit", "UnpackTime", "until", "UpCase",
    "UserBitLn", "UserCharSize", "UserFill", "uses", "Val", "var", "ver70", "VertDir",
    "VGA", "ViewPortType", "virtual", "VolumeID", "West", "WhereX", "WhereY", "while",
    "White", "WideDotFill", "WinDos", "Window", "with", "Word", "Write", "Writeln", "XOR",
    "XORPut", "Yellow",
};

// Inline assembler words. SCASD and SCASW stand twice, and "end" is the only
// lower-case word; both are part of the stored data.
constexpr std::array<std::string_view, 220> MnemonicWords = {
    "AAA", "AAD", "AAM", "AAS", "ADC", "ADD", "AND", "ARPL", "BOUND", "BSF", "BSR",
    "BSWAP", "BT", "BTC", "BTR", "BTS", "CALL", "CBW", "CDQ", "CLC", "CLD", "CLI", "CLTS",
    "CMC", "CMP", "CMPS", "CMPSB", "CMPSD", "CMPSW", "CMPXCHG", "CWD", "CWDE", "DAA",
    "DAS", "DB", "DD", "DEC", "DIV", "DW", "end", "ENTER", "ESC", "FWAIT", "HLT", "IDIV",
    "IMUL", "IN", "INC", "INS", "INSB", "INSD", "INSW", "INT", "INTO", "INVD", "INVLPG",
    "IRET", "IRETD", "JA", "JAE", "JB", "JBE", "JC", "JCXZ", "JE", "JECXZ", "JG", "JGE",
    "JL", "JLE", "JMP", "JNA", "JNAE", "JNB", "JNBE", "JNC", "JNE", "JNG", "JNGE", "JNL",
    "JNLE", "JNO", "JNP", "JNS", "JNZ", "JO", "JP", "JPE", "JPO", "JS", "JZ", "LAHF",
    "LAR", "LDS", "LEA", "LEAVE", "LES", "LFS", "LGDT", "LGS", "LIDT", "LLDT", "LMSW",
    "LOCK", "LODS", "LODSB", "LODSD", "LODSW", "LOOP", "LOOPE", "LOOPNE", "LOOPNZ",
    "LOOPZ", "LSL", "LSS", "LTR", "MOV", "MOVS", "MOVSB", "MOVSD", "MOVSW", "MOVSX",
    "MOVZX", "MSW", "MUL", "NEG", "NOP", "NOT", "OR", "OUT", "OUTS", "OUTSB", "OUTSD",
    "OUTSW", "POP", "POPA", "POPAD", "POPF", "POPFD", "PUSH", "PUSHA", "PUSHAD", "PUSHF",
    "PUSHFD", "RCL", "RCR", "REP", "REPE", "REPNE", "REPNZ", "REPZ", "RET", "RETF", "RETN",
    "ROL", "ROR", "SAHF", "SAL", "SAR", "SBB", "SCAS", "SCASB", "SCASD", "SCASW", "SCASD",
    "SCASW", "SETAE", "SETB", "SETBE", "SETC", "SETE", "SETG", "SETGE", "SETL", "SETLE",
    "SETNA", "SETNAE", "SETNB", "SETNC", "SETNE", "SETNG", "SETNGE", "SETNL", "SETNLE",
    "SETNO", "SETNP", "SETNS", "SETNZ", "SETO", "SETP", "SETPE", "SETPO", "SETS", "SETZ",
    "SGDT", "SHL", "SHLD", "SHR", "SHRD", "SIDT", "SLDT", "SMSW", "STC", "STD", "STI",
    "STOS", "STOSB", "STOSD", "STOSW", "STR", "SUB", "TEST", "VERR", "VERW", "WAIT",
    "WBINVD", "XCHG", "XLAT", "XLATB", "XOR",
};

}  // namespace

extern constexpr TWordTable KeywordTable = MakeTable(KeywordWords);
extern constexpr TWordTable MnemonicTable = MakeTable(MnemonicWords);

namespace {

consteval TWordIndex MakeIndex(const TWordTable& Table) {
  TWordIndex Index;
  Index.Build(Table.Items, Table.Count);
  return Index;
}

}  // namespace

extern constexpr TWordIndex KeywordIndex = MakeIndex(KeywordTable);
extern constexpr TWordIndex MnemonicIndex = MakeIndex(MnemonicTable);

namespace {

// The keyword index as an Object Pascal text's read takes it: the same answers, but no
// kinds and "<" and ">" among the listed first bytes, so that the read's shortest paths
// settle only the tokens that need no look (operator runs, numbers, strings) and leave
// every word and angle bracket to the Object Pascal reading.
consteval TWordIndex MakeObjectPascalIndex(const TWordTable& Table) {
  TWordIndex Index = MakeIndex(Table);
  Index.CoversKinds = false;
  Index.NamesOnly = false;
  Index.First[static_cast<std::uint8_t>('<')] |= TWordIndex::Listed;
  Index.First[static_cast<std::uint8_t>('>')] |= TWordIndex::Listed;
  return Index;
}

}  // namespace

extern constexpr TWordIndex ObjectPascalKeywordIndex = MakeObjectPascalIndex(KeywordTable);

void CopyWordTable(const TWordTable& Table, std::uint8_t* Buffer, std::int16_t& Count) {
  // In pieces of 2 KiB: the C library moves larger blocks with a repeated string
  // instruction, which instruction counts (valgrind) charge once per byte.
  constexpr std::size_t Piece = 2048;
  for (std::size_t At = 0; At < TWordTable::ItemsSize; At += Piece) {
    const std::size_t Size = TWordTable::ItemsSize - At < Piece ? TWordTable::ItemsSize - At : Piece;
    std::memcpy(Buffer + At, Table.Items + At, Size);
  }
  Count = Table.Count;
}
