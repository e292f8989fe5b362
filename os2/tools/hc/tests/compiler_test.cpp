// The help compiler: what good sources compile to, that the compiled library reads back
// whole, and the error (with its line) for each kind of bad markup.
#include <gtest/gtest.h>

#include "markup_compiler.h"

namespace {

using os2help::Block;
using os2help::BlockKind;
using os2help::Document;
using os2help::LinkKind;
using os2help::Span;

// Compiles small help sources in memory and checks the outcome. Good sources go through Compile,
// which wraps a body in the userdoc tags; the tests then compare the panels, blocks, spans and
// index of the Document. Bad sources go whole through ErrorOf, because missing or repeated outer
// tags are among its cases. One test passes a compiled Document on to Serialize and Deserialize.
// If a good source fails to compile, Compile records the error and returns an empty Document
// instead of reading an empty optional.
Document Compile(const std::string& body) {
  const auto result = hc::CompileHelp(":userdoc.\n" + body + "\n:euserdoc.\n", "t.ipf");
  EXPECT_TRUE(result.document) << result.error;
  return result.document.value_or(Document{});
}

// Takes the source as it stands, with no tags added, so line numbers in the messages count from
// the source's own first line. The name given here is the one the expected messages begin with.
std::string ErrorOf(const std::string& source) {
  const auto result = hc::CompileHelp(source, "bad.ipf");
  EXPECT_FALSE(result.document) << source;
  return result.error;
}

TEST(HelpCompiler, PanelsParagraphsAndEmphasis) {
  const Document doc = Compile(
      ":title.Sample &amp. Co\n"
      ":h1 res=100 id=intro.Introduction\n"
      ":p.First   line\ncontinues :hp2.bold:ehp2. and :hp1.italic:ehp1.&per.\n"
      ":p.Second&colon. x\n"
      ":h2 res=101.Details\n"
      ":p.Text\n");
  EXPECT_EQ(doc.title, "Sample & Co");
  // ASSERT, not EXPECT: the lines below index the panels and would read past the end if one were
  // missing.
  ASSERT_EQ(doc.panels.size(), 2u);
  EXPECT_EQ(doc.panels[0].res, 100);
  EXPECT_EQ(doc.panels[0].name, "intro");
  EXPECT_EQ(doc.panels[0].title, "Introduction");
  // Panels form one flat list in source order; a subheading is kept as a level number, not as a
  // child.
  EXPECT_EQ(doc.panels[1].level, 2);
  ASSERT_EQ(doc.panels[0].blocks.size(), 2u);
  // A run of blanks or a line break becomes one blank, and the blank before a tag is kept. Each
  // change of style starts a new span, so the period from &per. stands alone after the italic
  // text.
  EXPECT_EQ(doc.panels[0].blocks[0].spans, (std::vector<Span>{{"First line continues ", 0},
                                                              {"bold", os2help::kBold},
                                                              {" and ", 0},
                                                              {"italic", os2help::kItalic},
                                                              {".", 0}}));
  // A symbol's text joins the plain text around it, so this is one span and not three.
  EXPECT_EQ(doc.panels[0].blocks[1].spans, (std::vector<Span>{{"Second: x", 0}}));
}

TEST(HelpCompiler, ListsLinesNotesLinksAndIndex) {
  const Document doc = Compile(
      ".* a comment line\n"
      ":h1 res=1.One\n"
      ":i1.zeta\n"
      ":ul.:li.a\n:li.b\n:ol compact.:li.x\n:li.y\n:eol.\n:eul.\n"
      ":dl.:dt.Term\n:dd.Meaning\n:edl.\n"
      ":lines.\n  kept\n  lines\n:elines.\n"
      ":note.Careful\n"
      ":p.See :link reftype=hd res=2.the second:elink. or "
      ":link reftype=hd refid=two.it again:elink.; :link reftype=inform res=7.tell:elink.\n"
      ":h1 res=2 id=TWO.Two\n:i1.Alpha\n:p.x\n");
  const auto& blocks = doc.panels[0].blocks;
  // Two bullets, two numbered items, a term, its definition, the lines, the note and the
  // paragraph. The comment line and the index entry add no block.
  ASSERT_EQ(blocks.size(), 9u);
  // Depth counts the open lists, 1 for the outermost; number is 0 except in a numbered list, which
  // counts from 1. So item y, second in the list inside the bullets, gives 2 and 2.
  auto shape = [](const Block& b) { return std::tuple(b.kind, int(b.depth), int(b.number)); };
  EXPECT_EQ(shape(blocks[0]), std::tuple(BlockKind::kBullet, 1, 0));
  EXPECT_EQ(shape(blocks[2]), std::tuple(BlockKind::kNumbered, 2, 1));
  EXPECT_EQ(shape(blocks[3]), std::tuple(BlockKind::kNumbered, 2, 2));
  EXPECT_EQ(shape(blocks[4]), std::tuple(BlockKind::kTerm, 1, 0));
  EXPECT_EQ(shape(blocks[5]), std::tuple(BlockKind::kDefinition, 1, 0));
  EXPECT_EQ(blocks[6].kind, BlockKind::kLines);
  // Leading blanks and the inner line break stay, but the breaks next to the two tags are dropped.
  EXPECT_EQ(blocks[6].spans[0].text, "  kept\n  lines");
  EXPECT_EQ(blocks[7].spans, (std::vector<Span>{{"Note: ", os2help::kBold}, {"Careful", 0}}));
  const auto& links = blocks[8].spans;
  // Plain text and links alternate ("See ", link, " or ", link, "; ", link), so the links have the
  // odd positions.
  ASSERT_EQ(links.size(), 6u);
  // The target panel comes later in the source, so a link may point forward.
  EXPECT_EQ(links[1], (Span{"the second", 0, LinkKind::kPanel, 2}));
  EXPECT_EQ(links[3], (Span{"it again", 0, LinkKind::kPanel, 2}));  // refid matched without case
  // No panel here has res 7, yet the source compiles: an inform link is not checked against the
  // panels.
  EXPECT_EQ(links[5], (Span{"tell", 0, LinkKind::kInform, 7}));
  // Index entries sorted without regard to case, each naming its panel.
  ASSERT_EQ(doc.index.size(), 2u);
  EXPECT_EQ(doc.index[0].text, "Alpha");
  // The position in doc.panels, not the res number: Alpha stands under the second panel, res 2, at
  // position 1.
  EXPECT_EQ(doc.index[0].panel, 1u);
  EXPECT_EQ(doc.index[1].text, "zeta");
  EXPECT_EQ(doc.index[1].panel, 0u);
}

TEST(HelpCompiler, CompiledLibraryReadsBackWhole) {
  const Document doc = Compile(
      ":title.T\n:h1 res=10 id=a.A\n:p.:hp7.x:ehp7. :link reftype=hd res=11.y:elink.\n"
      ":h3 res=11.B\n:i1.b\n:ul.:li.z\n:eul.\n");
  // An empty optional never equals a Document, so this also fails when the bytes are refused.
  const std::string bytes = os2help::Serialize(doc);
  EXPECT_EQ(os2help::Deserialize(bytes), doc);
  // Every cut of the file, and a byte more, is refused rather than half read.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(os2help::Deserialize(bytes.substr(0, n))) << "cut at " << n;
  EXPECT_FALSE(os2help::Deserialize(bytes + '\0'));
  std::string badMagic = bytes;
  badMagic[0] = 'X';
  EXPECT_FALSE(os2help::Deserialize(badMagic));
  // A link to a panel the file lacks is refused.
  Document dangling = doc;
  // The paragraph's last span is the link y. It is changed after compiling because the compiler
  // itself refuses a source whose link has no panel; this way the reader's own check is tested.
  dangling.panels[0].blocks[0].spans.back().linkRes = 99;
  EXPECT_FALSE(os2help::Deserialize(os2help::Serialize(dangling)));
}

TEST(HelpCompiler, BadMarkupNamesFileAndLine) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {":h1 res=1.A\n", "bad.ipf:1: error: ':h1.' before ':userdoc.'"},
      {":userdoc.\n:h1 res=1.A\n", "bad.ipf:3: error: no ':euserdoc.' at the end"},
      {":userdoc.\n:euserdoc.\n", "no panels"},
      {":userdoc.\ntext\n:euserdoc.\n", "bad.ipf:2: error: text before the first heading"},
      {":userdoc.\n:h1 res=1.A\n:foo.\n:euserdoc.\n", "bad.ipf:3: error: unknown tag ':foo'"},
      {":userdoc.\n:h1 res=1.A\n:p.&nosuch.\n:euserdoc.\n",
       "bad.ipf:3: error: unknown symbol '&nosuch.'"},
      {":userdoc.\n:h1 res=1 A\n", "is not ended by '.'"},
      {":userdoc.\n:h1 res=0.A\n:euserdoc.\n", "res must be a number from 1 to 65535, found '0'"},
      {":userdoc.\n:h1 res=x1.A\n:euserdoc.\n", "found 'x1'"},
      {":userdoc.\n:h1 res=1.\n:euserdoc.\n", "':h1.' without a title"},
      {":userdoc.\n:h1 res=1.A\n:h1 res=1.B\n:euserdoc.\n",
       "bad.ipf:3: error: res=1 is used by the panel of line 2"},
      {":userdoc.\n:h1 id=a.A\n:h1 id=A.B\n:euserdoc.\n", "id=A is used by the panel of line 2"},
      {":userdoc.\n:h1 res=1.A\n:ul.\n:li.x\n:h1 res=2.B\n:euserdoc.\n",
       "bad.ipf:5: error: ':ul.' of line 3 is not ended before ':h1.'"},
      {":userdoc.\n:h1 res=1.A\n:ul.\n:eol.\n:euserdoc.\n", "':eol.' without its ':ol.'"},
      {":userdoc.\n:h1 res=1.A\n:li.x\n:euserdoc.\n", "':li.' outside a ':ul.' or ':ol.'"},
      {":userdoc.\n:h1 res=1.A\n:ul.:dt.x\n:eul.\n:euserdoc.\n", "':dt.' outside a ':dl.'"},
      {":userdoc.\n:h1 res=1.A\n:p.:hp1.x\n:euserdoc.\n",
       "':hp1.' of line 3 is not ended before ':euserdoc.'"},
      {":userdoc.\n:h1 res=1.A\n:p.:hp1.x:ehp2.\n:euserdoc.\n", "':ehp2.' without its ':hp2.'"},
      {":userdoc.\n:h1 res=1.A\n:p.:hp1.:hp2.x\n:euserdoc.\n",
       "':hp2.' inside the ':hp1.' of line 3"},
      {":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd res=9.x:elink.\n:euserdoc.\n",
       "bad.ipf:3: error: link to res=9, which no panel has"},
      {":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd refid=zz.x:elink.\n:euserdoc.\n",
       "link to refid=zz"},
      {":userdoc.\n:h1 res=1.A\n:h1 id=b.B\n:p.:link reftype=hd refid=b.x:elink.\n:euserdoc.\n",
       "a panel without res"},
      {":userdoc.\n:h1 res=1.A\n:p.:link reftype=fn res=1.x:elink.\n:euserdoc.\n",
       "reftype=fn is not supported"},
      {":userdoc.\n:h1 res=1.A\n:p.:link res=1.x:elink.\n:euserdoc.\n", "':link.' without reftype"},
      {":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd res=1.:elink.\n:euserdoc.\n", "has no text"},
      {":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd res=1.x\n:euserdoc.\n",
       "':link.' of line 3 is not ended"},
      {":userdoc.\n:h1 res=1.A\n:p.x:elink.\n:euserdoc.\n", "':elink.' without its ':link.'"},
      {":userdoc.\n:h1 res=1.A\n:lines.\nx\n:euserdoc.\n", "':lines.' of line 3 is not ended"},
      {":userdoc.\n:h1 res=1.A\n:i1.\n:euserdoc.\n", "':i1.' without text"},
      {":userdoc.\n:h1 res=1.A\n:euserdoc.\nmore\n", "bad.ipf:4: error: text after ':euserdoc.'"},
      {":userdoc.\n:userdoc.\n", "bad.ipf:2: error: a second ':userdoc.'"},
      {":userdoc.\n:h1 res=1.A\n:title.T\n:euserdoc.\n", "':title.' after the first heading"},
      {":userdoc.\n:h1 res=1 x='open.A\n", "attribute 'x' is not closed"},
  };
  // A failed case does not stop the others, and the second ErrorOf call runs only to print a
  // failure.
  for (const auto& c : cases)
    EXPECT_NE(ErrorOf(c.source).find(c.error), std::string::npos)
        << c.source << "\n-> " << ErrorOf(c.source);
}

TEST(HelpCompiler, ColonsAndAmpersandsThatAreNoMarkupStayText) {
  // A colon before a blank and an ampersand name without its period are plain text, whereas
  // '&nosuch.' with the period is an error.
  const Document doc = Compile(":h1 res=1.A\n:p.Time: 5 & more &x\n");
  EXPECT_EQ(doc.panels[0].blocks[0].spans[0].text, "Time: 5 & more &x");
}

}  // namespace
