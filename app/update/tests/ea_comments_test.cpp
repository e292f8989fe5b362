/*
 * Checks that the archive's extended attributes survive the trip from stored bytes to the shown
 * comment text and back. Most tests put raw bytes on a host file with setxattr, run the program's
 * read or write functions on the same file through its drive name, and compare the bytes or items
 * left behind. CurrentArchive names the file and ArchiveEAText holds the last text, so the fixture
 * sets both before each test. The later tests add a real Zip run between keeping and restoring the
 * attributes, and a drive that takes none.
 */
#include "update/ea_comments_write.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <string>
#include <vector>

#include "testsupport/drive_test.h"
#include "app/globals.h"
#include "testsupport/host_run.h"
#include "os2.h"

namespace {

using Bytes = std::string;

// Low byte first, whatever the host's own order: 300 (0x012C) becomes 2C 01.
Bytes Word(unsigned value) { return {char(value & 0xFF), char(value >> 8)}; }
// Type, length, then the text: "hello" makes 2 + 2 + 5 = 9 bytes. The length counts the text
// alone.
Bytes AsciiValue(const std::string& text) { return Word(EAT_ASCII) + Word(text.size()) + text; }
// The EAT_ASCII value as written here: one zero byte behind the counted text.
Bytes WrittenAscii(const std::string& text) { return AsciiValue(text) + Bytes(1, '\0'); }
// An EAT_MVMT value as other programs write it (no padding).
Bytes MultiValue(const std::vector<std::string>& items, unsigned itemType = EAT_ASCII) {
  // The second word is left 0 and the third is the item count. Each item then carries its own type
  // and length, so {"alpha", "beta"} takes 6 + 9 + 8 = 23 bytes.
  Bytes value = Word(EAT_MVMT) + Word(0) + Word(items.size());
  for (const auto& item : items) value += Word(itemType) + Word(item.size()) + item;
  return value;
}
// An EAT_MVMT value as written here: zeros up to 11 + 5 x count + the item lengths.
Bytes WrittenMultiValue(const std::vector<std::string>& items) {
  Bytes value = MultiValue(items);
  // The items themselves need 6 + 4 x count + their lengths, so the zeros come to 5 + count:
  // {"alpha", "beta"} has 23 bytes, is written as 30 and ends in 7 zeros.
  size_t length = 11 + 5 * items.size();
  for (const auto& item : items) length += item.size();
  return value + Bytes(length - value.size(), '\0');
}

using testsupport::RunHost;

class EaCommentsTest : public DriveTest {
 protected:
  // CurrentArchive and ArchiveEAText are globals that outlive a test, so they are set afresh here.
  // "C:\a.zip" and Host("a.zip") are the same file, seen by the program and by the host.
  void SetUp() override {
    DriveTest::SetUp();
    WriteHostFile("a.zip", "archive");
    CurrentArchive = "C:\\a.zip";
    ArchiveEAText = "";
  }
  std::string HostArchive() const { return Host("a.zip"); }
  // Writes past the program's own put functions, so a test can plant layouts those would not
  // produce. The flags of 0 let it create an attribute or replace one.
  void Store(const std::string& name, const Bytes& value) {
    ASSERT_EQ(
        setxattr(HostArchive().c_str(), ("user." + name).c_str(), value.data(), value.size(), 0),
        0);
  }
  // The stored bytes, or "<absent>".
  Bytes Stored(const std::string& name) const {
    // Larger than the 64 KB Linux allows for one attribute value, so a read cannot fail for want
    // of room and be taken for "<absent>".
    std::vector<char> buffer(70000);
    const ssize_t n =
        getxattr(HostArchive().c_str(), ("user." + name).c_str(), buffer.data(), buffer.size());
    return n < 0 ? Bytes("<absent>") : Bytes(buffer.data(), size_t(n));
  }
  // Reads through the program's own function and CurrentArchive, unlike Stored, and drops the item
  // types. The check inside is an EXPECT because a fatal assertion cannot stand in a function that
  // returns a value.
  std::vector<std::string> StoredItems(const char* name) const {
    std::vector<EaItem> items;
    EXPECT_EQ(GetMultiValueEA(CurrentArchive, name, EAT_MVMT, items), 1);
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.data);
    return texts;
  }
  // The expected entry comes from the program itself, so no date is fixed in the tests.
  std::string Today() const { return QuillarnHistoryEntry().text(); }
};

