// The compiler in process: preprocessor, expressions, strings, the short control forms,
// warnings and errors with their file and line. Scripts live in an in-memory file set;
// anything else (the layer's headers) is read from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "compiler.h"
#include "os2/pmkeys.h"
#include "os2/resources.h"

namespace {

using Files = std::map<std::string, std::string>;
// The directory matters as much as the name. Quoted includes and image files are looked up beside
// the script, so the cases place their files under /src, and the expected errors spell out this
// path.
constexpr const char* kScript = "/src/test.rc";

// Adds the script to the file set under kScript and compiles it from there. The set is taken by
// value, so the added entry never reaches the caller's map, and an entry already stored under
// kScript would be replaced.
rc::CompileResult Compile(const std::string& script, Files files = {}) {
  files[kScript] = script;
  rc::CompileOptions options;
  options.scriptPath = kScript;
  options.includeDirs = {"/inc", OS2_INCLUDE_DIR};
  // The lambda holds its own copy of the map, so it does not depend on this function's local
  // variables.
  options.reader = [files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    // The in-memory set is asked first. rfind with position 0 can match only at the start, which
    // makes this a prefix test. Any other path counts as missing, so a case that expects a missing
    // include cannot pick up a stray file from the host.
    if (path.rfind(OS2_INCLUDE_DIR, 0) == 0 || path.rfind(RC_TEST_DATA, 0) == 0)
      return rc::ReadHostFile(path);
    return std::nullopt;
  };
  return rc::Compile(options);
}

// A missing resource is recorded as a failure that does not stop the test, and empty bytes come
// back. Callers that index into the result must therefore check its size first.
rc::Bytes ResourceOf(const rc::CompileResult& r, uint16_t type, uint16_t id) {
  for (const rc::Resource& res : r.resources) {
    if (res.type == type && res.id == id) return res.bytes;
  }
  ADD_FAILURE() << "no resource " << type << "/" << id;
  return {};
}

// Cuts off the last byte, the zero that ends a stored string. The test for empty bytes keeps end()
// - 1 valid and makes a missing resource differ from an empty string, which is stored as one zero
// byte and comes back as "".
std::string StringOf(const rc::CompileResult& r, uint16_t id) {
  rc::Bytes b = ResourceOf(r, RT_STRING, id);
  return b.empty() ? "<none>" : std::string(b.begin(), b.end() - 1);
}

// Binary mode and the stream buffer iterators keep each byte as it is. Formatted reading would
// skip whitespace bytes and damage the image.
std::string FixturePng() {
  std::ifstream in(std::string(RC_TEST_DATA) + "/bitmap.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a table with the single string id 1, the id the tests read back. The text is pasted in
// without added quotes, so a caller can pass a quoted literal or a macro name to be expanded. The
// closing newline lets a directive follow on a line of its own.
std::string Strings(const std::string& text) { return "STRINGTABLE BEGIN 1 " + text + " END\n"; }

TEST(RcPreprocessor, DirectivesChooseTheText) {
  const struct {
    const char* what;
    std::string script;
    Files files;
  } cases[] = {
      {"define", "#define T \"yes\"\n" + Strings("T"), {}},
      {"undef",
       "#define X\n#undef X\n#ifdef X\n" + Strings("\"no\"") + "#else\n" + Strings("\"yes\"") +
           "#endif\n",
       {}},
      {"ifndef", "#ifndef X\n" + Strings("\"yes\"") + "#endif\n", {}},
      {"if expression",
       "#define N 3\n#if N * 2 == 6 && defined(N) && !defined M\n" + Strings("\"yes\"") +
           "#endif\n",
       {}},
      {"elif",
       "#if 0\n" + Strings("\"no\"") + "#elif 2 > 1\n" + Strings("\"yes\"") + "#else\n" +
           Strings("\"no\"") + "#endif\n",
       {}},
      {"nested in inactive text",
       "#if 0\n#if 1\n" + Strings("\"no\"") + "#endif\n#else\n" + Strings("\"yes\"") + "#endif\n",
       {}},
      {"undefined symbol in #if is 0",
       "#if UNDEFINED\n" + Strings("\"no\"") + "#else\n" + Strings("\"yes\"") + "#endif\n",
       {}},
      {"RC_INVOKED", "#ifdef RC_INVOKED\n" + Strings("\"yes\"") + "#endif\n", {}},
      {"joined line", "#define T \\\n  \"yes\"\n" + Strings("T"), {}},
      {"comments", "/* a\n b */ STRINGTABLE // c\nBEGIN 1 \"yes\" END\n", {}},
      {"quoted include beside the script",
       "#include \"local.h\"\n" + Strings("T"),
       {{"/src/local.h",
         "#define T \"yes\"\nint SkippedDeclaration(void);\nstruct S { char c = 'x'; };\n"}}},
      {"quoted include along -I",
       "#include \"lib.h\"\n" + Strings("T"),
       {{"/inc/lib.h", "#define T \"yes\"\n"}}},
      {"angle include only along -I",
       "#include <local.h>\n" + Strings("T"),
       {{"/src/local.h", "#define T \"no\"\n"}, {"/inc/local.h", "#define T \"yes\"\n"}}},
      {"backslash separator",
       "#include \"sub\\defs.h\"\n" + Strings("T"),
       {{"/src/sub/defs.h", "#define T \"yes\"\n"}}},
      {"an included script is read in full",
       "#include \"part.rc\"\n",
       {{"/src/part.rc", Strings("\"yes\"")}}},
      {"system headers of a shared header",
       "#include \"shared.h\"\n" + Strings("T"),
       {{"/src/shared.h", "#pragma once\n#include <cstdint>\n#define T \"yes\"\n"}}},
      {"pragma once",
       "#include \"part.rc\"\n#include \"part.rc\"\n",
       {{"/src/part.rc", "#pragma once\n" + Strings("\"yes\"")}}},
      {"nested includes",
       "#include \"a.h\"\n" + Strings("T"),
       {{"/src/a.h", "#include \"b.h\"\n#define T U\n"}, {"/src/b.h", "#define U \"yes\"\n"}}},
  };
  for (const auto& c : cases) {
    rc::CompileResult r = Compile(c.script, c.files);
    // The streamed text is evaluated only when the assertion fails, which is exactly when r.error
    // holds a message to dereference.
    ASSERT_FALSE(r.error) << c.what << ": " << *r.error;
    EXPECT_EQ(StringOf(r, 1), "yes") << c.what;
  }
}

// The values pin down grouping and width. 10 - 3 - 2 is 5 only when grouped from the left, as the
// other way gives 9. 7 / 2 + 7 % 2 * 10 is 3 + 1 * 10 = 13. The USHORT cast keeps the low 16 bits
// of 0x12345, while the SHORT cast turns 0xFFFF into -1, which fills all 32 bits.
TEST(RcExpressions, OperatorsCastsAndHeaderConstants) {
  const struct {
    const char* expression;
    uint32_t value;
  } cases[] = {
      {"0x10 | 0x01", 0x11},
      {"~0 & 0xFF", 0xFF},
      {"(1 + 2) << 4", 48},
      {"10 - 3 - 2", 5},
      {"7 / 2 + 7 % 2 * 10", 13},
      {"-1", 0xFFFFFFFF},
      {"'A' + 1", 66},
      {"((USHORT)0x12345)", 0x2345},
      {"((SHORT)0xFFFF)", 0xFFFFFFFF},
      {"WS_VISIBLE | WS_TABSTOP | BS_DEFAULT", 0x80020400},
      {"FCF_STANDARD & ~FCF_MENU", 0xCC3B},
      {"WC_BUTTON", 0xFFFF0003},
      {"VK_F3 + AF_VIRTUALKEY", 0x24},
      {"MIT_END", 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    // The leading 0L makes the whole value a long, so it is stored in four bytes and not as a
    // 16-bit word. The parentheses keep the addition from regrouping the looser operators of a
    // case, such as | or <<.
    std::string script =
        "#include \"os2/pmstyles.h\"\n#include \"os2/pmkeys.h\"\nRCDATA 1 BEGIN 0L + (" +
        std::string(c.expression) + ") END\n";
    rc::CompileResult r = Compile(script);
    ASSERT_FALSE(r.error) << c.expression << ": " << *r.error;
    rc::Bytes b = ResourceOf(r, RT_RCDATA, 1);
    // This has to stop the test before the four bytes are read, because ResourceOf may have
    // returned nothing.
    ASSERT_EQ(b.size(), 4u) << c.expression;
    // Puts the value together from its low byte up, so 0x80020400 is stored as 00 04 02 80. The
    // top byte is widened to uint32_t before the shift, since as a promoted int a byte of 0x80 or
    // more would run into the sign bit.
    EXPECT_EQ(uint32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24), c.value)
        << c.expression;
  }
}

// Scripts include these headers, so the compiler must read every constant they define.
TEST(RcExpressions, EveryHeaderConstantIsReadable) {
  for (const char* header : {"os2/pmstyles.h", "os2/pmkeys.h"}) {
    std::ifstream in(std::string(OS2_INCLUDE_DIR) + "/" + header);
    std::string line, values;
    size_t count = 0;
    while (std::getline(in, line)) {
      // Only lines with #define in the first column count. The name starts at position 8, just
      // after "#define ", and runs to the next space. With no further space the length becomes
      // very large and substr takes the rest of the line.
      if (line.rfind("#define ", 0) != 0) continue;
      std::string name = line.substr(8, line.find(' ', 8) - 8);
      // count++ yields the old count, so only the first name goes without a comma: "0L + A, 0L +
      // B". The 0L makes each entry a long whatever the size of its constant.
      values += (count++ ? ", 0L + " : "0L + ") + name;
    }
    // Keeps the test from passing on nothing, as it could if the header did not open or its lines
    // had another form.
    ASSERT_GT(count, 10u) << header;
    rc::CompileResult r =
        Compile("#include \"" + std::string(header) + "\"\nRCDATA 1 BEGIN " + values + " END\n");
    ASSERT_FALSE(r.error) << header << ": " << *r.error;
    // Each long takes four bytes, so the size shows that no constant was dropped.
    EXPECT_EQ(ResourceOf(r, RT_RCDATA, 1).size(), 4 * count) << header;
  }
}

// A plain number takes two bytes, one with the suffix L four, and a string its characters plus a
// zero, here 2 + 4 + 3 + 2 + 2 + 4 = 17 bytes. Both -1 and 65535 are accepted as words and give
// the same FF FF.
TEST(RcExpressions, WordsLongsAndStringsInValueLists) {
  rc::CompileResult r = Compile("RCDATA 1 BEGIN 1, 2L, \"ab\", -1, 65535, 0xFFFFFFFFL END\n");
  ASSERT_FALSE(r.error) << *r.error;
  EXPECT_EQ(ResourceOf(r, RT_RCDATA, 1), (rc::Bytes{1, 0, 2, 0, 0, 0, 'a', 'b', 0, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The literals are raw, so the script receives the backslashes and doubled quotes exactly as
// shown. In the last case \x41 and \101 are both 'A', \0 is a zero byte and the x after it is an
// ordinary character. Its expected text needs the explicit length 4, because a plain C string
// would end at that zero.
TEST(RcStrings, EscapesAndDoubledQuotes) {
  const struct {
    const char* literal;
    std::string text;
  } cases[] = {
      {R"("a""b")", "a\"b"},   {R"("""")", "\""},
      {R"("")", ""},           {R"("\t\n\a\\\"")", "\t\n\a\\\""},
      {R"("~Open")", "~Open"}, {R"("\x41\101\0x")", std::string("AA\0x", 4)},
  };
  for (const auto& c : cases) {
    rc::CompileResult r = Compile(Strings(c.literal));
    ASSERT_FALSE(r.error) << c.literal << ": " << *r.error;
    EXPECT_EQ(StringOf(r, 1), c.text) << c.literal;
  }
}

std::string InDialog(const std::string& statement) {
  return "#include \"os2/pmstyles.h\"\nDLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 100, "
         "100\nBEGIN\n" +
         statement + "\nEND END\n";
}

// Each short form is paired with the CONTROL statement it stands for. Styles a script gives are
// added to the defaults, as WS_GROUP joins WS_TABSTOP for RADIOBUTTON, and NOT takes a default
// away, as for AUTOCHECKBOX. LISTBOX, SPINBUTTON and NOTEBOOK take no text, which equals an empty
// one. The class "#3" means the same as WC_BUTTON, and a CONTROL without a style gets WS_VISIBLE.
TEST(RcDialogStatements, ShortFormsAreTheirControlWithDefaultStyles) {
  const struct {
    const char* shortForm;
    const char* control;
  } cases[] = {
      {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE"},
      {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, BS_DEFAULT | WS_TABSTOP | WS_VISIBLE"},
      {"AUTOCHECKBOX \"t\", 5, 1, 2, 3, 4, NOT WS_TABSTOP",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, BS_AUTOCHECKBOX | WS_VISIBLE"},
      {"RADIOBUTTON \"t\", 5, 1, 2, 3, 4, WS_GROUP",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP | "
       "WS_VISIBLE"},
      {"LTEXT \"t\", 5, 1, 2, 3, 4",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_STATIC, SS_TEXT | WS_GROUP | WS_VISIBLE"},
      {"CTEXT \"t\", 5, 1, 2, 3, 4, DT_MNEMONIC",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_STATIC, SS_TEXT | DT_CENTER | DT_MNEMONIC | WS_GROUP | "
       "WS_VISIBLE"},
      {"RTEXT \"t\", 5, 1, 2, 3, 4",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_STATIC, SS_TEXT | DT_RIGHT | WS_GROUP | WS_VISIBLE"},
      {"GROUPBOX \"t\", 5, 1, 2, 3, 4",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE"},
      {"ENTRYFIELD \"\", 5, 1, 2, 3, 4, ES_MARGIN",
       "CONTROL \"\", 5, 1, 2, 3, 4, WC_ENTRYFIELD, ES_MARGIN | WS_TABSTOP | WS_VISIBLE"},
      {"LISTBOX 5, 1, 2, 3, 4, LS_EXTENDEDSEL",
       "CONTROL \"\", 5, 1, 2, 3, 4, WC_LISTBOX, LS_EXTENDEDSEL | WS_TABSTOP | WS_VISIBLE"},
      {"SPINBUTTON 5, 1, 2, 3, 4",
       "CONTROL \"\", 5, 1, 2, 3, 4, WC_SPINBUTTON, SPBS_MASTER | WS_TABSTOP | WS_VISIBLE"},
      {"NOTEBOOK 5, 1, 2, 3, 4",
       "CONTROL \"\", 5, 1, 2, 3, 4, WC_NOTEBOOK, WS_TABSTOP | WS_VISIBLE"},
      {"ICON 7, 5, 1, 2, 3, 4", "CONTROL 7, 5, 1, 2, 3, 4, WC_STATIC, SS_ICON | WS_VISIBLE"},
      {"CONTROL \"t\", 5, 1, 2, 3, 4, \"#3\", 0", "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, 0"},
      {"CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON",
       "CONTROL \"t\", 5, 1, 2, 3, 4, WC_BUTTON, WS_VISIBLE"},
  };
  for (const auto& c : cases) {
    rc::CompileResult a = Compile(InDialog(c.shortForm));
    rc::CompileResult b = Compile(InDialog(c.control));
    ASSERT_FALSE(a.error) << c.shortForm << ": " << *a.error;
    ASSERT_FALSE(b.error) << c.control << ": " << *b.error;
    // Comparing the whole dialogs covers text, id, position, class and style together, without
    // writing out the binary layout here.
    EXPECT_EQ(ResourceOf(a, RT_DIALOG, 1), ResourceOf(b, RT_DIALOG, 1)) << c.shortForm;
  }
}

// The second script uses braces for BEGIN and END, and small letters for its keywords. The first
// has no error check of its own, but if it failed, ResourceOf would report the missing dialog.
TEST(RcDialogStatements, BracesAndKeywordsInAnyCase) {
  rc::CompileResult a = Compile(InDialog("PUSHBUTTON \"t\", 5, 1, 2, 3, 4"));
  rc::CompileResult b = Compile(
      "#include \"os2/pmstyles.h\"\ndlgtemplate 1 { Dialog \"\", 1, 0, 0, 100, 100 {\n"
      "pushbutton \"t\", 5, 1, 2, 3, 4 } }\n");
  ASSERT_FALSE(b.error) << *b.error;
  EXPECT_EQ(ResourceOf(a, RT_DIALOG, 1), ResourceOf(b, RT_DIALOG, 1));
}

// img.png exists only in /src/sub, beside the part.rc that names it, so looking beside the main
// script would fail. The other name reaches the compiler with a single backslash, which has to
// work as a directory separator.
TEST(RcImages, FileNamesRelativeToTheirScript) {
  std::string png = FixturePng();
  rc::CompileResult r = Compile("#include \"sub/part.rc\"\nBITMAP 2 \"pics\\a.png\"\n",
                                {{"/src/sub/part.rc", "ICON 1 LOADONCALL img.png\n"},
                                 {"/src/sub/img.png", png},
                                 {"/src/pics/a.png", png}});
  ASSERT_FALSE(r.error) << *r.error;
  // ICON yields an RT_POINTER resource, and the PNG is stored byte for byte, without conversion.
  EXPECT_EQ(ResourceOf(r, RT_POINTER, 1), rc::Bytes(png.begin(), png.end()));
  EXPECT_EQ(ResourceOf(r, RT_BITMAP, 2), rc::Bytes(png.begin(), png.end()));
  // Images belong in the file list as well as scripts, or a dependency list made from it would
  // miss a changed picture.
  EXPECT_NE(std::find(r.files.begin(), r.files.end(), "/src/sub/img.png"), r.files.end());
}

// Every accelerator option becomes its flag; a bare key is a character. POINTER is read
// as ICON is: a PNG pointer resource.
TEST(RcStatements, AcceleratorOptionsAndPointers) {
  std::string png = FixturePng();
  rc::CompileResult r = Compile(
      "#include \"os2/pmkeys.h\"\nACCELTABLE 1 BEGIN\n"
      "\"S\", 1, CONTROL, SHIFT\n0x1F, 2, SCANCODE, ALT\nVK_F4, 3, VIRTUALKEY, ALT, SYSCOMMAND\n"
      "VK_F1, 4, VIRTUALKEY, HELP\nVK_ALT, 5, VIRTUALKEY, LONEKEY\n65, 6\nEND\n"
      "POINTER 7 \"p.png\"\n",
      {{"/src/p.png", png}});
  ASSERT_FALSE(r.error) << *r.error;
  // Each row holds the flags, the key and the command, in the order of the stored words, whereas
  // the script puts the options last. The first and last entries name no key type and are expected
  // as AF_CHAR.
  const uint16_t expected[][3] = {
      {AF_CHAR | AF_CONTROL | AF_SHIFT, 'S', 1},
      {AF_SCANCODE | AF_ALT, 0x1F, 2},
      {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F4, 3},
      {AF_VIRTUALKEY | AF_HELP, VK_F1, 4},
      {AF_VIRTUALKEY | AF_LONEKEY, VK_ALT, 5},
      {AF_CHAR, 65, 6},
  };
  rc::Bytes table = ResourceOf(r, RT_ACCELTABLE, 1);
  // The table is a head of four bytes and then six bytes per entry, so these six entries make 40.
  // The test must stop here on a wrong size, because word() reads without checking bounds.
  ASSERT_EQ(table.size(), 4 + 6 * std::size(expected));
  auto word = [&](size_t at) { return uint16_t(table[at] | table[at + 1] << 8); };
  EXPECT_EQ(word(0), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    // Entry i starts at 4 + 6 * i and each field is two bytes further on. For i = 2 and f = 1 that
    // is byte 18, where VK_F4 is expected.
    for (size_t f = 0; f < 3; ++f) EXPECT_EQ(word(4 + 6 * i + 2 * f), expected[i][f]) << i;
  }
  EXPECT_EQ(ResourceOf(r, RT_POINTER, 7), rc::Bytes(png.begin(), png.end()));
}

TEST(RcDiagnostics, WarningsForOddButValidInput) {
  const struct {
    const char* what;
    std::string script;
    std::string warning;
  } cases[] = {
      {"control data size", InDialog("CONTROL \"\", 5, 1, 2, 3, 4, \"X\"\nCTLDATA 10, 1"),
       "test.rc:5: warning: control data starts with the size 10 but holds 4 bytes"},
      {"virtual key as character", "#include \"os2/pmkeys.h\"\nACCELTABLE 1 BEGIN\nVK_F3, 5\nEND\n",
       "test.rc:3: warning: VK_F3 is read as a character; add VIRTUALKEY"},
      {"same key twice", "ACCELTABLE 1 BEGIN\n\"a\", 5\n\"a\", 6\nEND\n",
       "test.rc:3: warning: the same key and options as the entry at /src/test.rc:2"},
      {"control id twice",
       InDialog("PUSHBUTTON \"a\", 5, 1, 2, 3, 4\nPUSHBUTTON \"b\", 5, 1, 2, 3, 4"),
       "test.rc:5: warning: control id 5 used twice"},
      {"menu id twice", "MENU 1 BEGIN\nMENUITEM \"a\", 5\nMENUITEM \"b\", 5\nEND\n",
       "test.rc:3: warning: menu item id 5 used twice"},
      {"redefinition", "#define A 1\n#define A 2\n" + Strings("\"x\""),
       "test.rc:2: warning: 'A' redefined"},
      {"leading zero", "RCDATA 1 BEGIN\n010\nEND\n",
       "test.rc:2: warning: number '010' has a leading zero"},
      {"unknown escape", Strings("\"\\q\""), "test.rc:1: warning: unknown escape sequence '\\q'"},
      {"empty table", "STRINGTABLE\nBEGIN\nEND\n", "test.rc:1: warning: empty string table"},
      {"no resources", "\n", "warning: the script holds no resources"},
  };
  for (const auto& c : cases) {
    rc::CompileResult r = Compile(c.script);
    ASSERT_FALSE(r.error) << c.what << ": " << *r.error;
    bool found = false;
    // A match anywhere in the text is enough, so the directory in front of test.rc may be left
    // out. Further warnings do not fail the case.
    for (const std::string& w : r.warnings) found = found || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": no warning \"" << c.warning << "\" among "
                       << testing::PrintToString(r.warnings);
  }
}

TEST(RcDiagnostics, ErrorsNameFileAndLine) {
  const struct {
    const char* what;
    std::string script;
    Files files;
    std::string where;  // "file:line"
    std::string message;
  } cases[] = {
      {"missing #endif", "\n#ifdef X\n" + Strings("\"a\""), {}, "/src/test.rc:2", "missing #endif"},
      {"#else without #if", "#else\n", {}, "/src/test.rc:1", "#else without #if"},
      {"#error", "\n#error stop here\n", {}, "/src/test.rc:2", "#error stop here"},
      {"unknown directive",
       "#frobnicate\n",
       {},
       "/src/test.rc:1",
       "unknown directive '#frobnicate'"},
      {"division by zero",
       "RCDATA 1 BEGIN\n1 / 0\nEND\n",
       {},
       "/src/test.rc:2",
       "division by zero"},
      {"function-like macro",
       "#define F(x) x\nRCDATA 1 BEGIN\nF(1)\nEND\n",
       {},
       "/src/test.rc:3",
       "function-like macro 'F'"},
      {"word out of range",
       "RCDATA 1 BEGIN 70000 END\n",
       {},
       "/src/test.rc:1",
       "does not fit 16 bits"},
      {"coordinate out of range",
       InDialog("PUSHBUTTON \"a\", 5, 40000, 2, 3, 4"),
       {},
       "/src/test.rc:4",
       "x 40000 out of range"},
      {"include not found",
       "\n#include \"nothere.h\"\n",
       {},
       "/src/test.rc:2",
       "cannot find include file 'nothere.h'"},
      {"bad window class",
       InDialog("CONTROL \"a\", 5, 1, 2, 3, 4, 12"),
       {},
       "/src/test.rc:4",
       "a window class is a string or a WC_ constant"},
      {"empty window class name",
       InDialog("CONTROL \"a\", 5, 1, 2, 3, 4, \"\""),
       {},
       "/src/test.rc:4",
       "a window class name is a text"},
      {"unterminated comment", "\n/* never closed\n", {}, "/src/test.rc:2", "unterminated comment"},
      {"two windows in one template",
       "DLGTEMPLATE 1 BEGIN\nDIALOG \"\", 1, 0, 0, 9, 9\nDIALOG \"\", 2, 0, 0, 9, 9\nEND\n",
       {},
       "/src/test.rc:3",
       "a dialog template holds one window"},
      {"missing END before a statement",
       "MENU 1\nBEGIN\nMENUITEM \"a\", 1\nSTRINGTABLE BEGIN 1 \"x\" END\n",
       {},
       "/src/test.rc:4",
       "missing END before"},
      {"submenus nested too deeply",
       "MENU 1 BEGIN\n" +
           [] {
             std::string nest;
             for (int i = 0; i < 20; ++i)
               nest += "SUBMENU \"a\", " + std::to_string(i + 1) + " BEGIN\n";
             return nest;
           }() +
           "END\n",
       {},
       "/src/test.rc:18",
       "submenus nested too deeply"},
      {"accelerator key of two characters",
       "ACCELTABLE 1 BEGIN\n\"ab\", 5\nEND\n",
       {},
       "/src/test.rc:2",
       "an accelerator key is one character"},
      {"subitem value count",
       "HELPSUBTABLE 1 SUBITEMSIZE 3\nBEGIN\nHELPSUBITEM 1, 2\nEND\n",
       {},
       "/src/test.rc:3",
       "HELPSUBITEM needs 3 values, found 2"},
      {"help item window 0",
       "HELPTABLE 1 BEGIN\nHELPITEM 0, 2, 3\nEND\n",
       {},
       "/src/test.rc:2",
       "window id of 0 would end the table"},
      {"error inside an included script",
       "#include \"bad.rc\"\n",
       {{"/src/bad.rc", "\n\nFOO 1\n"}},
       "/src/bad.rc:3",
       "unknown keyword 'FOO'"},
      {"undefined symbol through a macro",
       "#define ID MISSING\n\nRCDATA ID BEGIN 1 END\n",
       {},
       "/src/test.rc:3",
       "undefined symbol 'MISSING'"},
      {"recursive include",
       "#include \"test.rc\"\n",
       {},
       "/src/test.rc:1",
       "#include nested too deeply"},
      {"number wider than 32 bits",
       "RCDATA 1 BEGIN 0x100000000L END\n",
       {},
       "/src/test.rc:1",
       "does not fit 32 bits"},
  };
  for (const auto& c : cases) {
    rc::CompileResult r = Compile(c.script, c.files);
    // The next two checks dereference r.error, so a script that compiles after all must end the
    // test here.
    ASSERT_TRUE(r.error) << c.what;
    // The message has to begin with the place, so a right line number further along in the text
    // does not count.
    EXPECT_EQ(r.error->rfind(c.where + ": error: ", 0), 0u) << c.what << ": " << *r.error;
    EXPECT_NE(r.error->find(c.message), std::string::npos) << c.what << ": " << *r.error;
    // A failed compile must hand out no resources, so that a caller cannot carry on with part of a
    // script.
    EXPECT_TRUE(r.resources.empty()) << c.what;
  }
}

}  // namespace
