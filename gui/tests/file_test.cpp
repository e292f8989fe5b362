// File statements on real files of a temporary drive C:.
#include "gui/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/drive_test.h"

namespace {

// Drives the file statements on host files that the tests plant with WriteHostFile and inspect
// with ReadHostFile. Tests that write go through Open, print, close the file and only then compare
// the bytes, because text can still sit in the stream before the close; the length test is the
// exception and looks while its file is open. Modes are passed as plain numbers: the low four bits
// choose the access, 0x10 binary and 0x20 text. Statements report failure by code and leave their
// output arguments alone.
class GuiFileTest : public DriveTest {
 protected:
  // Opens C:\<name>, failing the test when the open fails.
  GuiFile* Open(const std::string& name, LONG mode) {
    GuiFile* file = nullptr;
    // ASSERT_EQ can't be used in a function that returns a value, so a failed open is recorded
    // here and the caller goes on with whatever pointer GuiFileOpen left.
    EXPECT_EQ(GuiFileOpen(("C:\\" + name).c_str(), mode, &file), GuiFileOk) << name;
    return file;
  }
};

TEST_F(GuiFileTest, ModeCodesAreAdjustedOrRefused) {
  WriteHostFile("old.txt", "old");
  struct Case {
    LONG mode;
    const char* name;
    GuiFileErrorCode code;
    ULONG storedMode;
  };
  // The refused modes name a file that exists, so their code can't come from a missing file. A
  // mode with neither 0x10 nor 0x20 is stored with 0x20 added: 1 becomes 0x21 and 0x06 becomes
  // 0x26, while 0x1C already has the binary bit and stays as it is.
  const Case cases[] = {
      {0x30, "old.txt", GuiFileInvalidMode, 0},  // text and binary at once
      {0x22, "old.txt", GuiFileInvalidMode, 0},  // no such access
      {0x40, "old.txt", GuiFileInvalidMode, 0},  // an unknown bit
      {-1, "old.txt", GuiFileInvalidMode, 0},
      {1, "new1.txt", GuiFileOk, 0x21},  // neither bit: text
      {0x21, "new2.txt", GuiFileOk, 0x21},
      {0x1C, "new3.txt", GuiFileOk, 0x1C},
      {0x06, "new4.txt", GuiFileOk, 0x26},  // append and read creates the file
      {0x14, "old.txt", GuiFileOk, 0x14},
      {0x00, "missing.txt", GuiFileNotFound, 0},
      {0x04, "missing.txt", GuiFileNotFound, 0},  // read and write needs the file
  };
  for (const Case& c : cases) {
    GuiFile* file = nullptr;
    EXPECT_EQ(GuiFileOpen(("C:\\" + std::string(c.name)).c_str(), c.mode, &file), c.code) << c.mode;
    if (c.code == GuiFileOk) {
      // Stops the test here, since the next line reads through the pointer.
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(file->mode, c.storedMode) << c.mode;
      EXPECT_EQ(GuiFileClose(file), GuiFileOk);
    }
  }
  // Neither failed open of this name may leave an empty file behind.
  EXPECT_FALSE(HostExists("missing.txt"));
}

TEST_F(GuiFileTest, TextModeWritesLineFeedsAndAppendsWhereAsked) {
  GuiFile* file = Open("out.txt", 1);
  EXPECT_EQ(GuiFilePrintLine(file, "a"), GuiFileOk);
  // A Nothing string prints as an empty line, not as an error: it adds a lone line feed, which
  // makes "a\n\n" with the line before.
  EXPECT_EQ(GuiFilePrintLine(file, GuiString()), GuiFileOk);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  EXPECT_EQ(ReadHostFile("out.txt"), "a\n\n");

  // Access 3 appends, so both lines land behind the three bytes already there. The array form ends
  // each element with its own line feed.
  file = Open("out.txt", 3);
  const GuiString lines[] = {"b", "c"};
  EXPECT_EQ(GuiFilePrintLines(file, lines, 2), GuiFileOk);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  EXPECT_EQ(ReadHostFile("out.txt"), "a\n\nb\nc\n");

  file = Open("out.txt", 1);  // writing truncates
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  EXPECT_EQ(ReadHostFile("out.txt"), "");
}

TEST_F(GuiFileTest, ReadsLinesAsWritten) {
  struct Case {
    const char* content;
    LONG mode;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\nb", 0, {"a", "b"}},          // no final line feed
      {"a\nb\n", 0, {"a", "b"}},        // no extra empty line at the end
      {"a\n\nb\n", 0, {"a", "", "b"}},  // empty line in the middle
      {"abcdefghijklmnopqrstuvwxy\n", 0, {"abcdefghijklmnopqrstuvwxy"}},
      {"a\r\nb\r\n", 0, {"a", "b"}},         // text mode drops CR
      {"a\r\nb\r\n", 0x10, {"a\r", "b\r"}},  // binary keeps it
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    // The same host file is rewritten for each case, so the close at the end of the pass has to
    // come before the next write.
    WriteHostFile("in.txt", c.content);
    GuiFile* file = Open("in.txt", c.mode);
    for (const std::string& expected : c.lines) {
      GuiString line;
      ASSERT_EQ(GuiFileReadLines(file, &line, 1), GuiFileOk) << c.content;
      EXPECT_STREQ(line.text(), expected.c_str()) << c.content;
    }
    // The variable starts with text of its own to show that a read at the end returns the code
    // without clearing or replacing the target. GuiFileLineInput has no code to return and answers
    // Nothing instead.
    GuiString untouched = "keep";
    EXPECT_EQ(GuiFileReadLines(file, &untouched, 1), GuiFileEndOfFile) << c.content;
    EXPECT_STREQ(untouched.text(), "keep");
    EXPECT_TRUE(GuiFileLineInput(file).isNothing());
    EXPECT_TRUE(GuiFileEof(file));
    EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  }
}

TEST_F(GuiFileTest, ReadLinesFillsTheArrayUpToTheEnd) {
  WriteHostFile("in.txt", "one\ntwo\n");
  GuiFile* file = Open("in.txt", 0);
  GuiString lines[3] = {"x", "y", "z"};
  // Three lines are asked for and two exist: the end code comes back although two elements were
  // filled, so a caller can't take it to mean that nothing was read. The third element keeps "z".
  EXPECT_EQ(GuiFileReadLines(file, lines, 3), GuiFileEndOfFile);
  EXPECT_STREQ(lines[0].text(), "one");
  EXPECT_STREQ(lines[1].text(), "two");
  EXPECT_STREQ(lines[2].text(), "z");
  // Asking for no lines succeeds even with the file already at its end.
  EXPECT_EQ(GuiFileReadLines(file, lines, 0), GuiFileOk);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
}

TEST_F(GuiFileTest, ReadTakesCharactersAndTheirCommas) {
  WriteHostFile("chars.txt", "a,b,c");
  GuiFile* file = Open("chars.txt", 0);
  // One zeroed byte more than is read, so that the characters form a terminated string for the
  // comparison.
  char buffer[4] = {};
  // Text mode takes one character and then skips a comma that follows it: a, b and c use up all
  // five bytes of "a,b,c", which is why the next read finds the end.
  EXPECT_EQ(GuiFileRead(file, buffer, 3), GuiFileOk);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GuiFileRead(file, buffer, 1), GuiFileEndOfFile);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);

  WriteHostFile("plain.txt", "xy");  // characters without commas are read one by one
  file = Open("plain.txt", 0);
  char pair[3] = {};
  EXPECT_EQ(GuiFileRead(file, pair, 2), GuiFileOk);
  EXPECT_STREQ(pair, "xy");
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);

  file = Open("chars.txt", 0x10);  // binary: one block, commas included
  char block[6] = {};
  EXPECT_EQ(GuiFileRead(file, block, 5), GuiFileOk);
  EXPECT_STREQ(block, "a,b,c");
  EXPECT_EQ(GuiFileRead(file, block, 1), GuiFileEndOfFile);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
}

