// Extended attributes as user xattrs: byte-exact values, names without regard to case,
// deletion, checked lists, enumeration, file systems without xattrs, links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/ea.h"
#include "os2.h"
#include "testsupport/temp_drives.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Two-byte fields are stored low byte first, so "old" becomes FD FF 03 00 'o' 'l' 'd', 7 bytes.
// The high length byte is fixed at 0, which limits the text to 255 characters.
Bytes AsciiValue(const std::string& text) {  // EAT_ASCII: type, length, characters
  Bytes v = {0xFD, 0xFF, static_cast<unsigned char>(text.size()), 0};
  v.insert(v.end(), text.begin(), text.end());
  return v;
}

// Goes through memcpy because the offset into the byte vector need not suit a uint32_t access. The
// four bytes must already exist; nothing is grown here.
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
uint32_t Get32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Get16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// An FEA2LIST of (name, value) pairs, entries 4-byte aligned and chained.
Bytes Fea2List(const std::vector<std::pair<std::string, Bytes>>& eas) {
  // Reserves the list length, which is filled in at the end once the total is known. Padding goes
  // in before an entry, so the last entry gets none.
  Bytes list(4);
  size_t previous = 0;
  for (size_t i = 0; i < eas.size(); ++i) {
    while (list.size() % 4) list.push_back(0);
    const size_t at = list.size();
    // The offset to the next entry is known only when that entry starts, so it is written back
    // into the previous one. The last entry keeps the 0 that ends the chain.
    if (i) Put32(list, previous, uint32_t(at - previous));
    const auto& [name, value] = eas[i];
    // The fixed 8 bytes are the next offset (4), flags (1), name length without its zero (1) and
    // value length, low byte first (2). An entry "A" with a 5-byte value takes 8 + 1 + 1 + 5 = 15
    // bytes, so the next one starts 16 further on.
    list.insert(list.end(), {0, 0, 0, 0, 0, static_cast<unsigned char>(name.size()),
                             static_cast<unsigned char>(value.size() & 0xFF),
                             static_cast<unsigned char>(value.size() >> 8)});
    list.insert(list.end(), name.begin(), name.end());
    list.push_back(0);
    list.insert(list.end(), value.begin(), value.end());
    previous = at;
  }
  // The length includes its own four bytes, so an empty list has length 4.
  Put32(list, 0, uint32_t(list.size()));
  return list;
}

// Chains entries like Fea2List, but an entry has no flags and no value: 4 bytes of next offset, 1
// of name length, then the name and its zero. A list of just "A" is 4 + 5 + 1 + 1 = 11 bytes long.
Bytes Gea2List(const std::vector<std::string>& names) {
  Bytes list(4);
  size_t previous = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    while (list.size() % 4) list.push_back(0);
    const size_t at = list.size();
    if (i) Put32(list, previous, uint32_t(at - previous));
    list.insert(list.end(), {0, 0, 0, 0, static_cast<unsigned char>(names[i].size())});
    list.insert(list.end(), names[i].begin(), names[i].end());
    list.push_back(0);
    previous = at;
  }
  Put32(list, 0, uint32_t(list.size()));
  return list;
}

struct Entry {
  std::string name;
  Bytes value;
};

// The entries of an FEA2LIST that the layer wrote; checks the chain on the way.
std::vector<Entry> Entries(const Bytes& list) {
  std::vector<Entry> out;
  const uint32_t cbList = Get32(list.data());
  // The length must have been set to what was written, within the buffer; the loop below trusts it
  // as its bound.
  EXPECT_LE(cbList, list.size());
  for (size_t at = 4; at < cbList;) {
    const unsigned char* e = list.data() + at;
    const size_t nameLength = e[5], valueLength = Get16(e + 6);
    EXPECT_EQ(e[8 + nameLength], 0);
    // The name starts 8 bytes into the entry and the value follows the name's zero, hence 9 +
    // nameLength.
    out.push_back({std::string(reinterpret_cast<const char*>(e + 8), nameLength),
                   Bytes(e + 9 + nameLength, e + 9 + nameLength + valueLength)});
    const uint32_t next = Get32(e);
    // Zero marks the last entry; without this exit the offset would stop advancing and the loop
    // would not end.
    if (!next) break;
    EXPECT_EQ(next % 4, 0u);
    at += next;
  }
  return out;
}

