// Extended attributes and file dates on files of a temporary drive C:.
#include "gui/ea.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/drive_test.h"

namespace fs = std::filesystem;

namespace {

std::string Word(unsigned w) { return std::string{char(w & 0xFF), char((w >> 8) & 0xFF)}; }

std::string Item(const std::string& data) { return Word(unsigned(data.size())) + data; }

std::string TextValue(const std::string& text) { return Word(EAT_ASCII) + Item(text); }

std::string BinaryValue(const std::string& bytes) { return Word(EAT_BINARY) + Item(bytes); }

// The count is passed apart from the items so that a header can claim more than follows, such as a
// count of 5 over the single item "one". The element type is written once ahead of the items,
// which carry only a length and their bytes.
std::string MultiValue(unsigned elementType, const std::vector<std::string>& items,
                       unsigned count) {
  std::string value = Word(EAT_MVST) + Word(437) + Word(count) + Word(elementType);
  for (const std::string& item : items) value += Item(item);
  return value;
}

std::string MultiValue(unsigned elementType, const std::vector<std::string>& items) {
  return MultiValue(elementType, items, unsigned(items.size()));
}

// Gives the decoder bytes that never went through a file, so malformed values need no writer that
// accepts them. The size comes from the string object, which keeps zero bytes inside a value.
GuiFileErrorCode Decode(const std::string& value, void* values, LONG kind, LONG n) {
  return GuiDecodeEABytes(reinterpret_cast<const BYTE*>(value.data()), value.size(), values, kind,
                          n);
}

class GuiEaTest : public DriveTest {
 protected:
  // Writes one attribute through the layer, as the program's own writers do.
  void WriteEA(const char* file, const std::string& name, const std::string& value) {
    // The buffer is one list with one record: total size, fixed fields up to szName, the name with
    // its terminator, then the value. The vector starts as zeros, so fields not set below stay 0,
    // among them the offset to a next record, which makes this record the last.
    std::vector<BYTE> list(sizeof(ULONG) + offsetof(FEA2, szName) + name.size() + 1 + value.size());
    const ULONG size = ULONG(list.size());
    std::memcpy(list.data(), &size, sizeof size);
    BYTE* record = list.data() + sizeof(ULONG);
    // cbName is one byte and leaves out the terminator, and cbValue is two bytes. A name over 255
    // or a value over 65535 bytes would be stored with a wrapped length that no longer fits the
    // layout.
    record[offsetof(FEA2, cbName)] = BYTE(name.size());
    const USHORT valueSize = USHORT(value.size());
    std::memcpy(record + offsetof(FEA2, cbValue), &valueSize, sizeof valueSize);
    std::memcpy(record + offsetof(FEA2, szName), name.c_str(), name.size() + 1);
    std::memcpy(record + offsetof(FEA2, szName) + name.size() + 1, value.data(), value.size());
    EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
    // A failed ASSERT leaves only this helper; the calling test goes on, so later failures there
    // may stem from this write.
    ASSERT_EQ(DosSetPathInfo(file, FIL_QUERYEASIZE, &op, sizeof op, 0), APIRET(NO_ERROR)) << name;
  }