TEST_F(GuiFileTest, PrintCutsAtTheWidthAndAddsOneSeparatorCharacter) {
  struct Case {
    GuiString text;
    SHORT width;
    GuiString separator;
    std::string written;
  };
  // Width 0 means the whole text, and a width beyond the text adds no blanks. Of ",;" only the
  // comma is written. An empty separator still writes its terminating zero, making four bytes,
  // whereas a Nothing separator writes none. The expected string is built with a length because it
  // holds that zero.
  const Case cases[] = {
      {"abcdef", 3, GuiString(), "abc"},       {"abcdef", 10, GuiString(), "abcdef"},  // no fill
      {"abcdef", 0, GuiString(), "abcdef"},    {"abc", 0, ",;", "abc,"},
      {"abc", 0, "", std::string("abc\0", 4)}, {GuiString(), 0, ",", ","},
  };
  for (const Case& c : cases) {
    // Mode 0x11 writes binary and truncates, so each case starts from an empty file.
    GuiFile* file = Open("p.txt", 0x11);
    EXPECT_EQ(GuiFilePrint(file, c.text, c.width, c.separator), GuiFileOk);
    EXPECT_EQ(GuiFileClose(file), GuiFileOk);
    EXPECT_EQ(ReadHostFile("p.txt"), c.written) << c.written;
  }

  GuiFile* file = Open("p.txt", 0x11);
  const GuiString texts[] = {"abcdef", "gh", "ij"};
  const SHORT widths[] = {2, 0, 1};
  // The separator follows each text, the last one too: widths 2, 0 and 1 give "ab|", "gh|" and
  // "i|". The second call has no widths and no separator, so "abcdef" and "gh" follow whole and
  // unbroken.
  EXPECT_EQ(GuiFilePrintTexts(file, texts, widths, 3, "|"), GuiFileOk);
  EXPECT_EQ(GuiFilePrintTexts(file, texts, nullptr, 2, GuiString()), GuiFileOk);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  EXPECT_EQ(ReadHostFile("p.txt"), "ab|gh|i|abcdefgh");
}