// Tests reach one file by two routes: the API under test uses OS/2 names such as "file", while
// file_ is its host path, through which the stored xattrs are set or checked independently.
class EaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempDrives::Put(drives_.Home("file"), "data");
    file_ = drives_.Home("file");
  }

  // Takes the list by value because the structure needs a mutable pointer. The same level number
  // that asks for the EA size in a query means "set these EAs" here.
  static APIRET Write(const char* name, Bytes list) {
    EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
    return DosSetPathInfo(name, FIL_QUERYEASIZE, &op, sizeof op, DSPI_WRTTHRU);
  }
  // Reads the named EAs; the answer's FEA2LIST has room for size bytes.
  static APIRET Read(const char* name, const std::vector<std::string>& names,
                     std::vector<Entry>& out, size_t size = 4096) {
    // The 0xEE fill keeps bytes the call did not write from passing as zero terminators or as the
    // end of the chain. The buffer has 16 bytes more than the call is told about, so the announced
    // size is what limits the answer.
    Bytes gea = Gea2List(names), fea(size + 16, 0xEE);
    // On input the list length says how much room there is; on success the call replaces it with
    // the length used, which Entries then reads.
    Put32(fea, 0, uint32_t(size));
    EAOP2 op{reinterpret_cast<PGEA2LIST>(gea.data()), reinterpret_cast<PFEA2LIST>(fea.data()), 0};
    APIRET rc = DosQueryPathInfo(name, FIL_QUERYEASFROMLIST, &op, sizeof op);
    // On failure out keeps its former content, so callers must check the code first.
    if (rc == NO_ERROR) out = Entries(fea);
    return rc;
  }
  static ULONG ListSize(const char* name) {
    FILESTATUS4 fs{};
    EXPECT_EQ(DosQueryPathInfo(name, FIL_QUERYEASIZE, &fs, sizeof fs), ULONG(NO_ERROR));
    return fs.cbList;
  }
  // Names and value sizes DosEnumAttribute gives, "rc N" on failure.
  static std::string Enumerate(ULONG refType, PVOID file, ULONG first, ULONG count,
                               ULONG size = 1024) {
    Bytes buf(size);
    // count is passed by address: it goes in as the number of entries wanted and comes back as the
    // number delivered, which drives the loop below.
    APIRET rc =
        DosEnumAttribute(refType, file, first, buf.data(), size, &count, ENUMEA_LEVEL_NO_VALUE);
    if (rc != NO_ERROR) return "rc " + std::to_string(rc);
    std::string text;
    size_t at = 0;
    for (ULONG i = 0; i < count; ++i) {
      const unsigned char* e = buf.data() + at;
      text += (text.empty() ? "" : " ") + std::string(reinterpret_cast<const char*>(e + 8), e[5]) +
              "=" + std::to_string(Get16(e + 6));
      EXPECT_EQ(e[8 + e[5]], 0);
      const uint32_t next = Get32(e);
      // The next offset must be 0 on the last entry delivered and nonzero before it.
      EXPECT_EQ(next == 0, i + 1 == count);
      EXPECT_EQ(next % 4, 0u);
      at += next;
    }
    return text;
  }

  TempDrives drives_;
  std::string file_;
};

