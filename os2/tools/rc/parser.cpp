// Top-level statements and the token helpers of the parser; dialog templates are in
// dialog_parser.cpp.
#include "parser.h"

#include "os2/pmkeys.h"
#include "os2/pmstyles.h"
#include "os2/resources.h"
#include "os2/host.h"

namespace rc {
namespace {

// Reads preprocessed tokens from in_ and collects the resources they describe in resources_. Run
// picks a statement method by keyword; that method reads the id, load options and block, gathers
// the entries and hands finished bytes to Add. Block loops run on AtEnd, which consumes the
// closing token and uses the location from Begin in its messages. codepage_ is carried from one
// statement to the next: menus and accelerator tables take the value current when they are added,
// so CODEPAGE affects only what follows it.
constexpr int kMaxMenuDepth = 16;

// Lets AtEnd report a forgotten END at the statement that follows, instead of complaining about an
// unexpected entry.
bool IsTopKeyword(const Token& t) {
  for (const char* k : {"DLGTEMPLATE", "MENU", "ACCELTABLE", "STRINGTABLE", "HELPTABLE",
                        "HELPSUBTABLE", "POINTER", "BITMAP", "RCDATA", "CODEPAGE"}) {
    if (t.IsKeyword(k)) return true;
  }
  return false;
}

std::string Describe(const Token& t) { return t.Describe(); }

// Appends the closing NUL, so "Hi" gives 3 bytes and an empty string gives 1.
Bytes TextBytes(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

}  // namespace

// Tokens and values.

void Parser::Expect(const char* punct) {
  Token t = in_.Next();
  if (!t.IsPunct(punct))
    Fail(t.where, std::string("expected '") + punct + "', found " + Describe(t));
}

// Consumes the token only on a match; otherwise the input stays as it was and the caller can try
// another form.
bool Parser::Accept(const char* punct) {
  if (!in_.Peek().IsPunct(punct)) return false;
  in_.Next();
  return true;
}

// An empty field uses up its own comma but leaves the next one. For "Open", 5, , 1 the style call
// takes the second comma, sees the third and returns false; the attribute call then takes the
// third and reads 1.
bool Parser::OptionalField() {
  if (!Accept(",")) return false;
  return !in_.Peek().IsPunct(",");
}

Value Parser::Expression(const char* what) {
  ExpressionParser p(in_, diagnostics_, Undefined::Error);
  if (!p.AtStart())
    Fail(in_.Peek().where, std::string("expected ") + what + ", found " + Describe(in_.Peek()));
  return p.Parse();
}

int64_t Parser::Number(const char* what, int64_t min, int64_t max) {
  // Taken before the expression is consumed, so a range error points at its first token and not
  // behind it.
  SourceLocation where = in_.Peek().where;
  int64_t v = Expression(what).number;
  if (v < min || v > max)
    Fail(where, std::string(what) + " " + std::to_string(v) + " out of range");
  return v;
}

// Accepts signed and unsigned spellings of 16 bits: -1 becomes 65535.
uint16_t Parser::Id(const char* what) { return uint16_t(Number(what, -32768, 65535)); }

int16_t Parser::Coordinate(const char* what) { return int16_t(Number(what, -32768, 32767)); }

uint32_t Parser::Style(uint32_t defaults, const char* what) {
  ExpressionParser p(in_, diagnostics_, Undefined::Error);
  // NOT is tested separately so that a style can begin with it.
  if (!p.AtStart() && !in_.Peek().IsKeyword("NOT"))
    Fail(in_.Peek().where, std::string("expected ") + what + ", found " + Describe(in_.Peek()));
  return p.ParseStyle(defaults);
}

// Starts from no default bits and tests the 32-bit result before narrowing, so high bits are
// reported and not dropped.
uint16_t Parser::Flags16(const char* what) {
  SourceLocation where = in_.Peek().where;
  uint32_t v = Style(0, what);
  if (v > 0xFFFF) Fail(where, std::string(what) + " does not fit 16 bits");
  return uint16_t(v);
}

std::string Parser::String(const char* what) {
  Token t = in_.Next();
  if (t.kind != TokenKind::String)
    Fail(t.where, std::string("expected ") + what + " (a string), found " + Describe(t));
  return t.value;
}

uint16_t Parser::ResourceId() { return uint16_t(Number("resource id", 0, 65535)); }

// Takes the words in any order and number, including none; they have no effect on the resource.
void Parser::SkipLoadOptions() {
  for (;;) {
    const Token& t = in_.Peek();
    bool option = false;
    for (const char* k : {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE",
                          "IMPURE", "SEGALIGN"}) {
      option = option || t.IsKeyword(k);
    }
    if (!option) return;
    in_.Next();
  }
}

// The returned location is meant for AtEnd, which names it when the block is not closed.
SourceLocation Parser::Begin() {
  Token t = in_.Next();
  if (!t.IsKeyword("BEGIN") && !t.IsPunct("{"))
    Fail(t.where, "expected BEGIN or '{', found " + Describe(t));
  return t.where;
}

// Consumes the closing token when it returns true, so a caller must stop asking then. The two
// styles mix: a block opened with BEGIN may be closed with }.
bool Parser::AtEnd(const SourceLocation& begin) {
  const Token& t = in_.Peek();
  if (t.IsKeyword("END") || t.IsPunct("}")) {
    in_.Next();
    return true;
  }
  if (t.kind == TokenKind::End) Fail(begin, "missing END for this BEGIN");
  if (IsTopKeyword(t))
    Fail(t.where, "missing END before " + Describe(t) + " (block opened at " + begin.Text() + ")");
  return false;
}

// Words (16-bit), long values (32-bit, an L suffix) and strings (with their NUL).
Bytes Parser::ValueList(const char* what, std::optional<Value>* first) {
  ByteWriter w;
  do {
    if (in_.Peek().kind == TokenKind::String) {
      w.Text(in_.Next().value);
      // In a do-while, continue goes to the Accept test, so a comma after a string works as it
      // does after a number.
      continue;
    }
    SourceLocation where = in_.Peek().where;
    Value v = Expression(what);
    // A leading string has already put at least its NUL into w, so a number after it is not taken
    // as the first value.
    if (first && w.size() == 0) *first = v;
    // Signed and unsigned readings both pass: without L, -1 and 65535 give the same word 0xFFFF,
    // while 65536 fails and 65536L takes four bytes.
    if (v.isLong ? (v.number < INT32_MIN || v.number > UINT32_MAX)
                 : (v.number < -32768 || v.number > 65535))
      Fail(where, std::string(what) + " value " + std::to_string(v.number) + " does not fit " +
                      (v.isLong ? "32" : "16") + " bits");
    v.isLong ? w.U32(uint32_t(v.number)) : w.U16(uint32_t(v.number));
  } while (Accept(","));
  return w.Take();
}

void Parser::Add(uint16_t type, uint16_t id, Bytes bytes, const SourceLocation& where) {
  resources_.Add(Resource{type, id, std::move(bytes), where});
}

// Statements.

ResourceSet Parser::Run() {
  for (;;) {
    Token t = in_.Next();
    if (t.kind == TokenKind::End) break;
    if (t.IsKeyword("DLGTEMPLATE")) {
      DialogTemplate(t);
    } else if (t.IsKeyword("MENU")) {
      Menu(t);
    } else if (t.IsKeyword("ACCELTABLE")) {
      AccelTable(t);
    } else if (t.IsKeyword("STRINGTABLE")) {
      StringTable(t);
    } else if (t.IsKeyword("HELPTABLE")) {
      HelpTable(t);
    } else if (t.IsKeyword("HELPSUBTABLE")) {
      HelpSubTable(t);
    } else if (t.IsKeyword("POINTER") || t.IsKeyword("ICON")) {
      Image(t, RT_POINTER);
    } else if (t.IsKeyword("BITMAP")) {
      Image(t, RT_BITMAP);
    } else if (t.IsKeyword("RCDATA")) {
      RcData(t);
    } else if (t.IsKeyword("CODEPAGE")) {
      codepage_ = uint16_t(Number("code page", 0, 65535));
    } else if (t.kind == TokenKind::Ident) {
      Fail(t.where, "unknown keyword " + Quote(t.text));
    } else {
      Fail(t.where, "expected a resource statement, found " + Describe(t));
    }
  }
  if (resources_.all().empty())
    diagnostics_.Warn(in_.Peek().where, "the script holds no resources");
  // Moves the collected set out, so Run is good for one call per Parser.
  return std::move(resources_);
}

void Parser::Menu(const Token& keyword) {
  uint16_t id = ResourceId();
  SkipLoadOptions();
  SourceLocation begin = Begin();
  // One map for the whole menu, handed down through the submenus, so an id repeated at another
  // level is noticed too.
  std::map<uint16_t, SourceLocation> seen;
  Add(RT_MENU, id, MenuBytes(MenuItems(begin, 0, seen), codepage_), keyword.where);
}

std::vector<MenuItem> Parser::MenuItems(const SourceLocation& begin, int depth,
                                        std::map<uint16_t, SourceLocation>& seen) {
  // The top level has depth 0, so sixteen nested submenus pass and the seventeenth fails. This
  // bounds the recursion.
  if (depth > kMaxMenuDepth) Fail(begin, "submenus nested too deeply");
  std::vector<MenuItem> items;
  while (!AtEnd(begin)) {
    Token t = in_.Next();
    bool submenu = t.IsKeyword("SUBMENU");
    if (!submenu && !t.IsKeyword("MENUITEM"))
      Fail(t.where, "expected MENUITEM or SUBMENU, found " + Describe(t));
    MenuItem item;
    // A separator has no text or id of its own and bypasses the duplicate check, so many of them
    // can share MID_NONE.
    if (!submenu && in_.Peek().IsKeyword("SEPARATOR")) {
      in_.Next();
      item.style = MIS_SEPARATOR;
      item.id = uint16_t(MID_NONE);
    } else {
      item.text = String("menu item text");
      Expect(",");
      item.id = Id("menu item id");
      item.style = MIS_TEXT;
      if (OptionalField()) {
        item.style = Flags16("menu item style");
        // An explicit style replaces the MIS_TEXT default; one that names no kind of item, such as
        // MIS_BREAK alone, gets it back.
        if (!(item.style & (MIS_TEXT | MIS_BITMAP | MIS_SEPARATOR | MIS_OWNERDRAW)))
          item.style |= MIS_TEXT;
      }
      if (OptionalField()) item.attribute = Flags16("menu item attribute");
      // emplace keeps the first location, so a third use is also reported against the first.
      auto [before, fresh] = seen.emplace(item.id, t.where);
      if (!fresh)
        diagnostics_.Warn(t.where, "menu item id " + std::to_string(item.id) +
                                       " used twice (before: " + before->second.Text() + ")");
    }
    if (submenu) {
      item.style |= MIS_SUBMENU;
      SourceLocation inner = Begin();
      item.submenu = MenuItems(inner, depth + 1, seen);
    }
    items.push_back(std::move(item));
    if (items.size() > 0xFFFF) Fail(t.where, "too many menu items");
  }
  return items;
}

void Parser::AccelTable(const Token& keyword) {
  static const struct {
    const char* keyword;
    uint16_t flag;
  } kOptions[] = {{"CHAR", AF_CHAR},       {"VIRTUALKEY", AF_VIRTUALKEY}, {"SCANCODE", AF_SCANCODE},
                  {"ALT", AF_ALT},         {"SHIFT", AF_SHIFT},           {"CONTROL", AF_CONTROL},
                  {"LONEKEY", AF_LONEKEY}, {"SYSCOMMAND", AF_SYSCOMMAND}, {"HELP", AF_HELP}};
  uint16_t id = ResourceId();
  SkipLoadOptions();
  SourceLocation begin = Begin();
  std::vector<AccelEntry> entries;
  std::map<std::pair<uint16_t, uint16_t>, SourceLocation> seen;
  while (!AtEnd(begin)) {
    // A copy, because the token is consumed before its location and macro name are needed below.
    Token keyToken = in_.Peek();
    AccelEntry e;
    if (keyToken.kind == TokenKind::String) {
      in_.Next();
      if (keyToken.value.size() != 1) Fail(keyToken.where, "an accelerator key is one character");
      // Goes through unsigned char, so a character above 127 becomes 128 to 255 and not a
      // sign-extended 16-bit value.
      e.key = static_cast<unsigned char>(keyToken.value[0]);
    } else {
      e.key = uint16_t(Number("accelerator key", 0, 65535));
    }
    Expect(",");
    e.cmd = Id("accelerator command");
    // An option is a keyword from kOptions or, failing that, a flag expression; the bits are ORed
    // together.
    while (Accept(",")) {
      bool known = false;
      for (const auto& o : kOptions) {
        if (in_.Peek().IsKeyword(o.keyword)) {
          in_.Next();
          e.fs |= o.flag;
          known = true;
          break;
        }
      }
      if (!known) e.fs |= Flags16("accelerator option");
    }
    // Without a key kind the entry is a character. The preprocessor records in macro the name a
    // token was expanded from, so a VK_ constant that arrives as a plain number can still be
    // recognized and warned about.
    if (!(e.fs & (AF_CHAR | AF_VIRTUALKEY | AF_SCANCODE))) {
      e.fs |= AF_CHAR;
      if (keyToken.macro.rfind("VK_", 0) == 0)
        diagnostics_.Warn(keyToken.where,
                          keyToken.macro + " is read as a character; add VIRTUALKEY");
    }
    // Compared after AF_CHAR has been filled in, so "a" without options clashes with "a", CHAR.
    auto [before, fresh] = seen.emplace(std::pair(e.fs, e.key), keyToken.where);
    if (!fresh)
      diagnostics_.Warn(keyToken.where,
                        "the same key and options as the entry at " + before->second.Text());
    entries.push_back(e);
    if (entries.size() > 0xFFFF) Fail(keyToken.where, "too many accelerator entries");
  }
  if (entries.empty()) diagnostics_.Warn(keyword.where, "empty accelerator table");
  Add(RT_ACCELTABLE, id, AccelTableBytes(entries, codepage_), keyword.where);
}

void Parser::StringTable(const Token& keyword) {
  SkipLoadOptions();
  SourceLocation begin = Begin();
  bool any = false;
  while (!AtEnd(begin)) {
    SourceLocation where = in_.Peek().where;
    uint16_t id = ResourceId();
    Accept(",");
    // Each string becomes a resource of its own, with the entry's id and location; the table
    // itself leaves no resource.
    Add(RT_STRING, id, TextBytes(String("string table text")), where);
    any = true;
  }
  if (!any) diagnostics_.Warn(keyword.where, "empty string table");
}

void Parser::HelpTable(const Token& keyword) {
  uint16_t id = ResourceId();
  SkipLoadOptions();
  SourceLocation begin = Begin();
  std::vector<HelpItem> items;
  while (!AtEnd(begin)) {
    Token t = in_.Next();
    if (!t.IsKeyword("HELPITEM")) Fail(t.where, "expected HELPITEM, found " + Describe(t));
    HelpItem item;
    item.window = Id("help item window id");
    if (item.window == 0) Fail(t.where, "a help item window id of 0 would end the table");
    Expect(",");
    item.subtable = Id("help subtable id");
    Expect(",");
    item.extendedPanel = Id("extended help panel id");
    items.push_back(item);
  }
  if (items.empty()) diagnostics_.Warn(keyword.where, "empty help table");
  Add(RT_HELPTABLE, id, HelpTableBytes(items), keyword.where);
}

// An entry is a control id followed by panel ids. With the default of 2 words, HELPSUBITEM 5, 100
// fits; after SUBITEMSIZE 3 it needs one more value.
void Parser::HelpSubTable(const Token& keyword) {
  uint16_t id = ResourceId();
  uint16_t words = 2;
  // Load options may stand before and after SUBITEMSIZE, and a repeated SUBITEMSIZE overrides the
  // earlier one.
  for (;;) {
    SkipLoadOptions();
    if (!in_.Peek().IsKeyword("SUBITEMSIZE")) break;
    in_.Next();
    words = uint16_t(Number("SUBITEMSIZE", 2, 64));
  }
  SourceLocation begin = Begin();
  std::vector<std::vector<uint16_t>> entries;
  while (!AtEnd(begin)) {
    Token t = in_.Next();
    if (!t.IsKeyword("HELPSUBITEM")) Fail(t.where, "expected HELPSUBITEM, found " + Describe(t));
    std::vector<uint16_t> entry{Id("control id")};
    if (entry[0] == 0) Fail(t.where, "a help subitem id of 0 would end the subtable");
    while (Accept(",")) entry.push_back(Id("help panel id"));
    if (entry.size() != words)
      Fail(t.where, "HELPSUBITEM needs " + std::to_string(words) + " values, found " +
                        std::to_string(entry.size()));
    entries.push_back(std::move(entry));
  }
  Add(RT_HELPSUBTABLE, id, HelpSubTableBytes(words, entries), keyword.where);
}

void Parser::Image(const Token& keyword, uint16_t type) {
  uint16_t id = ResourceId();
  SkipLoadOptions();
  Token first = in_.Next();
  std::string name;
  if (first.kind == TokenKind::String) {
    name = first.text;  // as written: backslashes in file names are separators
  } else if (first.kind == TokenKind::Ident || first.kind == TokenKind::Number ||
             first.IsPunct(".") || first.IsPunct("/")) {
    // An unquoted name arrives in pieces: icons/app.png is five tokens. They are joined until
    // white space, a new line or a token that cannot belong to a path.
    name = first.text;
    for (;;) {
      const Token& t = in_.Peek();
      bool glued = !t.spaceBefore && !t.lineStart &&
                   (t.kind == TokenKind::Ident || t.kind == TokenKind::Number ||
                    (t.kind == TokenKind::Punct &&
                     std::string("./\\-+~:").find(t.text) != std::string::npos));
      if (!glued) break;
      name += in_.Next().text;
    }
  } else {
    Fail(first.where, "expected a file name, found " + Describe(first));
  }
  // first is passed along because its location names the file that a relative path starts from.
  std::string data = in_.ReadRelative(first, name);
  // Checks the format only; the size is not asked for, and the file's bytes are stored unchanged.
  if (!Os2PngSize(data.data(), ULONG(data.size()), nullptr, nullptr))
    Fail(first.where, Quote(name) + " is not a PNG file");
  Add(type, id, Bytes(data.begin(), data.end()), keyword.where);
}

void Parser::RcData(const Token& keyword) {
  uint16_t id = ResourceId();
  SkipLoadOptions();
  SourceLocation begin = Begin();
  Bytes bytes;
  while (!AtEnd(begin)) {
    // Takes one comma-separated list; the next may follow without a comma. The list 1, 2L, "ab"
    // gives 2 + 4 + 3 = 9 bytes.
    Bytes more = ValueList("RCDATA");
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  if (bytes.empty()) diagnostics_.Warn(keyword.where, "empty RCDATA");
  Add(RT_RCDATA, id, std::move(bytes), keyword.where);
}

}  // namespace rc
