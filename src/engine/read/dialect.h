// The one place that decides whether a text is read as Turbo Pascal or Object Pascal, and the names an Object Pascal text declares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What --dialect asks for: decided from the text and its name, or either one.
enum class TDialect : std::uint8_t { Auto, TurboPascal, ObjectPascal };

namespace dialect {

// How a text is read: laid out as Object Pascal or as Turbo Pascal, and whether its
// comments nest.
struct TReading {
  bool ObjectPascal = false;
  bool NestedComments = false;
};

// The reading of a text named Name (empty: none) under Setting, decided once.
// ObjectPascal as ReadsAsObjectPascal says. NestedComments where Free Pascal would
// read the text in a mode with nested comments: never under --dialect=tp; else the
// mode directives at the text's head decide as they do for Free Pascal ({$mode fpc}
// and {$mode objfpc} nest, every other mode does not, {$modeswitch nestedcomments}
// with "+" or "on" turns nesting on after its mode, with "-" or "off" off); without
// one, the name: .pp (Free Pascal's default mode) and .lpr (a Lazarus project, objfpc)
// nest, .pas, .dpr and .dpk do not (Turbo Pascal and Delphi), whatever Setting says of
// the layout; any other name (.inc) or none: the text nests only where, read flat, it
// leaves a "}" or "*)" outside its comments and strings (no Turbo Pascal text does)
// and, read nested, none and no comment open.
TReading ReadingOf(std::string_view Text, std::string_view Name, TDialect Setting);

// Whether a text named Name (empty: none) is read as Object Pascal under Setting.
// Auto: a mode directive at the head of the text (before anything but the program,
// unit or library heading and a unit's INTERFACE, where Free Pascal takes it) says so
// ({$mode objfpc}, {$mode delphi}, {$mode delphiunicode}, {$mode fpc}, {$modeswitch
// ...}) or, without one, the name ends in .pp, .lpr, .dpr or .dpk, or, in a file named
// none of these nor .pas (an include file, a nameless text), a construct Turbo Pascal
// lacks appears (a class type, a try statement, a property, an initialization
// section, a method pointer type «procedure of object»). Another mode directive
// ({$mode tp}, {$mode iso}, {$mode macpas}) makes it Turbo Pascal.
bool ReadsAsObjectPascal(std::string_view Text, std::string_view Name, TDialect Setting);

// The names, in capital letters, sorted, that an Object Pascal text (up to its final
// «end.») declares: the
// names of its types, enumeration values, constants, variables, fields, routines,
// parameters, properties, program and unit. Free Pascal keeps some of them in the
// compiled program (type and value names, published members), so their spelling is
// the author's.
// Only the names Matters accepts (given in capital letters) are kept. Its comments
// nest where NestedComments says.
std::vector<std::string> DeclaredNames(std::string_view Text, bool NestedComments,
                                       bool (*Matters)(std::string_view Upper));

}  // namespace dialect
