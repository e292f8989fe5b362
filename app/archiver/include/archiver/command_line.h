// The one road by which a name or a setting text reaches an outside program's command line.
// The layer splits a parameter text into arguments as an OS/2 C runtime does (blanks
// separate, double quotes group, backslashes are literal except before a double quote) and
// turns every argument of the form "X:\..." on a mapped drive into the host path; UnZip
// and Zip then read some arguments as patterns and any argument starting with "-" as an
// option. Each use below gives back the text exactly as the program must see it.
#pragma once
#include "gui/string.h"
#include "qlnls_texts.h"

enum class ArgumentUse {
  // The archive's own name as UnZip reads it: its last component is a pattern ("[", "*"
  // and "?" become one-character classes), the folders before it are taken as they
  // stand. A name starting with "-" becomes its full name.
  Archive,
  // The archive's own name as Zip reads it: literally. A name starting with "-" becomes
  // its full name.
  ZipArchive,
  // A member name that UnZip or Zip match as a pattern: "[", "]", "*", "?" and "\" are
  // escaped with a backslash so it matches only itself; a leading "-", or a leading
  // letter followed by ":", is escaped too, so it is never an option and never a drive path.
  Member,
  // A file name that Zip reads from disk (literally). A full name ("X:\..." or "\...")
  // stays in drive form, for the layer to translate where it translates arguments; a name
  // relative to the run's directory is given in the host's own bytes, "/" between its
  // folders, and as "./-..." when it starts with "-".
  File,
  // A file's name relative to the run's directory as a pattern that Zip matches against the
  // names it finds on disk: the host's bytes, escaped as a member name is.
  FilePattern,
  // A setting text such as a report file name: quoted only.
  Text,
};

// The text as one argument in double quotes, ready to append to a parameter text that the
// command processor may read too (a run of backslashes before the closing quote is
// doubled, so it stays what it is). Nothing when such a line cannot carry it: a double
// quote, a line end or another control character, or an empty name.
GuiString CommandLineArgument(const GuiString& text, ArgumentUse use);

// The same for the parameters of RunProg, which only the program's C runtime splits: a
// double quote inside is written as \" and control characters stand as they are, so every
// name is carried. Nothing only for an empty name.
GuiString ProgramArgument(const GuiString& text, ArgumentUse use);

// A program as the first word of a command processor line: in double quotes when it holds
// a blank, as it stands otherwise (the program is the user's own setting, run as named).
GuiString CommandWord(const GuiString& program);

// The same argument as one line of a list file that the program reads with "-@": escaped
// alike, without the quotes (a list line is taken as it stands, blanks, double quotes and
// tabs included). Nothing for an empty name and for one that holds a line end, in the
// text or in the host's bytes it stands for; ProgramArgument carries those.
GuiString ListFileEntry(const GuiString& text, ArgumentUse use);

// The message naming a refused text and why it was refused, for the box the caller shows
// (with the language text TXT_COMMAND_LINE_REFUSAL_CAPTION of qlnls_texts.h as its caption).
GuiString CommandLineRefusal(const GuiString& text);
