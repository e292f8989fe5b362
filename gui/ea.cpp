// Extended attributes read by name and decoded, and file dates.
#include "gui/ea.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

// Offsets of the packed list records (they are read and written byte by byte, since the
// buffers that hold them carry no alignment).
constexpr size_t kFeaNameLength = offsetof(FEA2, cbName);
constexpr size_t kFeaValueLength = offsetof(FEA2, cbValue);
constexpr size_t kFeaName = offsetof(FEA2, szName);
constexpr size_t kGeaNameLength = offsetof(GEA2, cbName);
constexpr size_t kGeaName = offsetof(GEA2, szName);
constexpr size_t kListHeader = sizeof(ULONG);  // cbList before the first record
constexpr size_t kEnumBufferSize = 265;        // one entry without its value
constexpr size_t kMaxNameLength = 255;

USHORT LittleWord(const BYTE* p) { return USHORT(p[0] | (p[1] << 8)); }

ULONG LittleLong(const BYTE* p) {
  return ULONG(p[0]) | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16) | (ULONG(p[3]) << 24);
}

void PutLong(BYTE* p, ULONG v) { std::memcpy(p, &v, sizeof v); }

USHORT HostWord(const BYTE* p) {
  USHORT v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

ULONG HostLong(const BYTE* p) {
  ULONG v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The stored spelling and value length of the file's attribute whose name matches.
bool FindAttribute(const char* fileName, std::string_view wanted, std::string& stored,
                   size_t& valueLength) {
  BYTE entry[kEnumBufferSize];
  for (ULONG index = 1; index != 0; ++index) {
    ULONG count = 1;
    const APIRET rc = DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(fileName), index,
                                       entry, sizeof entry, &count, ENUMEA_LEVEL_NO_VALUE);
    if (rc != NO_ERROR || count == 0) return false;
    const size_t nameLength = entry[kFeaNameLength];
    if (kFeaName + nameLength > sizeof entry) return false;
    const std::string_view name(reinterpret_cast<const char*>(entry + kFeaName), nameLength);
    if (EqualsIgnoreCase(name, wanted)) {
      stored = name;
      valueLength = HostWord(entry + kFeaValueLength);
      return true;
    }
  }
  return false;
}

// Reads one attribute through a one-name list; false when it is absent or unreadable.
bool QueryAttribute(const char* fileName, const std::string& name, size_t valueLength,
                    std::vector<BYTE>& value) {
  std::vector<BYTE> names(kListHeader + kGeaName + name.size() + 1, 0);
  PutLong(names.data(), ULONG(names.size()));
  names[kListHeader + kGeaNameLength] = BYTE(name.size());
  std::memcpy(names.data() + kListHeader + kGeaName, name.data(), name.size());

  // Room for the record and its alignment to four bytes.
  std::vector<BYTE> values(kListHeader + kFeaName + name.size() + 1 + valueLength + 4, 0);
  PutLong(values.data(), ULONG(values.size()));

  EAOP2 op{reinterpret_cast<PGEA2LIST>(names.data()), reinterpret_cast<PFEA2LIST>(values.data()),
           0};
  if (DosQueryPathInfo(fileName, FIL_QUERYEASFROMLIST, &op, sizeof op) != NO_ERROR) return false;

  const size_t listSize = std::min<size_t>(HostLong(values.data()), values.size());
  const BYTE* record = values.data() + kListHeader;
  if (listSize < kListHeader + kFeaName) return false;
  const size_t nameLength = record[kFeaNameLength];
  const size_t length = HostWord(record + kFeaValueLength);
  const size_t valueOffset = kListHeader + kFeaName + nameLength + 1;
  if (length == 0 || valueOffset + length > listSize) return false;
  value.assign(values.data() + valueOffset, values.data() + valueOffset + length);
  return true;
}

// Reads the words and items of a raw value, never past its end.
class ValueReader {
 public:
  ValueReader(const BYTE* data, size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}

  bool word(USHORT& w) {
    if (size_ - offset_ < 2) return false;
    w = LittleWord(data_ + offset_);
    offset_ += 2;
    return true;
  }

  bool peekWord(USHORT& w) const {
    if (size_ - offset_ < 2) return false;
    w = LittleWord(data_ + offset_);
    return true;
  }

  // A length word and that many bytes.
  bool item(const BYTE*& data, USHORT& length) {
    if (!peekWord(length) || size_ - offset_ - 2 < length) return false;
    data = data_ + offset_ + 2;
    offset_ += 2 + size_t(length);
    return true;
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t offset_ = 0;
};

size_t BinarySize(LONG kind) {
  switch (kind) {
    case GuiEAByte:
      return 1;
    case GuiEAWord:
      return 2;
    case GuiEALong:
      return 4;
    case GuiEALongPair:
      return 8;
    default:
      return 0;
  }
}

bool IsBinaryKind(LONG kind) { return BinarySize(kind) != 0; }

// The kind of the items that follow; -1 when the first item's length cannot be read.
LONG KindOf(USHORT elementType, USHORT count, const ValueReader& reader, LONG wanted) {
  if (elementType == EAT_ASCII) return GuiEAText;
  if (elementType != EAT_BINARY) return GuiEAOther;
  // An empty list of binary items has no length to tell its kind: any binary kind fits.
  if (count == 0) return IsBinaryKind(wanted) ? wanted : GuiEAOther;
  USHORT length = 0;
  if (!reader.peekWord(length)) return -1;
  for (LONG kind : {GuiEAByte, GuiEAWord, GuiEALong, GuiEALongPair}) {
    if (BinarySize(kind) == length) return kind;
  }
  return GuiEAOther;
}

struct Item {
  const BYTE* data;
  USHORT length;
};

GuiFileErrorCode StoreTexts(const std::vector<Item>& items, GuiString* out) {
  std::vector<GuiString> texts;
  texts.reserve(items.size());
  for (const Item& item : items) {
    texts.push_back(GuiStringFromBuffer(reinterpret_cast<const char*>(item.data), item.length));
    if (texts.back().isNothing()) return GuiFileNoMemory;
  }
  for (size_t i = 0; i < texts.size(); ++i) out[i] = std::move(texts[i]);
  return GuiFileOk;
}

void StoreBinary(const std::vector<Item>& items, LONG kind, void* values) {
  auto* out = static_cast<BYTE*>(values);
  for (size_t i = 0; i < items.size(); ++i) {
    const BYTE* p = items[i].data;
    switch (kind) {
      case GuiEAByte:
        out[i] = p[0];
        break;
      case GuiEAWord: {
        const USHORT w = LittleWord(p);
        std::memcpy(out + i * sizeof w, &w, sizeof w);
        break;
      }
      case GuiEALong:
      case GuiEALongPair: {
        const size_t halves = kind == GuiEALong ? 1 : 2;
        for (size_t h = 0; h < halves; ++h) {
          const ULONG l = LittleLong(p + h * 4);
          std::memcpy(out + (i * halves + h) * sizeof l, &l, sizeof l);
        }
        break;
      }
      default:
        break;
    }
  }
}

// Reads a decimal number after optional blanks, 0 when there are no digits; saturates.
USHORT LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  ULONG value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + ULONG(text[i] - '0');
    if (value > 0xFFFF) value = 0xFFFF;
  }
  return USHORT(value);
}

