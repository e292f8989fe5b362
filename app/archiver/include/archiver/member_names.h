// Member names as the main list shows them and as the archive stores them. A main-list line
// holds the name exactly as UnZip listed it, from column kMainListNameColumn to its end,
// blanks at either end included; UnZip lists a control character as "^" and the character
// 64 places on ("^J" for a line feed), so such a name is only the display form of the
// stored one.
#pragma once
#include <map>
#include <set>
#include <string>

#include "gui/string.h"

// The member name of a main-list line, untrimmed; "" for a line without one.
GuiString ListedMemberName(const GuiString& line);

// The stored names behind the names UnZip lists, for the runs that name members: a listed
// name with "^" that no member holds as it stands is the display form of a member's name,
// and that stored name is what the run must carry. The archive's directory is read at the
// first such name.
class StoredNames {
 public:
  explicit StoredNames(const GuiString& archive) : archive_(archive) {}
  // The stored name of a listed one; the listed name itself when it is stored so, or when
  // no member shows so.
  GuiString Of(const GuiString& listed);

 private:
  void Read();

  GuiString archive_;
  bool read_ = false;
  std::set<std::string> literal_;             // stored names holding "^"
  std::map<std::string, std::string> shown_;  // display form to stored name
};

// The name of a member's copy in the work directory: the part after its last "/", "\" or
// ":", with each character that no file name holds ("<", ">", "|", a double quote, "*",
// "?", a control character) as "_"; "__" for a part that would name no file of its own
// ("", "." or "..").
GuiString ViewFileName(const GuiString& member);