  // Sets the last write time of a host file to a local date and time.
  void SetLocalWriteTime(const std::string& relative, int year, int month, int day, int h, int m,
                         int s) {
    // std::tm counts years from 1900 and months from 0, so 6 May 2001 is stored as 101, 4, 6.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // With -1 mktime works out whether daylight saving holds on that date; a fixed 0 could move
    // the hour by one in zones that use it.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(Host(relative), std::chrono::file_clock::from_sys(when));
  }
};

TEST_F(GuiEaTest, NamesMatchWithoutRegardToCase) {
  WriteHostFile("a.zip", "zip");
  WriteEA("C:\\a.zip", ".SUBJECT", TextValue("Hello"));
  WriteEA("C:\\a.zip", ".KEYPHRASES", BinaryValue("\x01"));
  EXPECT_STREQ(GuiReadTextEA("C:\\a.zip", ".subject").text(), "Hello");
  // The path differs in case as well, so both the file lookup and the name match have to ignore
  // it.
  EXPECT_STREQ(GuiReadTextEA("c:\\A.ZIP", ".Subject").text(), "Hello");

  std::vector<BYTE> raw;
  EXPECT_EQ(GuiReadEA("C:\\a.zip", ".keyphrases", &raw), GuiFileOk);
  // A raw read answers the value with its header: the type word, the length word 1 and the byte
  // 01, five bytes in all.
  EXPECT_EQ(std::string(raw.begin(), raw.end()), BinaryValue("\x01"));
  EXPECT_TRUE(GuiReadTextEA("C:\\a.zip", ".KEYPHRASES").isNothing());  // binary, not text
}

TEST_F(GuiEaTest, MissingAttributesAnswer23) {
  WriteHostFile("plain.txt", "p");
  WriteHostFile("other.txt", "o");
  WriteEA("C:\\other.txt", ".COMMENTS", TextValue("c"));
  std::vector<BYTE> raw;
  EXPECT_EQ(GuiReadEA("C:\\plain.txt", ".COMMENTS", &raw), GuiFileNoSuchEA);
  EXPECT_EQ(GuiReadEA("C:\\other.txt", ".COMMENT", &raw), GuiFileNoSuchEA);
  EXPECT_EQ(GuiReadEA("C:\\missing.txt", ".COMMENTS", &raw), GuiFileNoSuchEA);
  // A name's length is kept in one byte, where 300 would wrap to 44. Such a name has to count as
  // absent, not be cut short and looked up.
  EXPECT_EQ(GuiReadEA("C:\\other.txt", std::string(300, 'x').c_str(), &raw), GuiFileNoSuchEA);
  EXPECT_TRUE(raw.empty());
  EXPECT_TRUE(GuiReadTextEA("C:\\plain.txt", ".COMMENTS").isNothing());

  GuiString texts[2];
  EXPECT_EQ(GuiDecodeEAValue("C:\\other.txt", ".COMMENTS", texts, GuiEAText, 2),
            GuiFileFewerValues);
  EXPECT_EQ(GuiDecodeEAValue("C:\\other.txt", ".COMMENTS", texts, GuiEAText, 1), GuiFileOk);
  EXPECT_STREQ(texts[0].text(), "c");
}

TEST_F(GuiEaTest, TextValuesDecodeByKindAndCount) {
  struct Case {
    std::string value;
    LONG n;
    GuiFileErrorCode code;
    std::vector<std::string> texts;  // expected elements, "keep" when untouched
  };
  // The loop reads two texts from each row, so both must be given. With n = 2, three items yield
  // the first two and one item is GuiFileFewerValues. A header claiming 5 over one item is
  // GuiFileReadError instead, as the claim covers n but the bytes do not.
  const Case cases[] = {
      {TextValue("Hello"), 1, GuiFileOk, {"Hello", "keep"}},
      {TextValue(""), 1, GuiFileOk, {"", "keep"}},
      {TextValue("Hello"), 2, GuiFileFewerValues, {"keep", "keep"}},
      {MultiValue(EAT_ASCII, {"one", "two", "three"}), 2, GuiFileOk, {"one", "two"}},
      {MultiValue(EAT_ASCII, {"one"}), 2, GuiFileFewerValues, {"keep", "keep"}},
      {BinaryValue("ab"), 1, GuiFileWrongType, {"keep", "keep"}},
      {Word(EAT_ICON) + Item("x"), 1, GuiFileWrongType, {"keep", "keep"}},
      // Lengths and counts that claim more than the value holds.
      {Word(EAT_ASCII) + Word(10) + "abc", 1, GuiFileReadError, {"keep", "keep"}},
      {MultiValue(EAT_ASCII, {"one"}, 5), 2, GuiFileReadError, {"keep", "keep"}},
      {Word(EAT_MVST) + Word(0), 1, GuiFileReadError, {"keep", "keep"}},
      {std::string("\xFD"), 1, GuiFileReadError, {"keep", "keep"}},
      {"", 1, GuiFileReadError, {"keep", "keep"}},
  };
  for (const Case& c : cases) {
    // In the row that claims 5 items the first one is readable, yet texts[0] must stay "keep":
    // nothing may be stored before all wanted elements are known to be good.
    GuiString texts[2] = {"keep", "keep"};
    EXPECT_EQ(Decode(c.value, texts, GuiEAText, c.n), c.code) << testing::PrintToString(c.value);
    EXPECT_STREQ(texts[0].text(), c.texts[0].c_str());
    EXPECT_STREQ(texts[1].text(), c.texts[1].c_str());
  }
}

TEST_F(GuiEaTest, BinaryValuesDecodeByTheirFirstLength) {
  BYTE bytes[2] = {};
  EXPECT_EQ(Decode(BinaryValue("\x7F"), bytes, GuiEAByte, 1), GuiFileOk);
  EXPECT_EQ(bytes[0], 0x7F);

  USHORT words[2] = {};
  // The item length picks the kind: 1 is a byte, 2 a word, 4 a long and 8 a pair of longs. The low
  // byte comes first, so 01 02 reads as 0x0201.
  EXPECT_EQ(Decode(MultiValue(EAT_BINARY, {"\x01\x02", "\x03\x04"}), words, GuiEAWord, 2),
            GuiFileOk);
  EXPECT_EQ(words[0], 0x0201);
  EXPECT_EQ(words[1], 0x0403);

  ULONG longs[4] = {};
  EXPECT_EQ(Decode(BinaryValue(std::string("\x78\x56\x34\x12", 4)), longs, GuiEALong, 1),
            GuiFileOk);
  EXPECT_EQ(longs[0], 0x12345678u);
  // The explicit 8 is needed because the literal holds zero bytes; without it the string would end
  // after 01. One pair fills two ULONGs, so n = 1 sets both longs[0] and longs[1].
  EXPECT_EQ(Decode(BinaryValue(std::string("\x01\0\0\0\x02\0\0\0", 8)), longs, GuiEALongPair, 1),
            GuiFileOk);
  EXPECT_EQ(longs[0], 1u);
  EXPECT_EQ(longs[1], 2u);

  struct Case {
    std::string value;
    LONG kind;
    LONG n;
    GuiFileErrorCode code;
  };
  // Sound bytes of another type or length are GuiFileWrongType, sound bytes with too few items are
  // GuiFileFewerValues, and bytes that end early are GuiFileReadError. A multi-value without items
  // has no first length to compare and counts as too few.
  const Case refused[] = {
      {BinaryValue("abc"), GuiEAByte, 1, GuiFileWrongType},   // 3 bytes: no kind of its own
      {BinaryValue("abc"), GuiEAOther, 1, GuiFileWrongType},  // kind 6 never matches
      {BinaryValue("ab"), GuiEAByte, 1, GuiFileWrongType},
      {TextValue("a"), GuiEAByte, 1, GuiFileWrongType},
      {MultiValue(EAT_BINARY, {"\x01\x02", "\x03"}), GuiEAWord, 2,
       GuiFileWrongType},  // items differ
      {MultiValue(EAT_BINARY, {}), GuiEAWord, 1, GuiFileFewerValues},
      {BinaryValue("\x01\x02"), GuiEAWord, 2, GuiFileFewerValues},
      {Word(EAT_BINARY) + Word(4) + "ab", GuiEALong, 1, GuiFileReadError},
      {MultiValue(EAT_BINARY, {"\x01\x02"}, 2), GuiEAWord, 2, GuiFileReadError},
      {Word(EAT_BINARY), GuiEAByte, 1, GuiFileReadError},
  };
  for (const Case& c : refused) {
    ULONG untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(Decode(c.value, untouched, c.kind, c.n), c.code) << testing::PrintToString(c.value);
    EXPECT_EQ(untouched[0], 9u);
  }
}

TEST_F(GuiEaTest, DateAttributesComeBeforeTheFileSystemStamps) {
  WriteHostFile("f.zip", "z");
  // Set before the attributes are written, so the write date and time checked below also depend on
  // attribute writes leaving this stamp alone.
  SetLocalWriteTime("f.zip", 2001, 5, 6, 16, 51, 27);
  WriteEA("C:\\f.zip", ".jot%CreateDate", TextValue("1995,4,10"));
  WriteEA("C:\\f.zip", ".JOT%ACCESSTIME", TextValue("12, 5"));

  struct Case {
    LONG kind;
    USHORT a, b, c;
  };
  // The first two rows come from the attribute texts, split at commas with a space allowed after
  // one. The last two have no attribute and use the file's stamp, where 27 seconds become 13 steps
  // of two and read back as 26.
  const Case cases[] = {
      {GuiStampCreateDate, 1995, 4, 10},
      {GuiStampAccessTime, 12, 5, 0},  // a missing part reads as 0
      {GuiStampWriteDate, 2001, 5, 6},
      {GuiStampWriteTime, 16, 51, 26},  // two-second steps
  };
  for (const Case& c : cases) {
    // Preset to 1 so that the 0 for a missing part must really have been stored.
    USHORT a = 1, b = 1, c3 = 1;
    EXPECT_EQ(GuiFileDateTime("C:\\f.zip", c.kind, &a, &b, &c3), GuiFileOk) << c.kind;
    EXPECT_EQ(a, c.a) << c.kind;
    EXPECT_EQ(b, c.b) << c.kind;
    EXPECT_EQ(c3, c.c) << c.kind;
  }

  USHORT h = 0, m = 0, s = 0;
  EXPECT_EQ(GuiFileTime("C:\\f.zip", &h, &m, &s), GuiFileOk);
  EXPECT_EQ(m, 51);
  USHORT a = 7, b = 7, c = 7;
  // An unknown kind still answers GuiFileOk but stores nothing, so the three 7s remain and add up
  // to 21.
  EXPECT_EQ(GuiFileDateTime("C:\\f.zip", 6, &a, &b, &c), GuiFileOk);
  EXPECT_EQ(a + b + c, 21);
  // Dates tell a missing file apart, whereas the attribute reads answer GuiFileNoSuchEA for one.
  EXPECT_EQ(GuiFileDate("C:\\missing.zip", &a, &b, &c), GuiFileNotFound);
}

TEST_F(GuiEaTest, AnEmptyStampAnswersZeros) {
  WriteHostFile("old.txt", "o");
  SetLocalWriteTime("old.txt", 1975, 1, 2, 3, 4, 5);  // before the stamps' first year
  USHORT year = 1, month = 1, day = 1;
  // A file without a usable stamp is no error: the call succeeds and replaces the preset 1s with
  // 0, so a caller has to look at the values, not the code.
  EXPECT_EQ(GuiFileDate("C:\\old.txt", &year, &month, &day), GuiFileOk);
  EXPECT_EQ(year, 0);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
}

}  // namespace