// Compares raw bytes and not a read through the program, since a writer and a reader sharing one
// mistake would still agree with each other.
TEST_F(EaCommentsTest, ValuesAreStoredInTheLayoutOtherProgramsRead) {
  ASSERT_EQ(PutAsciiEA(CurrentArchive, ".SUBJECT", "hello"), 1);
  EXPECT_EQ(Stored(".SUBJECT"), AsciiValue("hello") + Bytes(1, '\0'));
  ASSERT_EQ(PutMultiValueEA(CurrentArchive, ".KEYPHRASES", EAT_MVMT,
                            {{EAT_ASCII, "alpha"}, {EAT_ASCII, "beta"}}),
            1);
  // 11 + 5 x 2 + 9 bytes: the items, then zeros.
  const Bytes expected = MultiValue({"alpha", "beta"});
  EXPECT_EQ(Stored(".KEYPHRASES"), expected + Bytes(30 - expected.size(), '\0'));
  ASSERT_EQ(PutMultiValueEA(CurrentArchive, ".X", EAT_MVST, {{EAT_ASCII, "ab"}, {EAT_ASCII, "c"}}),
            1);
  // An EAT_MVST value gives the item type once, ahead of the items, and each item has only its
  // length. The data here is 8 + 4 + 3 = 15 bytes, stored as 20 with 5 zeros behind.
  const Bytes mvst =
      Word(EAT_MVST) + Word(0) + Word(2) + Word(EAT_ASCII) + Word(2) + "ab" + Word(1) + "c";
  EXPECT_EQ(Stored(".X"), mvst + Bytes(11 + 6 + 3 - mvst.size(), '\0'));
  std::vector<EaItem> items;
  ASSERT_EQ(GetMultiValueEA(CurrentArchive, ".X", EAT_MVST, items), 1);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].data, "c");

  // No items writes nothing; an unknown type is refused.
  EXPECT_EQ(PutMultiValueEA(CurrentArchive, ".EMPTY", EAT_MVMT, {}), 1);
  EXPECT_EQ(Stored(".EMPTY"), "<absent>");
  // EAT_ASCII is good as an item's type but not as the type of the list around the items.
  EXPECT_EQ(PutMultiValueEA(CurrentArchive, ".BAD", EAT_ASCII, {{EAT_ASCII, "x"}}), 0);
}

// Many items and one very long item are put in the same value, and the long one stands in the
// middle, so a cut there would also show in the items behind it.
TEST_F(EaCommentsTest, ReadsAreWholeBeyondTheOldBufferLimits) {
  std::vector<std::string> many;
  for (int i = 0; i < 150; ++i) many.push_back("k" + std::to_string(i));
  const std::string longItem(2500, 'x');
  // The long item keeps the whole value at 3592 bytes, still within the space this file system
  // gives a file's attributes.
  many[120] = longItem;
  Store(".KEYPHRASES", MultiValue(many));
  EXPECT_EQ(StoredItems(".KEYPHRASES"), many);

  // This file system keeps all attributes of a file in about 4 KB: a file of its own.
  WriteHostFile("b.zip", "archive");
  const std::string subject(3900, 's');
  ASSERT_EQ(PutAsciiEA("C:\\b.zip", ".SUBJECT", subject), 1);
  std::string read;
  ASSERT_EQ(GetAsciiEA("C:\\b.zip", ".SUBJECT", read), 1);
  EXPECT_EQ(read, subject);
}