TEST_F(EaTest, ValuesRoundTripByteExactAsUserXattrs) {
  const Bytes subject = {0xFD, 0xFF, 5, 0, 'H', 'e', 'l', 'l', 'o', 0};  // with its trailing zero
  const Bytes binary = {0xFE, 0xFF, 2, 0, 0x00, 0xFF};
  ASSERT_EQ(Write("file", Fea2List({{".SUBJECT", subject}, {"Bin", binary}})), ULONG(NO_ERROR));
  // The xattr name is the prefix "user." followed by the EA name, whose own leading dot makes the
  // double dot.
  EXPECT_EQ(TempDrives::Xattr(file_, "user..SUBJECT"), std::string(subject.begin(), subject.end()));
  EXPECT_EQ(TempDrives::Xattr(file_, "user.Bin"), std::string(binary.begin(), binary.end()));

  // Read back by other case, with an absent one between: cbValue 0 for it.
  std::vector<Entry> got;
  // The answer follows the order of the request and repeats the names as they were asked for, not
  // as they were stored.
  ASSERT_EQ(Read("file", {".subject", ".COMMENTS", "BIN"}, got), ULONG(NO_ERROR));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].name, ".subject");
  EXPECT_EQ(got[0].value, subject);
  EXPECT_EQ(got[1].name, ".COMMENTS");
  EXPECT_TRUE(got[1].value.empty());
  EXPECT_EQ(got[2].value, binary);

  // The whole list's size, and a reply that does not fit.
  // Every entry but the last is padded to 4 bytes; the host decides which comes last.
  const ULONG size = ListSize("file");
  // ".SUBJECT" takes 8 + 8 + 1 + 10 = 27 bytes, padded to 28; "Bin" takes 8 + 3 + 1 + 6 = 18,
  // padded to 20. With "Bin" last the list has 50 bytes, with ".SUBJECT" last 51.
  EXPECT_TRUE(size == 4 + 28 + 18 || size == 4 + 20 + 27) << size;
  // The reply needs 4 bytes of list length, 8 of entry header, 9 of name with its zero and 10 of
  // value, 31 in all. One byte less must overflow and the exact size must do.
  EXPECT_EQ(Read("file", {".SUBJECT"}, got, 4 + 8 + 9 + 10 - 1), ULONG(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(Read("file", {".SUBJECT"}, got, 4 + 8 + 9 + 10), ULONG(NO_ERROR));
}

TEST_F(EaTest, FileWithoutEasReadsAsAbsent) {
  std::vector<Entry> got;
  // An absent EA is not an error: the query succeeds with an empty value. A missing file, checked
  // at the end, is one.
  ASSERT_EQ(Read("file", {".SUBJECT"}, got), ULONG(NO_ERROR));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].value.empty());
  // With no EAs the size is still 4, the list length field alone.
  EXPECT_EQ(ListSize("file"), 4u);
  EXPECT_EQ(ListSize("C:\\"), 4u);
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, const_cast<char*>("file"), 1, 10), "");
  EXPECT_EQ(Read("missing", {".SUBJECT"}, got), ULONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(EaTest, NamesMatchWithoutRegardToCaseAndZeroLengthDeletes) {
  const Bytes old = AsciiValue("old"), fresh = AsciiValue("new");
  // Stored directly on the host in mixed case, to show that a write under another spelling
  // replaces this attribute instead of adding a second one beside it.
  ASSERT_EQ(setxattr(file_.c_str(), "user..Subject", old.data(), old.size(), 0), 0);
  ASSERT_EQ(Write("file", Fea2List({{".SUBJECT", fresh}})), ULONG(NO_ERROR));
  // One attribute, under the spelling it was stored with, with the new value.
  EXPECT_EQ(TempDrives::XattrNames(file_), std::vector<std::string>{"user..Subject"});
  EXPECT_EQ(TempDrives::Xattr(file_, "user..Subject"), std::string(fresh.begin(), fresh.end()));

  // A value of length zero deletes, again whatever the case of the name. The repeat further down
  // shows that deleting an absent EA also succeeds.
  ASSERT_EQ(Write("file", Fea2List({{".subject", {}}})), ULONG(NO_ERROR));
  EXPECT_TRUE(TempDrives::XattrNames(file_).empty());
  ASSERT_EQ(Write("file", Fea2List({{".subject", {}}})), ULONG(NO_ERROR));  // already gone
}

TEST_F(EaTest, MalformedListsAnswerCodesAndWriteNothing) {
  const Bytes good = Fea2List({{"A", AsciiValue("a")}, {"B", AsciiValue("b")}});
  struct Case {
    const char* what;
    size_t at;  // byte to change in the two-entry list ("A" at 4, "B" at 20)
    unsigned char value;
    APIRET rc;
  };
  // Each row changes one byte of a valid list. The numbers in the list are stored low byte first
  // and are small, so that byte alone sets the whole field. For instance, 60 as the next offset of
  // "A" points to 4 + 60 = 64, past the 35 bytes of the list, while 8 points into the 15 bytes of
  // "A" itself.
  const Case cases[] = {
      {"list length below its header", 0, 3, ERROR_EA_LIST_INCONSISTENT},
      {"list length short of the second entry", 0, 22, ERROR_EA_LIST_INCONSISTENT},
      {"next offset past the list", 4, 60, ERROR_EA_LIST_INCONSISTENT},
      {"next offset inside the entry", 4, 8, ERROR_EA_LIST_INCONSISTENT},
      {"name running past the entry", 4 + 5, 14, ERROR_EA_LIST_INCONSISTENT},
      {"value running past the list", 20 + 6, 40, ERROR_EA_LIST_INCONSISTENT},
      {"empty name", 20 + 5, 0, ERROR_INVALID_EA_NAME},
      {"control character in a name", 20 + 8, '\t', ERROR_INVALID_EA_NAME},
      {"wildcard in a name", 20 + 8, '*', ERROR_INVALID_EA_NAME},
  };
  // Guards the table's offsets: 4 bytes of length, "A" padded to 16, "B" at 20 with 15 bytes. If
  // Fea2List changed its layout, the rows would hit other fields.
  ASSERT_EQ(good.size(), 4u + 16 + 15);
  for (const auto& c : cases) {
    Bytes list = good;
    list[c.at] = c.value;
    EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
    EXPECT_EQ(DosSetPathInfo("file", FIL_QUERYEASIZE, &op, sizeof op, 0), c.rc) << c.what;
    // In the rows that damage "B", entry "A" is valid by itself. It must still not be stored, so
    // the whole list has to be checked before the first write.
    EXPECT_TRUE(TempDrives::XattrNames(file_).empty()) << c.what;  // "A" was not written either
  }
  // A name longer than 255 bytes cannot be given; one the host cannot store is refused.
  EXPECT_EQ(Write("file", Fea2List({{std::string(252, 'N'), AsciiValue("x")}})),
            ULONG(ERROR_INVALID_EA_NAME));

  // The same checks guard the GEA2LIST of a query, and a list larger than its buffer.
  Bytes gea = Gea2List({"A"});
  // Byte 4 of the entry is its name length. The entry has 7 bytes here, but a name of 9 would need
  // 5 + 9 + 1 = 15.
  gea[4 + 4] = 9;  // name length past the list
  Bytes fea(64);
  Put32(fea, 0, 64);
  EAOP2 op{reinterpret_cast<PGEA2LIST>(gea.data()), reinterpret_cast<PFEA2LIST>(fea.data()), 0};
  EXPECT_EQ(DosQueryPathInfo("file", FIL_QUERYEASFROMLIST, &op, sizeof op),
            ULONG(ERROR_EA_LIST_INCONSISTENT));
  std::vector<os2::Ea> eas;
  ULONG oError = 0;
  // The list itself is valid and states 35 bytes, but the parser is told that the buffer holds 34,
  // so the stated length must be refused.
  EXPECT_EQ(os2::ParseFea2List(good.data(), good.size() - 1, eas, &oError),
            ULONG(ERROR_EA_LIST_INCONSISTENT));
  Bytes third = good;
  third[20 + 8] = '?';
  EXPECT_EQ(os2::ParseFea2List(third.data(), third.size(), eas, &oError),
            ULONG(ERROR_INVALID_EA_NAME));
  // Offsets count from the start of the list, length field included: entry "B" begins at byte 20.
  EXPECT_EQ(oError, 20u);  // the offset of the entry at fault
  // One byte short of a full EAOP2 must be refused for its size, whatever the lists it points to
  // contain.
  EXPECT_EQ(DosSetPathInfo("file", FIL_QUERYEASIZE, &op, sizeof op - 1, 0),
            ULONG(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(EaTest, EnumerateByPathAndByHandle) {
  ASSERT_EQ(Write("file", Fea2List({{".TYPE", AsciiValue("Plain Text")},
                                    {".LONGNAME", AsciiValue("long")},
                                    {"X", {0xFE, 0xFF, 1, 0, 7}}})),
            ULONG(NO_ERROR));
  char name[] = "C:\\FILE";
  // The sizes include the 4 bytes of type and length: "Plain Text" is 10 + 4 = 14 and "long" is 4
  // + 4 = 8.
  const std::vector<std::string> stored = {".TYPE=14", ".LONGNAME=8", "X=5"};
  const std::string all = Enumerate(ENUMEA_REFTYPE_PATH, name, 1, 0xFFFFFFFF);
  // The host's order is kept, whatever it is.
  for (const auto& s : stored) EXPECT_NE(all.find(s), std::string::npos) << all;
  // The total length does not depend on the order, so together with the three searches above it
  // shows that nothing extra was listed.
  EXPECT_EQ(all.size(), std::string(".TYPE=14 .LONGNAME=8 X=5").size());
  const std::string second = Enumerate(ENUMEA_REFTYPE_PATH, name, 2, 1);
  // Entry number 2 taken alone must be the one after the first blank in the full list, so
  // numbering and order agree between calls.
  EXPECT_EQ(all.find(second), all.find(' ') + 1);
  // Starting past the last EA is a success with no entries, whereas position 0 below is an invalid
  // parameter because counting starts at 1.
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, name, 4, 5), "");
  // Eight bytes hold an entry's fixed part but no name, so not even one entry fits and the call
  // reports 111, ERROR_BUFFER_OVERFLOW.
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, name, 1, 5, 8), "rc 111");
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, name, 0, 5), "rc 87");
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, const_cast<char*>("missing"), 1, 5), "rc 2");

  HFILE h = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("file", &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
            ULONG(NO_ERROR));
  // For this reference type the call gets the address of the handle, not the handle itself. The
  // result must equal the list by path, order included.
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_FHANDLE, &h, 1, 0xFFFFFFFF), all);
  DosClose(h);
  // h still holds the old number after the close, so this checks that a stale handle gives 6,
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_FHANDLE, &h, 1, 5), "rc 6");
}

