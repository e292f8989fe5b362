// Reading and writing the four comment attributes through DosQueryPathInfo and
// DosSetPathInfo, and the comment text built from them.
#include "archiver/ea_comments.h"

#include <cstring>
#include <optional>

#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/open_archive.h"
#include "gui/dir.h"

namespace {

constexpr std::string_view SubjectMarker = "Subject:  ";
constexpr std::string_view KeyPhrasesMarker = "Key Phrases:  ";
constexpr std::string_view CommentsMarker = "Comments:  ";
constexpr std::string_view HistoryMarker = "History:  ";
constexpr std::string_view QuillarnChange = "Quillarn Change";
constexpr std::string_view LineEnd = "\r\n";
constexpr size_t MaxValueLength = 0xFFFF;

// A raw OS/2 value being assembled or taken apart: 16-bit little-endian words and bytes.
using Bytes = std::vector<unsigned char>;

void PutWord(Bytes& out, size_t at, USHORT word) {
  out[at] = static_cast<unsigned char>(word & 0xFF);
  out[at + 1] = static_cast<unsigned char>(word >> 8);
}
void PutLong(Bytes& out, size_t at, ULONG value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
std::optional<USHORT> WordAt(const Bytes& in, size_t at) {
  if (at + 2 > in.size()) return std::nullopt;
  return static_cast<USHORT>(in[at] | (in[at + 1] << 8));
}
ULONG LongAt(const unsigned char* p) {
  ULONG value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

void SetError(APIRET* error, APIRET rc) {
  if (error) *error = rc;
}

std::string ToStd(const GuiString& text) {
  return text.isNothing() ? std::string() : std::string(text.text(), size_t(GuiLen(text)));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The stored value of one attribute (empty when absent), by a level-2 size query and a
// level-3 query of a one-name GEA2LIST into an FEA2LIST behind the EAOP2.
APIRET QueryEaValue(const GuiString& file, std::string_view name, Bytes& value) {
  value.clear();
  if (file.isNothing() || name.empty() || name.size() > 255) return ERROR_INVALID_PARAMETER;
  FILESTATUS4 status{};
  if (APIRET rc = DosQueryPathInfo(file.text(), FIL_QUERYEASIZE, &status, sizeof status)) return rc;

  Bytes gea(name.size() + 10, 0);
  PutLong(gea, 0, ULONG(gea.size()));
  gea[8] = static_cast<unsigned char>(name.size());
  std::memcpy(gea.data() + 9, name.data(), name.size());

  // Room for the file's whole list, and at least for this one entry (an absent attribute
  // still comes back as an entry with its name).
  const size_t listRoom = std::max<size_t>(status.cbList, 4 + 8 + name.size() + 1) + 4;
  Bytes block(sizeof(EAOP2) + listRoom, 0);
  unsigned char* list = block.data() + sizeof(EAOP2);
  Bytes listLength(4);
  PutLong(listLength, 0, ULONG(listRoom));
  std::memcpy(list, listLength.data(), 4);
  EAOP2 op{reinterpret_cast<PGEA2LIST>(gea.data()), reinterpret_cast<PFEA2LIST>(list), 0};
  std::memcpy(block.data(), &op, sizeof op);
  if (APIRET rc =
          DosQueryPathInfo(file.text(), FIL_QUERYEASFROMLIST, block.data(), ULONG(block.size())))
    return rc;

  // One FEA2 at offset 4: next offset, flags, name length, value length, name, NUL, value.
  const size_t returned = std::min<size_t>(LongAt(list), listRoom);
  if (returned < 4 + 8) return ERROR_EA_LIST_INCONSISTENT;
  const unsigned char* fea = list + 4;
  const size_t nameLength = fea[5];
  const size_t valueLength = size_t(fea[6]) | (size_t(fea[7]) << 8);
  const size_t valueStart = 4 + 8 + nameLength + 1;
  if (valueStart + valueLength > returned) return ERROR_EA_LIST_INCONSISTENT;
  value.assign(list + valueStart, list + valueStart + valueLength);
  return NO_ERROR;
}

// Writes one attribute by an FEA2LIST of one entry through DosSetPathInfo.
APIRET SetEaValue(const GuiString& file, std::string_view name, const Bytes& value) {
  if (file.isNothing() || name.empty() || name.size() > 255) return ERROR_INVALID_PARAMETER;
  if (value.size() > MaxValueLength) return ERROR_EAS_DIDNT_FIT;
  Bytes list(13 + name.size() + value.size(), 0);
  PutLong(list, 0, ULONG(list.size()));
  list[9] = static_cast<unsigned char>(name.size());
  PutWord(list, 10, USHORT(value.size()));
  std::memcpy(list.data() + 12, name.data(), name.size());
  if (!value.empty()) std::memcpy(list.data() + 13 + name.size(), value.data(), value.size());
  EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
  return DosSetPathInfo(file.text(), FIL_QUERYEASIZE, &op, sizeof op, DSPI_WRTTHRU);
}

// The items of a multi-valued value, every length checked against the value's size.
APIRET ParseMultiValue(const Bytes& value, USHORT type, std::vector<EaItem>& items) {
  size_t at = 6;  // type, code page, count
  const auto count = WordAt(value, 4);
  if (!count) return ERROR_EA_LIST_INCONSISTENT;
  USHORT commonType = EAT_ASCII;
  if (type == EAT_MVST) {
    const auto common = WordAt(value, at);
    if (!common) return ERROR_EA_LIST_INCONSISTENT;
    commonType = *common;
    at += 2;
  }
  for (USHORT j = 0; j < *count; ++j) {
    EaItem item;
    item.type = commonType;
    if (type == EAT_MVMT) {
      const auto itemType = WordAt(value, at);
      if (!itemType) return ERROR_EA_LIST_INCONSISTENT;
      item.type = *itemType;
      at += 2;
    }
    const auto length = WordAt(value, at);
    if (!length || at + 2 + *length > value.size()) return ERROR_EA_LIST_INCONSISTENT;
    at += 2;
    item.data.assign(reinterpret_cast<const char*>(value.data() + at), *length);
    at += *length;
    items.push_back(std::move(item));
  }
  return NO_ERROR;
}

// The multi-valued layout as other programs expect it: after the items, zero bytes up to
// 11 + 5 x count (EAT_MVMT) or 11 + 3 x count (EAT_MVST) plus the item lengths.
Bytes BuildMultiValue(USHORT type, const std::vector<EaItem>& items) {
  const size_t perItem = type == EAT_MVMT ? 5 : 3;
  size_t length = 11 + perItem * items.size();
  for (const EaItem& item : items) length += item.data.size();
  Bytes value(length, 0);
  PutWord(value, 0, type);
  PutWord(value, 2, 0);
  PutWord(value, 4, USHORT(items.size()));
  size_t at = 6;
  if (type == EAT_MVST) {
    PutWord(value, at, items.front().type);
    at += 2;
  }
  for (const EaItem& item : items) {
    if (type == EAT_MVMT) {
      PutWord(value, at, item.type);
      at += 2;
    }
    PutWord(value, at, USHORT(item.data.size()));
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
  if (found == std::string::npos) return {};
  const size_t start = found + marker.size();
  size_t end = text.size();
  for (std::string_view endMarker : endMarkers) {
    if (const size_t at = text.find(endMarker, start); at != std::string::npos) {
      end = at;
      break;
    }
  }
  std::string section(TrimBlanks(std::string_view(text).substr(start, end - start)));
  text = std::string(TrimBlanks(std::string_view(text).substr(end)));
  while (section.size() >= 2 && section.compare(section.size() - 2, 2, LineEnd) == 0)
    section.resize(section.size() - 2);
  return section;
}

// The pieces of a joined section: cut at every " |"; the blank behind the bar belongs to the
// separator. A final " |" adds no piece.
std::vector<std::string> SplitJoined(std::string_view value) {
  std::vector<std::string> pieces;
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

// A section of the comment text from the items of a multi-valued attribute: the marker, the
// non-empty items joined by the separator, trimmed; "" when no item has characters.
std::string JoinedSection(std::string_view marker, const std::vector<EaItem>& items,
                          std::string_view separator, bool separatorAfterEach) {
  std::string joined;
  bool any = false;
  for (const EaItem& item : items) {
    if (item.data.empty()) continue;
    if (any && !separatorAfterEach) joined += separator;
    joined += item.data;
    if (separatorAfterEach) joined += separator;
    any = true;
  }
  if (!any) return {};
  return std::string(TrimBlanks(std::string(marker) + joined));
}

std::string MultiValueSection(std::string_view name, std::string_view marker,
                              std::string_view separator, bool separatorAfterEach) {
  std::vector<EaItem> items;
  GetMultiValueEA(CurrentArchive, name, EAT_MVMT, items);
  return JoinedSection(marker, items, separator, separatorAfterEach);
}

void KeepFirstError(APIRET& first, APIRET rc) {
  if (first == NO_ERROR) first = rc;
}

}  // namespace

LONG GetAsciiEA(const GuiString& file, std::string_view name, std::string& value, APIRET* error) {
  value.clear();
  Bytes stored;
  APIRET rc = QueryEaValue(file, name, stored);
  if (rc == NO_ERROR && !stored.empty()) {
    const auto type = WordAt(stored, 0);
    const auto length = WordAt(stored, 2);
    if (!type || *type != EAT_ASCII) {
      rc = ERROR_EA_LIST_INCONSISTENT;
    } else if (!length || 4 + size_t(*length) > stored.size()) {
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
    const auto storedType = WordAt(stored, 0);
    rc = storedType && *storedType == type && (type == EAT_MVMT || type == EAT_MVST)
             ? ParseMultiValue(stored, type, items)
             : ERROR_EA_LIST_INCONSISTENT;
    if (rc != NO_ERROR) items.clear();
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

LONG PutAsciiEA(const GuiString& file, std::string_view name, std::string_view text,
                APIRET* error) {
  APIRET rc = ERROR_EAS_DIDNT_FIT;
  if (text.size() + 5 <= MaxValueLength) {
    Bytes value(text.size() + 5, 0);
    PutWord(value, 0, EAT_ASCII);
    PutWord(value, 2, USHORT(text.size()));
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
    rc = ERROR_INVALID_PARAMETER;
  } else if (!items.empty()) {
    size_t length = 11 + (type == EAT_MVMT ? 5 : 3) * items.size();
    bool itemTooLong = false;
    for (const EaItem& item : items) {
      length += item.data.size();
      itemTooLong = itemTooLong || item.data.size() > MaxValueLength;
    }
    rc = itemTooLong || items.size() > MaxValueLength || length > MaxValueLength
             ? ERROR_EAS_DIDNT_FIT
             : SetEaValue(file, name, BuildMultiValue(type, items));
  }
  SetError(error, rc);
  return rc == NO_ERROR ? 1 : 0;
}

GuiString CommentsGetEAs() {
  TracedRoutine routine("CommentsGetEAs");
  LogCall();
  if (GuiLen(CurrentArchive) == 0) return GuiString("");
  ArchiveEAText = "";
  std::string text;

  std::string subject;
  GetAsciiEA(CurrentArchive, ".SUBJECT", subject);
  if (!TrimBlanks(subject).empty()) {
    text += SubjectMarker;
    text += subject;
    text += "\r\n\r\n";
  }
  const std::string sections[] = {
      MultiValueSection(".KEYPHRASES", KeyPhrasesMarker, " | ", false),
      MultiValueSection(".COMMENTS", CommentsMarker, " ", true),
      MultiValueSection(".HISTORY", HistoryMarker, " | ", false),
  };
  for (size_t i = 0; i < std::size(sections); ++i) {
    if (sections[i].empty()) continue;
    text += sections[i];
    text += i + 1 < std::size(sections) ? "\r\n\r\n" : "\r\n";
  }
  EACommentsNeeded = 0;
  const std::string trimmed(TrimBlanks(text));
  ArchiveEAText = GuiStringFromBuffer(trimmed.data(), LONG(trimmed.size()));
  return ArchiveEAText;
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
  ArchiveEAText = text;
  if (GuiLen(CurrentArchive) == 0) return first;
  const GuiString& file = CurrentArchive;

  std::string rest = ToStd(text);
  const std::string subject =
      TakeSection(rest, SubjectMarker, {KeyPhrasesMarker, CommentsMarker, HistoryMarker});
  const std::string keyPhrases =
      TakeSection(rest, KeyPhrasesMarker, {CommentsMarker, HistoryMarker});
  const std::string comments = TakeSection(rest, CommentsMarker, {HistoryMarker});
  const std::string history = TakeSection(rest, HistoryMarker, {});
  APIRET rc = NO_ERROR;

  if (!subject.empty() && !PutAsciiEA(file, ".SUBJECT", subject, &rc)) KeepFirstError(first, rc);

  if (!TrimBlanks(keyPhrases).empty()) {
    std::vector<std::string> phrases;
    for (std::string& piece : SplitJoined(keyPhrases))
      if (!piece.empty()) phrases.push_back(std::move(piece));
    if (!PutMultiValueEA(file, ".KEYPHRASES", EAT_MVMT, AsciiItems(phrases), &rc))
      KeepFirstError(first, rc);
  }

  if (!TrimBlanks(comments).empty() &&
      !PutMultiValueEA(file, ".COMMENTS", EAT_MVMT, AsciiItems({comments}), &rc))
    KeepFirstError(first, rc);

  // A stored history that cannot be read (another program's form, or a file that cannot be
  // queried) is never replaced by one that would lose its entries.
  std::vector<EaItem> storedHistory;
  if (!GetMultiValueEA(file, ".HISTORY", EAT_MVMT, storedHistory, &rc)) {
    KeepFirstError(first, rc);
    return first;
  }
  std::vector<std::string> entries;
  for (const std::string& piece : SplitJoined(TrimBlanks(history))) {
    std::string entry(TrimBlanks(piece));
    if (!entry.empty() && !entry.starts_with(QuillarnChange)) entries.push_back(std::move(entry));
  }
  entries.push_back(ToStd(QuillarnHistoryEntry()));
  if (!PutMultiValueEA(file, ".HISTORY", EAT_MVMT, AsciiItems(entries), &rc))
    KeepFirstError(first, rc);
  return first;
}

LONG ExtractAndSetCommentsPresent() {
  TracedRoutine routine("ExtractAndSetCommentsPresent");
  LogCall();
  ErrorProgram = CommittedSettings.UnZipProgram;
  GuiKill(ErrorFile);
  HasComment = 0;
  LONG result = 0;
  if (EACommentsNeeded) ArchiveEAText = GuiTrim(CommentsGetEAs());
  if (GuiLen(ArchiveEAText) > 0) HasComment = 1;
  if (CommentsNeeded) {
    const LONG run = CreateCommentsFile(CommentsFile);
    if (UnZipRunFailed(run)) {
      ReportOpenError(run);
      result = -1;
    }
  }
  if (HasComment == 0 && GuiLen(ArchiveComment) > 0) HasComment = 1;
  return result;
}