// An absent attribute is a success with an empty result. A value that cannot be read as the type
// asked for returns 0 with a code, and the output is emptied in both cases.
TEST_F(EaCommentsTest, AbsentWrongAndBrokenValues) {
  std::string text = "stale";
  // Filled beforehand so that a read which leaves its output alone is noticed.
  std::vector<EaItem> items{{EAT_ASCII, "stale"}};
  EXPECT_EQ(GetAsciiEA(CurrentArchive, ".SUBJECT", text), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(GetMultiValueEA(CurrentArchive, ".HISTORY", EAT_MVMT, items), 1);
  EXPECT_TRUE(items.empty());

  // The broken values are of two sorts: sound ones of the other type, and ones that promise more
  // than they hold, such as a length of 50 before two bytes or a count of 3 before one item.
  const struct {
    const char* name;
    Bytes value;
  } broken[] = {
      {".SUBJECT", MultiValue({"a"})},                  // another type
      {".SUBJECT", Word(EAT_ASCII) + Word(50) + "ab"},  // length beyond the value
      {".HISTORY", AsciiValue("a")},                    // another type
      {".HISTORY", Word(EAT_MVMT) + Word(0) + Word(3) + Word(EAT_ASCII) + Word(1) + "a"},
      {".HISTORY", Word(EAT_MVMT) + Word(0)},  // no count
  };
  for (const auto& c : broken) {
    Store(c.name, c.value);
    // Set anew for each case, so a code left by the case before cannot satisfy the check.
    APIRET rc = NO_ERROR;
    if (std::string(c.name) == ".SUBJECT") {
      EXPECT_EQ(GetAsciiEA(CurrentArchive, c.name, text, &rc), 0);
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(GetMultiValueEA(CurrentArchive, c.name, EAT_MVMT, items, &rc), 0);
      EXPECT_TRUE(items.empty());
    }
    EXPECT_EQ(rc, ERROR_EA_LIST_INCONSISTENT);
  }

  // A missing file is a failure, where a missing attribute of an existing file was not.
  EXPECT_EQ(GetAsciiEA("C:\\missing.zip", ".SUBJECT", text), 0);
  EXPECT_EQ(PutAsciiEA("C:\\missing.zip", ".SUBJECT", "x"), 0);
}

TEST_F(EaCommentsTest, CommentTextFromTheFourAttributes) {
  // Raised first to show that reading the attributes clears it, even when there are none and the
  // text is empty.
  EACommentsNeeded = 1;
  EXPECT_EQ(std::string(CommentsGetEAs().text()), "");
  EXPECT_EQ(EACommentsNeeded, 0);

  Store(".SUBJECT", AsciiValue("The subject") + Bytes(1, '\0'));
  Store(".KEYPHRASES", MultiValue({"alpha", "beta"}));
  // An empty item in the middle hides nothing behind it.
  Store(".COMMENTS", MultiValue({"first", "", "second"}));
  Store(".HISTORY", MultiValue({"Created by X", "Quillarn Change 2001/1/2"}));
  // Key phrases and history entries are joined with " | ", comment items with one blank, and the
  // empty item adds no second blank. The first three sections end in a blank line, the history in
  // a single line end.
  const std::string expected =
      "Subject:  The subject\r\n\r\n"
      "Key Phrases:  alpha | beta\r\n\r\n"
      "Comments:  first second\r\n\r\n"
      "History:  Created by X | Quillarn Change 2001/1/2\r\n";
  EXPECT_EQ(std::string(CommentsGetEAs().text()), expected);
  EXPECT_EQ(std::string(ArchiveEAText.text()), expected);

  // Without a current archive the call returns an empty text but leaves ArchiveEAText as the last
  // read set it.
  CurrentArchive = "";
  EXPECT_EQ(std::string(CommentsGetEAs().text()), "");
  EXPECT_EQ(std::string(ArchiveEAText.text()), expected);
}

// The write drops the program's own earlier history entries, here those of 2001 and 1999, keeps
// the foreign one and puts today's entry last.
TEST_F(EaCommentsTest, WritingBackKeepsEverythingAndOneNewHistoryEntry) {
  const std::string longPhrase(1500, 'p');
  Store(".SUBJECT", AsciiValue("The subject") + Bytes(1, '\0'));
  Store(".KEYPHRASES", MultiValue({"alpha", longPhrase, "beta"}));
  Store(".COMMENTS", MultiValue({"line one\r\nline two"}));
  Store(".HISTORY",
        MultiValue({"Created by X", "Quillarn Change 2001/1/2", "Quillarn Change 1999/5/5"}));
  const GuiString text = CommentsGetEAs();
  ASSERT_EQ(CommentsPutEAs(text), NO_ERROR);
  EXPECT_EQ(std::string(ArchiveEAText.text()), text.text());

  std::string subject;
  GetAsciiEA(CurrentArchive, ".SUBJECT", subject);
  EXPECT_EQ(subject, "The subject");
  EXPECT_EQ(StoredItems(".KEYPHRASES"), (std::vector<std::string>{"alpha", longPhrase, "beta"}));
  EXPECT_EQ(StoredItems(".COMMENTS"), std::vector<std::string>{"line one\r\nline two"});
  EXPECT_EQ(StoredItems(".HISTORY"), (std::vector<std::string>{"Created by X", Today()}));
  // Read again, the text is the same but for the history's date.
  const std::string again = CommentsGetEAs().text();
  // Only the key phrases are compared, as the history now shows today's entry. The 1500-byte
  // phrase must come back between its neighbours.
  EXPECT_NE(again.find("Key Phrases:  alpha | " + longPhrase + " | beta\r\n"), std::string::npos);
}

// None of the 120 history entries is the program's own, so all stay and today's becomes the 121st.
TEST_F(EaCommentsTest, MoreItemsThanTheOldArraysWriteBackWhole) {
  std::vector<std::string> phrases, history;
  for (int i = 0; i < 150; ++i) phrases.push_back("k" + std::to_string(i));
  for (int i = 0; i < 120; ++i) history.push_back("entry " + std::to_string(i));
  Store(".KEYPHRASES", MultiValue(phrases));
  Store(".HISTORY", MultiValue(history));
  ASSERT_EQ(CommentsPutEAs(CommentsGetEAs()), NO_ERROR);
  EXPECT_EQ(StoredItems(".KEYPHRASES"), phrases);
  history.push_back(Today());
  EXPECT_EQ(StoredItems(".HISTORY"), history);
}

// A section that is missing or holds only blanks means "leave the stored value", not "delete it".
// The second text runs on the first one's result, and the history still has a single entry.
TEST_F(EaCommentsTest, TextsWithoutSectionsWriteOnlyTheHistory) {
  Store(".SUBJECT", AsciiValue("kept") + Bytes(1, '\0'));
  Store(".COMMENTS", MultiValue({"kept comment"}));
  const char* texts[] = {"no marker at all",
                         "Subject:    \r\n\r\nKey Phrases:   \r\n\r\nComments:  \r\n\r\n"};
  for (const char* text : texts) {
    ASSERT_EQ(CommentsPutEAs(text), NO_ERROR) << text;
    EXPECT_EQ(Stored(".SUBJECT"), AsciiValue("kept") + Bytes(1, '\0'));
    EXPECT_EQ(StoredItems(".COMMENTS"), std::vector<std::string>{"kept comment"});
    EXPECT_EQ(Stored(".KEYPHRASES"), "<absent>");
    EXPECT_EQ(StoredItems(".HISTORY"), std::vector<std::string>{Today()});
  }
}

// A bar takes one blank on each side with it and no more, so "a  | b" gives "a " and "b". A bar at
// the end adds no empty item.
TEST_F(EaCommentsTest, KeyPhrasesAreCutAtEveryBar) {
  const struct {
    const char* section;
    std::vector<std::string> items;
  } cases[] = {
      {"Key Phrases:  alpha | beta", {"alpha", "beta"}},
      {"Key Phrases:  alpha |", {"alpha"}},
      {"Key Phrases:  alpha |beta", {"alpha", "beta"}},  // no blank behind the bar: nothing lost
      {"Key Phrases:  a  | b\r\n\r\nHistory:  h", {"a ", "b"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(CommentsPutEAs(c.section), NO_ERROR);
    EXPECT_EQ(StoredItems(".KEYPHRASES"), c.items) << c.section;
  }
  // Only the last case has a History section, and the blank line before it ends the key phrases,
  // so "h" is not taken into them.
  EXPECT_EQ(StoredItems(".HISTORY"), (std::vector<std::string>{"h", Today()}));
}

// The refusal covers only the attribute that is too large: the old comment stays whole, and the
// history entry is still written.
TEST_F(EaCommentsTest, WhatCannotBeStoredIsRefusedNotCut) {
  Store(".COMMENTS", MultiValue({"old comment"}));
  // Beyond the 16-bit value length, and beyond what this file system takes for one value.
  for (size_t size : {size_t(70000), size_t(5000)}) {
    const std::string comment(size, 'c');
    const APIRET rc = CommentsPutEAs(GuiString("Comments:  ") + comment.c_str());
    EXPECT_EQ(rc, ERROR_EAS_DIDNT_FIT) << size;
    EXPECT_EQ(StoredItems(".COMMENTS"), std::vector<std::string>{"old comment"});
    EXPECT_EQ(StoredItems(".HISTORY"), std::vector<std::string>{Today()});
  }
  // 5000 bytes fit the 16-bit length but not the file system, so the refusal comes from the store
  // and leaves no part of the value behind.
  std::string subject(5000, 's');
  APIRET rc = NO_ERROR;
  EXPECT_EQ(PutAsciiEA(CurrentArchive, ".SUBJECT", subject, &rc), 0);
  EXPECT_EQ(rc, ERROR_EAS_DIDNT_FIT);
  EXPECT_EQ(Stored(".SUBJECT"), "<absent>");
}

// A history that is no list of items cannot take an entry without losing its form. The call
// reports that, yet the subject of the same text is written.
TEST_F(EaCommentsTest, AHistoryOfAnotherFormIsKept) {
  const Bytes foreign = AsciiValue("written by another program");
  Store(".HISTORY", foreign);
  EXPECT_EQ(CommentsPutEAs("Subject:  s"), ERROR_EA_LIST_INCONSISTENT);
  EXPECT_EQ(Stored(".HISTORY"), foreign);
  std::string subject;
  GetAsciiEA(CurrentArchive, ".SUBJECT", subject);
  EXPECT_EQ(subject, "s");
}

// One attribute at a time is stored, so each section's text and layout is seen alone. The comments
// come back as one item, "first second", because a blank does not mark where an item ended; the
// bars of the key phrases do.
TEST_F(EaCommentsTest, EachAttributeReadsAsItsSectionAndWritesBackInItsLayout) {
  const std::string today = Today();
  const struct {
    const char* name;
    Bytes stored;
    std::string text;     // what the open shows
    Bytes writtenBack;    // the attribute after the text is written back
  } cases[] = {
      {".SUBJECT", WrittenAscii("The subject"), "Subject:  The subject\r\n\r\n",
       WrittenAscii("The subject")},
      {".KEYPHRASES", MultiValue({"alpha", "beta"}), "Key Phrases:  alpha | beta\r\n\r\n",
       WrittenMultiValue({"alpha", "beta"})},
      {".COMMENTS", MultiValue({"first", "second"}), "Comments:  first second\r\n\r\n",
       WrittenMultiValue({"first second"})},
      {".HISTORY", MultiValue({"Created by X", "Quillarn Change 2001/1/2"}),
       "History:  Created by X | Quillarn Change 2001/1/2\r\n",
       WrittenMultiValue({"Created by X", today})},
  };
  for (const auto& c : cases) {
    WriteHostFile("a.zip", "archive");  // a new file, as after a Zip run
    // Clears what the case before wrote. Most of these are absent, so the result of removexattr is
    // not looked at.
    for (const char* name : {".SUBJECT", ".KEYPHRASES", ".COMMENTS", ".HISTORY"})
      removexattr(HostArchive().c_str(), (std::string("user.") + name).c_str());
    Store(c.name, c.stored);
    const GuiString text = CommentsGetEAs();
    // The whole text is trimmed of blanks only: the last section keeps its line ends.
    EXPECT_EQ(std::string(text.text()), std::string(TrimBlanks(c.text))) << c.name;
    ASSERT_EQ(CommentsPutEAs(text), NO_ERROR) << c.name;
    EXPECT_EQ(Stored(c.name), c.writtenBack) << c.name;
    // With no history stored beforehand, writing any other section back still makes one that holds
    // just today's entry.
    if (std::string(c.name) != ".HISTORY") {
      EXPECT_EQ(Stored(".HISTORY"), WrittenMultiValue({today})) << c.name;
    }
  }
}

// The archive rewritten by the real Zip between keeping its attributes and writing them
// back, as the add and delete threads do.
class EaCommentsAfterZipTest : public EaCommentsTest {
 protected:
  // The base fixture's a.zip is plain text that Zip could not update, so it is removed and a real
  // archive with m1.txt is made.
  void SetUp() override {
    EaCommentsTest::SetUp();
    WriteHostFile("m1.txt", "one");
    WriteHostFile("m2.txt", "two");
    std::filesystem::remove(HostArchive());
    ASSERT_EQ(RunHost({"zip", "-q", "a.zip", "m1.txt"}, Host("")), 0);
  }
  // Runs in the folder of the archive, so the relative names of a.zip and the members resolve
  // there.
  void Zip(std::vector<std::string> args) {
    args.insert(args.begin(), {"zip", "-q", "a.zip"});
    ASSERT_EQ(RunHost(args, Host("")), 0);
  }
};

TEST_F(EaCommentsAfterZipTest, EveryAttributeOutlivesTheRewriteAndTheHistoryGetsOneEntry) {
  const Bytes subject = WrittenAscii("The subject");
  const Bytes keyPhrases = MultiValue({"alpha", "beta"});
  // Claims three items but ends after the first one's length, so it cannot be shown as text and
  // the section is left out.
  const Bytes brokenComments = Word(EAT_MVMT) + Word(0) + Word(3) + Word(EAT_ASCII) + Word(1);
  const Bytes otherProgram = AsciiValue("abc");
  Store(".SUBJECT", subject);
  Store(".KEYPHRASES", keyPhrases);
  Store(".COMMENTS", brokenComments);
  Store(".HISTORY", MultiValue({"Created by X", "Quillarn Change 2001/1/2"}));
  Store(".LONGNAME", otherProgram);
  const GuiString text = CommentsGetEAs();
  EXPECT_EQ(std::string(text.text()).find("Comments:"), std::string::npos);

  // The first pass adds m2.txt and the second deletes m1.txt, which leaves the archive one member.
  // The second starts from what the first restored, so a history that grew with each change would
  // fail here.
  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"m2.txt"}, std::vector<std::string>{"-d", "m1.txt"}}) {
    const StoredEAs kept = KeepStoredEAs(CurrentArchive);
    EXPECT_EQ(kept.read, NO_ERROR);
    Zip(change);
    ASSERT_EQ(Stored(".LONGNAME"), "<absent>") << "Zip kept the attributes: nothing is tested";
    EXPECT_EQ(CommentsPutEAsAfterChange(ArchiveEAText, kept), NO_ERROR);
    EXPECT_EQ(Stored(".SUBJECT"), subject);
    EXPECT_EQ(Stored(".KEYPHRASES"), WrittenMultiValue({"alpha", "beta"}));
    EXPECT_EQ(Stored(".COMMENTS"), brokenComments);  // never rewritten over
    EXPECT_EQ(Stored(".LONGNAME"), otherProgram);
    EXPECT_EQ(Stored(".HISTORY"), WrittenMultiValue({"Created by X", Today()}));
    // The text in memory still shows the 2001 entry; only the stored attribute has today's.
    EXPECT_EQ(std::string(ArchiveEAText.text()), text.text());
  }
}