TEST_F(EaTest, FileSystemWithoutUserXattrs) {
  if (!drives_.MountOrRerun("ramfs", "ramfs")) return;
  TempDrives::Put(drives_.root() + "/ramfs/f", "data");
  drives_.SetDrives("R:=@/ramfs");
  std::vector<Entry> got;
  // Reading from a file system without user xattrs must look the same as reading a file that has
  // no EAs: success, an empty value and a list size of 4. The write at the end is what reports the
  // missing support.
  ASSERT_EQ(Read("R:\\f", {".SUBJECT"}, got), ULONG(NO_ERROR));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].value.empty());
  EXPECT_EQ(ListSize("R:\\f"), 4u);
  EXPECT_EQ(Enumerate(ENUMEA_REFTYPE_PATH, const_cast<char*>("R:\\f"), 1, 5), "");
  EXPECT_EQ(Write("R:\\f", Fea2List({{".SUBJECT", AsciiValue("x")}})),
            ULONG(ERROR_EAS_NOT_SUPPORTED));
}

TEST_F(EaTest, LinksCarryTheEasOfTheirTarget) {
  // The target is relative and so resolves beside the link, to the file that SetUp created.
  ASSERT_EQ(symlink("file", drives_.Home("link").c_str()), 0);
  ASSERT_EQ(Write("link", Fea2List({{".SUBJECT", AsciiValue("via link")}})), ULONG(NO_ERROR));
  const Bytes v = AsciiValue("via link");
  // Checked on the target's own host path, which shows that the write went through the link;
  // reading back through the link alone would not prove where the value is stored.
  EXPECT_EQ(TempDrives::Xattr(file_, "user..SUBJECT"), std::string(v.begin(), v.end()));
  std::vector<Entry> got;
  ASSERT_EQ(Read("link", {".SUBJECT"}, got), ULONG(NO_ERROR));
  EXPECT_EQ(got.at(0).value, v);
}

}  // namespace
