// Writing the four comment attributes through DosSetPathInfo, and the write-back after a
// change to the archive.
#include "update/ea_comments_write.h"

#include <algorithm>
#include <cstring>

#include "app/globals.h"
#include "app/window_placement.h"
#include "app/trace_log.h"
#include "gui/message_box.h"
#include "qlnls_texts.h"

namespace {

// CommentsPutEAs knows the program's own history entries by this beginning. QuillarnHistoryEntry
// must keep to it, or old entries would pile up with each change.
constexpr std::string_view kQuillarnChange = "Quillarn Change";
constexpr std::string_view kLineEnd = "\r\n";

void SetError(APIRET* error, APIRET rc) {
  if (error) *error = rc;
}

// Lets a series of steps go on after a failure and still report the first one, not the last.
void KeepFirstError(APIRET& first, APIRET rc) {
  if (first == NO_ERROR) first = rc;
}

std::string ToStd(const GuiString& text) {
  // The length is passed along, so a zero byte inside the text does not cut it short.
  return text.isNothing() ? std::string() : std::string(text.text(), size_t(GuiLen(text)));
}

// The multi-valued layout as other programs expect it: after the items, zero bytes up to
// 11 + 5 x count (EAT_MVMT) or 11 + 3 x count (EAT_MVST) plus the item lengths.
EaBytes BuildMultiValue(USHORT type, const std::vector<EaItem>& items) {
  // One EAT_MVMT item "abc" gives 11 + 5 + 3 = 19 bytes: 6 of header, 4 of type and length, 3 of
  // text, and 6 zeros left at the end. PutMultiValueEA must have checked the sizes and that there
  // is an item, since counts and lengths are cut to 16 bits here.
  const size_t perItem = type == EAT_MVMT ? 5 : 3;
  size_t length = 11 + perItem * items.size();
  for (const EaItem& item : items) length += item.data.size();
  EaBytes value(length, 0);
  PutEaWord(value, 0, type);
  PutEaWord(value, 2, 0);
  PutEaWord(value, 4, USHORT(items.size()));
  size_t at = 6;
  if (type == EAT_MVST) {
    // This layout has a single type for all items; it is taken from the first, and the types of
    // the others are not written.
    PutEaWord(value, at, items.front().type);
    at += 2;
  }
  for (const EaItem& item : items) {
    if (type == EAT_MVMT) {
      PutEaWord(value, at, item.type);
      at += 2;
    }
    PutEaWord(value, at, USHORT(item.data.size()));
    at += 2;
    std::memcpy(value.data() + at, item.data.data(), item.data.size());
    at += item.data.size();
  }
  return value;
}

// The section of the text from behind the marker to the first end marker (in the order
// given) found behind it; the text keeps what follows the section, trimmed. The section is
// trimmed and loses every CR LF at its end.
std::string TakeSection(std::string& text, std::string_view marker,
                        std::initializer_list<std::string_view> endMarkers) {
  const size_t found = text.find(marker);
  // Without the marker the text stays untouched, so the next section can still be looked for.
  if (found == std::string::npos) return {};
  const size_t start = found + marker.size();
  size_t end = text.size();
  // The order of the list decides, not the nearest position: a later end marker is tried only when
  // those before it are absent.
  for (std::string_view endMarker : endMarkers) {
    if (const size_t at = text.find(endMarker, start); at != std::string::npos) {
      end = at;
      break;
    }
  }
  std::string section(TrimBlanks(std::string_view(text).substr(start, end - start)));
  // Whatever stood before the marker is dropped together with the section, so the sections must be
  // taken in the order in which they stand in the text.
  text = std::string(TrimBlanks(std::string_view(text).substr(end)));
  while (section.size() >= 2 && section.compare(section.size() - 2, 2, kLineEnd) == 0)
    section.resize(section.size() - 2);
  return section;
}

// The pieces of a joined section: cut at every " |"; the blank behind the bar belongs to the
// separator. A final " |" adds no piece.
std::vector<std::string> SplitJoined(std::string_view value) {
  std::vector<std::string> pieces;
  // "one | two |" gives "one" and "two". A bar right at the start, as in " | a", gives an empty
  // first piece, which the callers drop.
  while (true) {
    const size_t cut = value.find(" |");
    if (cut == std::string_view::npos) break;
    pieces.emplace_back(value.substr(0, cut));
    size_t next = cut + 2;
    if (next < value.size() && value[next] == ' ') ++next;
    value.remove_prefix(next);
  }
  if (!value.empty()) pieces.emplace_back(value);
  return pieces;
}

std::vector<EaItem> AsciiItems(const std::vector<std::string>& texts) {
  std::vector<EaItem> items;
  for (const std::string& text : texts) items.push_back({EAT_ASCII, text});
  return items;
}

}  // namespace