TEST_F(EaCommentsAfterZipTest, AHistoryOfAnotherFormOutlivesTheRewriteUnchanged) {
  const Bytes foreign = AsciiValue("written by another program");
  Store(".HISTORY", foreign);
  // Called for ArchiveEAText, which the write below takes as its text.
  CommentsGetEAs();
  const StoredEAs kept = KeepStoredEAs(CurrentArchive);
  Zip({"m2.txt"});
  EXPECT_EQ(CommentsPutEAsAfterChange(ArchiveEAText, kept), ERROR_EA_LIST_INCONSISTENT);
  EXPECT_EQ(Stored(".HISTORY"), foreign);
}

// A file system that keeps no user attributes: a ramfs of a user namespace of its own.
// The test runs itself again inside it.
TEST_F(EaCommentsTest, ADriveWithoutAttributesAnswersOneCodeAndLosesNothingElse) {
  // Set only for the inner run, so its absence marks the outer one, which prepares the namespace
  // and starts this test again.
  const char* inside = getenv("EA_TEST_NO_XATTR_DIR");
  if (!inside) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink puts no zero at the end, which is why one byte of the buffer was held back.
    self[n] = '\0';
    const std::string dir = Host("ramfs");
    std::filesystem::create_directories(dir);
    // Exit code 77 tells a failed mount from a failed test. The exec hands the inner run's own
    // exit code on, and the mount goes away with its namespace.
    const std::string script = "mount -t ramfs ramfs '" + dir + "' || exit 77; EA_TEST_NO_XATTR_DIR='" +
                               dir + "' exec '" + self +
                               "' --gtest_filter=EaCommentsTest.ADriveWithoutAttributes*";
    // Tried first with a command that does nothing, so a host without user namespaces skips the
    // test and does not fail it.
    if (RunHost({"unshare", "-Urm", "true"}, Host("")) != 0)
      GTEST_SKIP() << "no user namespace can be made here, so no ramfs can be mounted";
    const int rc = RunHost({"unshare", "-Urm", "sh", "-c", script}, Host(""));
    if (rc == 77) GTEST_SKIP() << "ramfs cannot be mounted in a user namespace here";
    EXPECT_EQ(rc, 0) << "the run inside the namespace failed";
    return;
  }
  UseDrives(std::string("D:=") + inside);
  const std::string host = std::string(inside) + "/a.zip";
  std::ofstream(host, std::ios::binary) << "archive bytes";
  // Makes sure the drive really refuses attributes; otherwise the checks below would prove
  // nothing.
  ASSERT_NE(setxattr(host.c_str(), "user.x", "1", 1, 0), 0) << "this drive keeps attributes";
  CurrentArchive = "D:\\a.zip";
  const StoredEAs kept = KeepStoredEAs(CurrentArchive);
  EXPECT_TRUE(kept.values.empty());
  // All four sections are refused, and the caller gets one code for them.
  const APIRET rc = CommentsPutEAsAfterChange(
      "Subject:  s\r\n\r\nKey Phrases:  k\r\n\r\nComments:  c\r\n\r\nHistory:  h\r\n", kept);
  EXPECT_EQ(rc, ERROR_EAS_NOT_SUPPORTED);
  std::ifstream in(host, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "archive bytes");
  // The text is still taken into ArchiveEAText although none of it could be stored. The first 11
  // characters are "Subject:", two blanks and "s".
  EXPECT_EQ(std::string(ArchiveEAText.text()).substr(0, 11), "Subject:  s");
}

}  // namespace