// "year,month,day" or "hours,minutes,seconds", split at its first two commas.
void ParseTriple(std::string_view text, USHORT* a, USHORT* b, USHORT* c) {
  std::string_view parts[3];
  for (int i = 0; i < 2; ++i) {
    const size_t comma = text.find(',');
    parts[i] = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  parts[2] = text;
  *a = LeadingNumber(parts[0]);
  *b = LeadingNumber(parts[1]);
  *c = LeadingNumber(parts[2]);
}

void FromDate(const FDATE& date, USHORT* year, USHORT* month, USHORT* day) {
  *year = date.year == 0 ? 0 : USHORT(date.year + 1980);
  *month = date.month;
  *day = date.day;
}

void FromTime(const FTIME& time, USHORT* hours, USHORT* minutes, USHORT* seconds) {
  *hours = time.hours;
  *minutes = time.minutes;
  *seconds = USHORT(time.twosecs * 2);
}

constexpr const char* kDateAttributes[] = {".jot%AccessDate", ".jot%AccessTime", ".jot%CreateDate",
                                           ".jot%CreateTime"};

}  // namespace

GuiFileErrorCode GuiReadEA(const GuiString& fileName, const GuiString& attributeName,
                           std::vector<BYTE>* value) {
  if (fileName.isNothing() || attributeName.isNothing() ||
      std::strlen(attributeName.text()) > kMaxNameLength)
    return GuiFileNoSuchEA;
  try {
    std::string stored;
    size_t valueLength = 0;
    if (!FindAttribute(fileName.text(), attributeName.text(), stored, valueLength))
      return GuiFileNoSuchEA;
    std::vector<BYTE> bytes;
    if (!QueryAttribute(fileName.text(), stored, valueLength, bytes)) return GuiFileNoSuchEA;
    *value = std::move(bytes);
  } catch (const std::bad_alloc&) {
    return GuiFileNoMemory;
  }
  return GuiFileOk;
}

