// Writing the extended-attribute comments of an archive file: single- and multi-valued
// values, the comment text taken apart into the four attributes with the history entry of
// today, and keeping every attribute of the archive across a Zip run that rewrites it.
//
// Values are written whole: a value that cannot be stored (beyond a 16-bit value length,
// or more than the file system takes) is refused and the stored attribute stays as it was.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archiver/ea_comments.h"
#include "archiver/ea_values.h"
#include "gui/frame.h"

// Writes the text as an EAT_ASCII value (type, length, characters, one zero byte): 1 written,
// 0 failed.
LONG PutAsciiEA(const GuiString& file, std::string_view name, std::string_view text,
                APIRET* error = nullptr);
// Writes the items as an EAT_MVMT or EAT_MVST value: 1 written (no items writes nothing), 0
// failed or another type.
LONG PutMultiValueEA(const GuiString& file, std::string_view name, USHORT type,
                     const std::vector<EaItem>& items, APIRET* error = nullptr);

// Takes a comment text apart at the four markers and writes the attributes of
// CurrentArchive: a non-empty subject, key phrases and comments, and always the history
// with one "Quillarn Change Y/M/D" entry of today in place of older ones. ArchiveEAText
// becomes the text. Answers NO_ERROR, or the code of the first write that failed (the others
// are still tried); a stored ".HISTORY" that cannot be read as EAT_MVMT is left alone and
// answers the read's code.
APIRET CommentsPutEAs(GuiString text);

// The history entry written today: "Quillarn Change " + year "/" month "/" day.
GuiString QuillarnHistoryEntry();

// Every attribute of a file as stored, byte for byte, taken before a run that rewrites the
// file (Zip writes a new archive file, which has none of the old one's attributes).
struct StoredEAs {
  GuiString file;
  APIRET read = NO_ERROR;  // the enumeration's code: the attributes could not all be read
  std::vector<std::pair<std::string, EaBytes>> values;
};
StoredEAs KeepStoredEAs(const GuiString& file);

// The write-back after an add or a delete changed CurrentArchive: every kept attribute that
// the file no longer holds is put back as it was stored, then CommentsPutEAs(text) adds the
// history entry. A value stored in a form the comment text cannot carry (malformed, of
// another type) thus stays exactly as it was. Answers NO_ERROR or the first failure.
APIRET CommentsPutEAsAfterChange(const GuiString& text, const StoredEAs& before);

// One information box, owned by the frame, telling that the archive file's comments could
// not all be written back (the file system takes no extended attributes, or they did not fit).
// Nothing for NO_ERROR.
void ReportCommentEAsNotKept(const GuiWindowRef& owner, APIRET rc);