LONG PutAsciiEA(const GuiString& file, std::string_view name, std::string_view text,
                APIRET* error) {
  // Stands for a text that is too long, which is reported without any attempt to write it.
  APIRET rc = ERROR_EAS_DIDNT_FIT;
  if (text.size() + 5 <= kMaxEaValueLength) {
    // Two bytes of type, two of length, the text and a closing zero: "abc" takes 8 bytes.
    EaBytes value(text.size() + 5, 0);
    PutEaWord(value, 0, EAT_ASCII);
    PutEaWord(value, 2, USHORT(text.size()));
    std::memcpy(value.data() + 4, text.data(), text.size());
    rc = SetEaValue(file, name, value);
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

LONG PutMultiValueEA(const GuiString& file, std::string_view name, USHORT type,
                     const std::vector<EaItem>& items, APIRET* error) {
  APIRET rc = NO_ERROR;
  if (type != EAT_MVMT && type != EAT_MVST) {
    // An empty list counts as success and writes nothing, so an attribute already on the file
    // stays.
    rc = ERROR_INVALID_PARAMETER;
  } else if (!items.empty()) {
    // Must be the same sum as in BuildMultiValue. Checking it, the item count and each item here
    // keeps the 16-bit fields there from overflowing.
    size_t length = 11 + (type == EAT_MVMT ? 5 : 3) * items.size();
    bool itemTooLong = false;
    for (const EaItem& item : items) {
      length += item.data.size();
      itemTooLong = itemTooLong || item.data.size() > kMaxEaValueLength;
    }
    rc = itemTooLong || items.size() > kMaxEaValueLength || length > kMaxEaValueLength
             ? ERROR_EAS_DIDNT_FIT
             : SetEaValue(file, name, BuildMultiValue(type, items));
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

GuiString QuillarnHistoryEntry() {
  DATETIME now{};
  DosGetDateTime(&now);
  return GuiString("Quillarn Change ") + GuiStr(LONG(now.year)) + "/" + GuiStr(LONG(now.month)) +
         "/" + GuiStr(LONG(now.day));
}

APIRET CommentsPutEAs(GuiString text) {
  TracedRoutine routine("CommentsPutEAs");
  LogCall(text);
  APIRET first = NO_ERROR;
  // Set before the archive is looked at, so the text in memory is the new one even with no archive
  // open or when a write fails below.
  ArchiveEAText = text;
  if (GuiLen(CurrentArchive) == 0) return first;
  const GuiString& file = CurrentArchive;

  // Each call cuts its section off the front of the rest. The end markers name all later sections,
  // so one that is missing does not let the section before it run on into the next.
  std::string rest = ToStd(text);
  const std::string subject =
      TakeSection(rest, kSubjectMarker, {kKeyPhrasesMarker, kCommentsMarker, kHistoryMarker});
  const std::string keyPhrases =
      TakeSection(rest, kKeyPhrasesMarker, {kCommentsMarker, kHistoryMarker});
  const std::string comments = TakeSection(rest, kCommentsMarker, {kHistoryMarker});
  const std::string history = TakeSection(rest, kHistoryMarker, {});
  APIRET rc = NO_ERROR;

  // An empty section leaves the stored attribute alone; clearing the text does not remove it from
  // the file. The same holds for key phrases and comments.
  if (!subject.empty() && !PutAsciiEA(file, ".SUBJECT", subject, &rc)) KeepFirstError(first, rc);

  if (!TrimBlanks(keyPhrases).empty()) {
    std::vector<std::string> phrases;
    for (std::string& piece : SplitJoined(keyPhrases))
      if (!piece.empty()) phrases.push_back(std::move(piece));
    if (!PutMultiValueEA(file, ".KEYPHRASES", EAT_MVMT, AsciiItems(phrases), &rc))
      KeepFirstError(first, rc);
  }

  // Unlike the key phrases, the comment is stored as one item, bars included.
  if (!TrimBlanks(comments).empty() &&
      !PutMultiValueEA(file, ".COMMENTS", EAT_MVMT, AsciiItems({comments}), &rc))
    KeepFirstError(first, rc);

  // A stored history that cannot be read (another program's form, or a file that cannot be
  // queried) is never replaced by one that would lose its entries.
  std::vector<EaItem> storedHistory;
  // The stored entries are read only to see whether they can be; the new history is built from the
  // text.
  if (!GetMultiValueEA(file, ".HISTORY", EAT_MVMT, storedHistory, &rc)) {
    KeepFirstError(first, rc);
    return first;
  }
  std::vector<std::string> entries;
  for (const std::string& piece : SplitJoined(TrimBlanks(history))) {
    std::string entry(TrimBlanks(piece));
    // Earlier entries of this program are dropped and today's is added at the end, so "Made by
    // hand | Quillarn Change 2001/5/4" keeps its first entry and has just one change entry, with
    // the new date.
    if (!entry.empty() && !entry.starts_with(kQuillarnChange)) entries.push_back(std::move(entry));
  }
  entries.push_back(ToStd(QuillarnHistoryEntry()));
  if (!PutMultiValueEA(file, ".HISTORY", EAT_MVMT, AsciiItems(entries), &rc))
    KeepFirstError(first, rc);
  return first;
}

StoredEAs KeepStoredEAs(const GuiString& file) {
  StoredEAs kept;
  kept.file = file;
  std::vector<std::string> names;
  kept.read = ListEaNames(file, names);
  for (const std::string& name : names) {
    EaBytes value;
    // A value that cannot be read is left out and its error noted, while the remaining ones are
    // still kept.
    if (APIRET rc = QueryEaValue(file, name, value); rc != NO_ERROR) {
      KeepFirstError(kept.read, rc);
      continue;
    }
    if (!value.empty()) kept.values.emplace_back(name, std::move(value));
  }
  return kept;
}

APIRET CommentsPutEAsAfterChange(const GuiString& text, const StoredEAs& before) {
  TracedRoutine routine("CommentsPutEAsAfterChange");
  LogCall(text);
  APIRET first = NO_ERROR;
  if (GuiLen(CurrentArchive) == 0) return first;
  // Values kept from one archive must not be written to another; the names are compared without
  // regard to case.
  if (GuiUCase(before.file) == GuiUCase(CurrentArchive)) {
    std::vector<std::string> now;
    KeepFirstError(first, ListEaNames(CurrentArchive, now));
    for (const auto& [name, value] : before.values) {
      // What the file has now wins: only attributes that were lost are put back.
      if (std::find(now.begin(), now.end(), name) != now.end()) continue;
      KeepFirstError(first, SetEaValue(CurrentArchive, name, value));
    }
  }
  // Comes after the putting back, so the current text replaces the old comment values, and the
  // check of the stored history sees the one put back.
  KeepFirstError(first, CommentsPutEAs(text));
  return first;
}

void ReportCommentEAsNotKept(const GuiWindowRef& owner, APIRET rc) {
  if (rc == NO_ERROR) return;
  GuiString caption = WLS(TXT_EA_NOT_KEPT_TITLE);
  GuiMsgBox(owner, GuiMsgBoxStyle(5, MB_OK | MB_INFORMATION | MB_MOVEABLE), caption,
            CurrentArchive + CrLf + WLS(TXT_EA_NOT_KEPT));
}