GuiFileErrorCode GuiDecodeEABytes(const BYTE* value, size_t size, void* values, LONG kind, LONG n) {
  ValueReader reader(value, size);
  USHORT type = 0;
  if (!reader.word(type)) return GuiFileReadError;
  USHORT count = 1;
  USHORT elementType = type;
  if (type == EAT_MVST) {
    USHORT codePage = 0;
    if (!reader.word(codePage) || !reader.word(count) || !reader.word(elementType))
      return GuiFileReadError;
  }
  const LONG found = KindOf(elementType, count, reader, kind);
  if (found < 0) return GuiFileReadError;
  if (found != kind || found == GuiEAOther) return GuiFileWrongType;
  if (n <= 0) return GuiFileOk;
  if (count < n) return GuiFileFewerValues;
  if (values == nullptr) return GuiFileOtherError;

  try {
    std::vector<Item> items(size_t(n), Item{nullptr, 0});
    for (Item& item : items) {
      if (!reader.item(item.data, item.length)) return GuiFileReadError;
      if (IsBinaryKind(kind) && item.length != BinarySize(kind)) return GuiFileWrongType;
    }
    if (kind == GuiEAText) return StoreTexts(items, static_cast<GuiString*>(values));
    StoreBinary(items, kind, values);
  } catch (const std::bad_alloc&) {
    return GuiFileNoMemory;
  }
  return GuiFileOk;
}

GuiFileErrorCode GuiDecodeEAValue(const GuiString& fileName, const GuiString& attributeName,
                                  void* values, LONG kind, LONG n) {
  std::vector<BYTE> value;
  const GuiFileErrorCode code = GuiReadEA(fileName, attributeName, &value);
  if (code != GuiFileOk) return code;
  return GuiDecodeEABytes(value.data(), value.size(), values, kind, n);
}

GuiString GuiReadTextEA(const GuiString& fileName, const GuiString& attributeName) {
  GuiString text;
  if (GuiDecodeEAValue(fileName, attributeName, &text, GuiEAText, 1) != GuiFileOk)
    return GuiString();
  return text;
}

GuiFileErrorCode GuiFileDateTime(const GuiString& fileName, LONG kind, USHORT* a, USHORT* b,
                                 USHORT* c) {
  if (kind < GuiStampAccessDate || kind > GuiStampWriteTime) return GuiFileOk;
  if (kind <= GuiStampCreateTime) {
    const GuiString text = GuiReadTextEA(fileName, kDateAttributes[kind]);
    if (!text.isNothing()) {
      ParseTriple(text.text(), a, b, c);
      return GuiFileOk;
    }
  }
  FILESTATUS3 status{};
  const APIRET rc = DosQueryPathInfo(fileName.isNothing() ? "" : fileName.text(), FIL_STANDARD,
                                     &status, sizeof status);
  if (rc != NO_ERROR) return GuiFileErrorFromRc(rc);
  switch (kind) {
    case GuiStampAccessDate:
      FromDate(status.fdateLastAccess, a, b, c);
      break;
    case GuiStampAccessTime:
      FromTime(status.ftimeLastAccess, a, b, c);
      break;
    case GuiStampCreateDate:
      FromDate(status.fdateCreation, a, b, c);
      break;
    case GuiStampCreateTime:
      FromTime(status.ftimeCreation, a, b, c);
      break;
    case GuiStampWriteDate:
      FromDate(status.fdateLastWrite, a, b, c);
      break;
    default:
      FromTime(status.ftimeLastWrite, a, b, c);
      break;
  }
  return GuiFileOk;
}

GuiFileErrorCode GuiFileDate(const GuiString& fileName, USHORT* year, USHORT* month, USHORT* day) {
  return GuiFileDateTime(fileName, GuiStampWriteDate, year, month, day);
}

GuiFileErrorCode GuiFileTime(const GuiString& fileName, USHORT* hours, USHORT* minutes,
                             USHORT* seconds) {
  return GuiFileDateTime(fileName, GuiStampWriteTime, hours, minutes, seconds);
}
