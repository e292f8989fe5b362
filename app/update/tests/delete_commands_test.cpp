// The command lines of a delete in both vocabularies: which names run alone, which go to
// the list file, and which are refused; the member name of a main-list line.
#include <gtest/gtest.h>

#include "archiver/member_names.h"
#include "update/delete_window.h"

namespace {

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

TEST(DeleteCommands, PrefixCarriesTheWorkDirectoryInEachVocabulary) {
  EXPECT_EQ(Text(DeletePrefix(false, "C:\\work dir")), " -b \"C:\\work dir\" -d ");
  EXPECT_EQ(Text(DeletePrefix(false, "")), " -d ");
  EXPECT_EQ(Text(DeletePrefix(true, "C:\\work")), " /temp=\"C:\\work\" /del ");
  EXPECT_EQ(Text(DeletePrefix(true, "")), " /del ");
}

TEST(DeleteCommands, EachNameRunsAloneGoesToTheListOrIsRefused) {
  const GuiString prefix = " -d ", archive = "\"C:\\a.zip\"";
  const struct {
    const char* name;
    bool pkzip;
    DeleteItem::Kind kind;
    const char* text;
  } cases[] = {
      {"plain.txt", false, DeleteItem::ListLine, "plain.txt"},
      {"b*", false, DeleteItem::ListLine, "b\\*"},
      {"-T", false, DeleteItem::ListLine, "\\-T"},
      {"d\\e", false, DeleteItem::ListLine, "d\\\\e"},
      // A blank keeps the name on a command line of its own, its blanks kept.
      {" a ", false, DeleteItem::Single, " -d \"C:\\a.zip\" \" a \""},
      {"-T -TT x", false, DeleteItem::Single, " -d \"C:\\a.zip\" \"\\-T -TT x\""},
      // PKZIP deletes one member a run.
      {"plain.txt", true, DeleteItem::Single, " -d \"C:\\a.zip\" \"plain.txt\""},
      // A double quote stands on a list line as it is, and in a command line's argument
      // behind a backslash; a line end keeps the name on a command line of its own.
      {"a\"b", false, DeleteItem::ListLine, "a\"b"},
      {"a\"b c", false, DeleteItem::Single, " -d \"C:\\a.zip\" \"a\\\"b c\""},
      {"x\ny", false, DeleteItem::Single, " -d \"C:\\a.zip\" \"x\ny\""},
      {"x\ty", false, DeleteItem::ListLine, "x\ty"},
      {"", false, DeleteItem::Refused, "<Nothing>"},
  };
  for (const auto& c : cases) {
    const DeleteItem item = DeleteItemFor(c.name, c.pkzip, prefix, archive);
    EXPECT_EQ(item.kind, c.kind) << c.name;
    EXPECT_EQ(Text(item.text), c.text) << c.name;
    if (item.kind == DeleteItem::Single) {
      EXPECT_EQ(Text(GuiMid(item.text, item.literalFrom, 9999)).front(), '"') << c.name;
    }
  }
  EXPECT_EQ(Text(DeleteListParameters(prefix, archive)), " -d  -@ \"C:\\a.zip\"");
}

TEST(DeleteCommands, TheMemberIsTheLineFromTheNameColumnWithItsBlanks) {
  const std::string head(28, ' ');
  EXPECT_EQ(Text(ListedMemberName((head + " a ").c_str())), " a ");
  EXPECT_EQ(Text(ListedMemberName(head.c_str())), "");
  EXPECT_EQ(Text(ListedMemberName("short")), "");
}

}  // namespace