TEST_F(GuiFileTest, LengthFlushesOpenStreamsFirst) {
  LONGLONG length = -1;
  EXPECT_EQ(GuiFileLen("C:\\missing.txt", &length), GuiFileNotFound);
  EXPECT_EQ(length, -1);

  GuiFile* file = Open("grow.txt", 1);
  EXPECT_EQ(GuiFilePrint(file, "hello"), GuiFileOk);
  // The stream is still open here. Without a flush the five characters could be missing from the
  // size read from the drive.
  EXPECT_EQ(GuiFileLen("C:\\grow.txt", &length), GuiFileOk);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
}

TEST_F(GuiFileTest, ClosedAndForeignPointersAreNotOpenFiles) {
  GuiFile* file = Open("f.txt", 1);
  EXPECT_EQ(GuiFileClose(file), GuiFileOk);
  // The record is gone: every statement answers without reading it.
  EXPECT_EQ(GuiFileClose(file), GuiFileNotOpen);
  // A pointer that is not open counts as being at the end, so a loop that reads until the end
  // stops instead of running on.
  EXPECT_TRUE(GuiFileEof(file));
  char buffer[1];
  EXPECT_EQ(GuiFileRead(file, buffer, 1), GuiFileNotOpen);
  EXPECT_EQ(GuiFilePrintLine(file, "x"), GuiFileNotOpen);
  EXPECT_EQ(GuiFilePrint(file, "x"), GuiFileNotOpen);
  EXPECT_TRUE(GuiFileLineInput(file).isNothing());

  EXPECT_EQ(GuiFileClose(nullptr), GuiFileNotOpen);
  EXPECT_TRUE(GuiFileEof(nullptr));
  // Whether a file is open can't be decided from the record's contents: this one looks right, yet
  // it is a local variable with a null pointer inside, and closing or writing it must be refused.
  GuiFile forged{GuiFileMagic, nullptr, 0x20};  // holds the magic word but was never opened
  EXPECT_EQ(GuiFileClose(&forged), GuiFileNotOpen);
  EXPECT_EQ(GuiFilePrintLine(&forged, "x"), GuiFileNotOpen);
}

TEST_F(GuiFileTest, RenameExistsAndCopy) {
  WriteHostFile("a.txt", "abc");
  // Names match without regard to case, and the root directory counts as existing.
  EXPECT_TRUE(GuiPathExists("C:\\A.TXT"));
  EXPECT_TRUE(GuiPathExists("C:\\"));
  EXPECT_FALSE(GuiPathExists("C:\\b.txt"));

  EXPECT_EQ(GuiRename("C:\\a.txt", "C:\\b.txt"), GuiFileOk);
  EXPECT_EQ(ReadHostFile("b.txt"), "abc");
  EXPECT_FALSE(HostExists("a.txt"));
  EXPECT_EQ(GuiRename("C:\\a.txt", "C:\\c.txt"), GuiFileNotFound);

  EXPECT_EQ(GuiFileCopy("C:\\b.txt", "C:\\c.txt", 0), GuiFileOk);
  EXPECT_EQ(ReadHostFile("c.txt"), "abc");
  WriteHostFile("d.txt", "d");
  // The steps on d.txt build on each other: the refused copy leaves "d", appending gives "dabc",
  // and replacing leaves "abc" with nothing of the longer content behind it.
  EXPECT_EQ(GuiFileCopy("C:\\b.txt", "C:\\d.txt", 0), GuiFileWrongKind);  // exists, no replace
  EXPECT_EQ(ReadHostFile("d.txt"), "d");
  EXPECT_EQ(GuiFileCopy("C:\\b.txt", "C:\\d.txt", GuiCopyAppend), GuiFileOk);
  EXPECT_EQ(ReadHostFile("d.txt"), "dabc");
  EXPECT_EQ(GuiFileCopy("C:\\c.txt", "C:\\d.txt", GuiCopyReplace), GuiFileOk);
  EXPECT_EQ(ReadHostFile("d.txt"), "abc");
  EXPECT_EQ(GuiFileCopy("C:\\none.txt", "C:\\e.txt", 0), GuiFileNotFound);
}

}  // namespace
