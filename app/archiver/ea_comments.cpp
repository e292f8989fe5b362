// Reading the four comment attributes through DosQueryPathInfo, the comment text built
// from them, and bringing both comments of the archive up to date.
#include "archiver/ea_comments.h"

#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/ea_values.h"
#include "archiver/open_archive.h"
#include "gui/dir.h"

namespace {

using Bytes = EaBytes;

void SetError(APIRET* error, APIRET rc) {
  if (error) *error = rc;
}

// The items of a multi-valued value, every length checked against the value's size.
APIRET ParseMultiValue(const Bytes& value, USHORT type, std::vector<EaItem>& items) {
  // In an EAT_MVST value the type shared by its items takes the word at offset 6, so the items
  // start at 8; in an EAT_MVMT value they start at 6, each with its own type word.
  size_t at = 6;  // type, code page, count
  const auto count = EaWordAt(value, 4);
  if (!count) return ERROR_EA_LIST_INCONSISTENT;
  USHORT commonType = EAT_ASCII;
  if (type == EAT_MVST) {
    const auto common = EaWordAt(value, at);
    if (!common) return ERROR_EA_LIST_INCONSISTENT;
    commonType = *common;
    at += 2;
  }
  for (USHORT j = 0; j < *count; ++j) {
    EaItem item;
    item.type = commonType;
    if (type == EAT_MVMT) {
      const auto itemType = EaWordAt(value, at);
      if (!itemType) return ERROR_EA_LIST_INCONSISTENT;
      item.type = *itemType;
      at += 2;
    }
    const auto length = EaWordAt(value, at);
    // The length word takes two bytes before the data. With one EAT_MVMT item "abc", at is 8 here
    // and 8 + 2 + 3 = 13 is exactly the value's size, so it passes; a stored length of 4 would be
    // refused.
    if (!length || at + 2 + *length > value.size()) return ERROR_EA_LIST_INCONSISTENT;
    at += 2;
    item.data.assign(reinterpret_cast<const char*>(value.data() + at), *length);
    at += *length;
    items.push_back(std::move(item));
  }
  return NO_ERROR;
}

// A section of the comment text from the items of a multi-valued attribute: the marker, the
// non-empty items joined by the separator, trimmed; "" when no item has characters.
std::string JoinedSection(std::string_view marker, const std::vector<EaItem>& items,
                          std::string_view separator, bool separatorAfterEach) {
  std::string joined;
  bool any = false;
  for (const EaItem& item : items) {
    if (item.data.empty()) continue;
    // Items "a", "" and "b" with " | " give "a | b". With separatorAfterEach and " " they give "a
    // b ", whose last blank the trim below removes.
    if (any && !separatorAfterEach) joined += separator;
    joined += item.data;
    if (separatorAfterEach) joined += separator;
    any = true;
  }
  if (!any) return {};
  return std::string(TrimBlanks(std::string(marker) + joined));
}

// The result of the read is not looked at: a failed read leaves items empty, which gives the same
// "" as an attribute without text.
std::string MultiValueSection(std::string_view name, std::string_view marker,
                              std::string_view separator, bool separatorAfterEach) {
  std::vector<EaItem> items;
  GetMultiValueEA(CurrentArchive, name, EAT_MVMT, items);
  return JoinedSection(marker, items, separator, separatorAfterEach);
}

}  // namespace

// Answers 1 with an empty value when the query succeeds but returns no bytes, so a caller tells
// that from a failure by the result or by error, which may be null.
LONG GetAsciiEA(const GuiString& file, std::string_view name, std::string& value, APIRET* error) {
  value.clear();
  Bytes stored;
  APIRET rc = QueryEaValue(file, name, stored);
  if (rc == NO_ERROR && !stored.empty()) {
    const auto type = EaWordAt(stored, 0);
    const auto length = EaWordAt(stored, 2);
    if (!type || *type != EAT_ASCII) {
      rc = ERROR_EA_LIST_INCONSISTENT;
    } else if (!length || 4 + size_t(*length) > stored.size()) {
      // The text starts behind the type and length words, hence the 4.
      rc = ERROR_EA_LIST_INCONSISTENT;
    } else {
      value.assign(reinterpret_cast<const char*>(stored.data() + 4), *length);
    }
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

LONG GetMultiValueEA(const GuiString& file, std::string_view name, USHORT type,
                     std::vector<EaItem>& items, APIRET* error) {
  items.clear();
  Bytes stored;
  APIRET rc = QueryEaValue(file, name, stored);
  if (rc == NO_ERROR && !stored.empty()) {
    const auto storedType = EaWordAt(stored, 0);
    rc = storedType && *storedType == type && (type == EAT_MVMT || type == EAT_MVST)
             ? ParseMultiValue(stored, type, items)
             : ERROR_EA_LIST_INCONSISTENT;
    // Parsing may fail after some items were added; the caller gets all of them or none.
    if (rc != NO_ERROR) items.clear();
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

GuiString CommentsGetEAs() {
  TracedRoutine routine("CommentsGetEAs");
  LogCall();
  // This return leaves ArchiveEAText and EACommentsNeeded as they were.
  if (GuiLen(CurrentArchive) == 0) return GuiString("");
  ArchiveEAText = "";
  std::string text;

  std::string subject;
  GetAsciiEA(CurrentArchive, ".SUBJECT", subject);
  // Blanks only decide whether there is a subject; the subject itself goes in untrimmed.
  if (!TrimBlanks(subject).empty()) {
    text += kSubjectMarker;
    text += subject;
    text += "\r\n\r\n";
  }
  const std::string sections[] = {
      MultiValueSection(".KEYPHRASES", kKeyPhrasesMarker, " | ", false),
      MultiValueSection(".COMMENTS", kCommentsMarker, " ", true),
      MultiValueSection(".HISTORY", kHistoryMarker, " | ", false),
  };
  for (size_t i = 0; i < std::size(sections); ++i) {
    if (sections[i].empty()) continue;
    text += sections[i];
    text += i + 1 < std::size(sections) ? "\r\n\r\n" : "\r\n";
  }
  EACommentsNeeded = 0;
  // Only blanks are trimmed, so the line ends behind the last section stay.
  const std::string trimmed(TrimBlanks(text));
  ArchiveEAText = GuiString(trimmed);
  return ArchiveEAText;
}

LONG ExtractAndSetCommentsPresent() {
  TracedRoutine routine("ExtractAndSetCommentsPresent");
  LogCall();
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);
  HasComment = 0;
  LONG result = 0;
  // When EACommentsNeeded is 0, the ArchiveEAText of an earlier call is used again.
  if (EACommentsNeeded) ArchiveEAText = GuiTrim(CommentsGetEAs());
  if (GuiLen(ArchiveEAText) > 0) HasComment = 1;
  if (CommentsNeeded) {
    const LONG run = CreateCommentsFile(CommentsFile);
    if (UnZipRunFailed(run)) {
      ReportOpenError(run);
      // The failure does not end the routine: HasComment can still be 1 from the attributes,
      // together with a result of -1.
      result = -1;
    }
  }
  if (HasComment == 0 && GuiLen(ArchiveComment) > 0) HasComment = 1;
  return result;
}
