// The extended-attribute comments of an archive file: the four attributes ".SUBJECT"
// (EAT_ASCII), ".KEYPHRASES", ".COMMENTS" and ".HISTORY" (EAT_MVMT of EAT_ASCII items), and
// the one text form in which the program shows them: up to four sections opened by
// "Subject:  ", "Key Phrases:  ", "Comments:  " and "History:  ".
//
// Values are read whole: no item, item count or text length is cut. The writing side is
// update/ea_comments_write.h.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "gui/string.h"
#include "os2.h"

// One item of a multi-valued attribute: its type and its bytes.
struct EaItem {
  USHORT type = EAT_ASCII;
  std::string data;
};

// Reads a single-valued EAT_ASCII attribute: 1 read (an absent attribute reads as ""), 0
// failed (the file cannot be queried, or the value is of another type or malformed; value
// is "" then). error, when given, receives the layer's code or ERROR_EA_LIST_INCONSISTENT for a
// malformed value.
LONG GetAsciiEA(const GuiString& file, std::string_view name, std::string& value,
                APIRET* error = nullptr);
// Reads every item of a multi-valued attribute of the type asked for (EAT_MVMT or
// EAT_MVST): 1 read (an absent attribute gives no items), 0 failed (items empty then).
LONG GetMultiValueEA(const GuiString& file, std::string_view name, USHORT type,
                     std::vector<EaItem>& items, APIRET* error = nullptr);

// The comment text of CurrentArchive ("" when it is Nothing or ""), also left in
// ArchiveEAText; clears EACommentsNeeded.
GuiString CommentsGetEAs();

// Brings ArchiveEAText, ArchiveComment and HasComment up to date for CurrentArchive: the
// attributes while EACommentsNeeded is set, the archive comment (CreateCommentsFile) while
// CommentsNeeded is set. 0, or -1 when the comment run failed (it has been reported).
LONG ExtractAndSetCommentsPresent();
