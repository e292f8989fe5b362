// Add requests: one line of text for each thing to add, "pattern <options  base". The
// file pattern is a file name, a path below the base directory, a directory name or a wildcard; the
// options are the Zip program's own (PKZIP switches, or Info-ZIP letters behind one "-");
// the base directory is where Zip runs. The add window makes the lines from its controls,
// the drop code from the dropped items, and the add thread takes them apart again.
#pragma once
#include <vector>

#include "gui/string.h"

// The option controls as they stand when a Select button is pressed.
struct AddOptionState {
  bool pkzip = false;
  bool freshen = false, update = false;
  bool storePaths = true;
  LONG level = 9;  // 1 to 9
  bool systemHidden = false, grow = false;
  bool recurse = false;  // Zip all subdirs too; counts for directory requests only
  bool afterDate = false;
  GuiString afterDateText;  // yy/mm/dd or yymmdd
};

// The after date for the Zip program from yy/mm/dd or yymmdd: mmddyy for PKZIP, mmddyyyy
// for Info-ZIP (its six-digit form is taken and ignored), with years 80 to 99 in the 1900s
// and the others in the 2000s. Texts of neither form are cut by the same positions.
GuiString AfterDateForZip(const GuiString& text, bool pkzip);
// Whether the after-date entry's text is a date of either form (the day checked against
// the month; 29 February in every year).
bool AfterDateTextIsRight(const GuiString& text);

// The options of a request: "<" and the PKZIP switches, or "<q" and the Info-ZIP letters,
// in their fixed order with the after date last. The Info-ZIP "S" (system and hidden files)
// never reaches this Zip, which has no such option: the add thread takes it as asking for
// hidden entries in its own wildcard expansion (Zip's recursion takes them anyway).
GuiString AddRequestOptions(const AddOptionState& state, bool directoryRequest);
// The line: the file pattern, " ", the options, two blanks, the base directory.
GuiString AddRequestLine(const GuiString& spec, const GuiString& options, const GuiString& base);

// The base directory and file pattern of a Select File(s) request for the file of the current
// directory (addDirectory, ending in "\"). With paths stored, parts 1 to n of the current
// directory make the base (n = 1 for the root with "store path of selected dir", else the
// tree line chosen + 1); false when n lies below the current directory.
struct AddRequestPlace {
  GuiString spec, base;
};
bool FileRequestPlace(const GuiString& fileName, const GuiString& addDirectory,
                      const std::vector<GuiString>& parts, LONG depth, bool storePaths,
                      bool storeSelectedDir, LONG selectedTreeLine, AddRequestPlace& place);

// A line of the directory tree taken apart: how many parts stand before it (its leading
// blanks) and its name. The place of the line tells its depth, not the count of its blanks,
// so that a name that starts or ends with a blank stays whole: the line at index i is the
// ancestor of depth i, each line from index depth on a subdirectory of the current one.
struct TreeLineParts {
  size_t depth = 0;
  GuiString name;
};
TreeLineParts TreeLineOf(const GuiString& treeLine, LONG index, size_t depth);

// The requests of Select Directory for a tree line (index: its place in the tree). Two for
// a directory below the root when both store boxes are on with All files (the directory
// itself, without the recurse piece for Info-ZIP, then its contents), else one.
struct DirectoryRequest {
  GuiString spec, base;
  bool withoutRecurse = false;
};
std::vector<DirectoryRequest> DirectoryRequests(const GuiString& treeLine, LONG index,
                                                const std::vector<GuiString>& parts,
                                                bool storePaths, bool storeSelectedDir,
                                                bool noFiles);

// A request line taken apart: the file pattern up to the first "<", the options up to the first
// two blanks after it, and the rest without its leading blanks as the base directory (which
// starts with its drive; a folder name there may end in a blank). false for a line
// shorter than 5 characters (the end of the requests) or without "<".
struct AddRequest {
  GuiString spec, options, base;
};
bool ParseAddRequest(const GuiString& line, AddRequest& request);

// The base directory as the run's directory: a final "\" goes except at a drive's root.
GuiString AddRunDirectory(const GuiString& base);
// The Info-ZIP options of a request ("-" and the option text) with the archive date ("o")
// and encryption ("e") letters put in front of an after-date piece.
GuiString InfoZipRunOptions(const GuiString& optionText, bool zipDateLatest, bool encrypt);
// A file pattern as Zip on this system reads it below the base directory: a pattern
// naming the base itself (a dropped file's full name) loses the base, a leading "\" goes,
// and "\" separates folders as "/".
GuiString AddSpecBelowBase(const GuiString& spec, const GuiString& base);
// A file or directory name as a file pattern: "*", "?" and "[" are written as the
// one-character classes "[*]", "[?]" and "[[]" so that the name stands for itself only, and
// a blank at either end (which the reading trims) becomes "[ ]". (A host name's "<", "*",
// "?" and control characters come in their drive form, which holds none of them.)
GuiString AddSpecOfName(const GuiString& name);
// Whether the file pattern holds a wildcard ("*" or "?" outside a class): such a request gets a
// run of its own, whose names the program finds on disk.
bool AddSpecIsWildcard(const GuiString& spec);
// The name a file pattern without wildcards stands for: the classes of AddSpecOfName undone.
GuiString AddSpecLiteral(const GuiString& spec);
// Whether a name matches a pattern of the file pattern's last part: "*" any run, "?" one
// character, "[c]" the character c; letter case counts, as on the host's file system.
bool WildcardMatches(const GuiString& pattern, const GuiString& name);
