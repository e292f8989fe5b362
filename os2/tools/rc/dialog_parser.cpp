// Dialog templates: DLGTEMPLATE holding one window statement (DIALOG, FRAME, WINDOW or
// CONTROL) whose children follow in BEGIN ... END, each with optional CTLDATA and
// PRESPARAMS and children of its own.
#include "parser.h"

#include "os2/pmstyles.h"
#include "os2/resources.h"

namespace rc {
namespace {

// Parses dialog templates into a tree of DialogItem and hands the tree to DialogTemplateBytes.
// DialogTemplate takes the one root window through Control and looks for repeated ids before it
// adds the resource. Control finds the keyword's row in kForms, reads the fields in the order that
// row asks for, and leaves control data, presentation parameters and children to ControlExtras,
// which calls Control again one level deeper. The root has depth 0, and a control at depth 33 is
// refused.
constexpr int kMaxControlDepth = 32;

enum class Fields {
  TextIdRect,       // text, id, x, y, cx, cy [, style]
  IdRect,           // id, x, y, cx, cy [, style]
  TextIdRectClass,  // text, id, x, y, cx, cy, class [, style]
  TextIdRectFrame,  // text, id, x, y, cx, cy [, style [, frame creation flags]]
};

// Keeps the low 16 bits of the pointer value: 0xFFFF0003 gives class 3.
uint16_t ClassNumber(PSZ wc) { return uint16_t(reinterpret_cast<uintptr_t>(wc) & 0xFFFF); }

struct ControlForm {
  const char* keyword;
  Fields fields;
  PSZ predefinedClass;  // null: the statement names the class
  uint32_t defaults;
  bool combine;  // the script's style is added to the defaults; else it replaces them
};

const ULONG kFrameDefaults = FS_NOBYTEALIGN | FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
const ULONG kFocusable = WS_TABSTOP | WS_VISIBLE;  // controls that take the focus
const ULONG kText = SS_TEXT | DT_TOP | WS_GROUP | WS_VISIBLE;

// FormOf answers the row whose keyword matches, and that row alone steers Control. A new statement
// that fits one of the four field orders needs only a row here; a new order also needs code in
// Control.
const ControlForm kForms[] = {
    {"DIALOG", Fields::TextIdRectFrame, WC_FRAME, kFrameDefaults, false},
    {"FRAME", Fields::TextIdRectFrame, WC_FRAME, kFrameDefaults, false},
    {"CONTROL", Fields::TextIdRectClass, nullptr, WS_VISIBLE, false},
    {"WINDOW", Fields::TextIdRectClass, nullptr, WS_VISIBLE, false},
    {"PUSHBUTTON", Fields::TextIdRect, WC_BUTTON, BS_PUSHBUTTON | kFocusable, true},
    {"DEFPUSHBUTTON", Fields::TextIdRect, WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | kFocusable, true},
    {"CHECKBOX", Fields::TextIdRect, WC_BUTTON, BS_CHECKBOX | kFocusable, true},
    {"AUTOCHECKBOX", Fields::TextIdRect, WC_BUTTON, BS_AUTOCHECKBOX | kFocusable, true},
    {"RADIOBUTTON", Fields::TextIdRect, WC_BUTTON, BS_RADIOBUTTON | kFocusable, true},
    {"AUTORADIOBUTTON", Fields::TextIdRect, WC_BUTTON, BS_AUTORADIOBUTTON | kFocusable, true},
    {"LTEXT", Fields::TextIdRect, WC_STATIC, kText | DT_LEFT, true},
    {"CTEXT", Fields::TextIdRect, WC_STATIC, kText | DT_CENTER, true},
    {"RTEXT", Fields::TextIdRect, WC_STATIC, kText | DT_RIGHT, true},
    {"GROUPBOX", Fields::TextIdRect, WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE, true},
    {"ICON", Fields::TextIdRect, WC_STATIC, SS_ICON | WS_VISIBLE, true},
    {"ENTRYFIELD", Fields::TextIdRect, WC_ENTRYFIELD, ES_LEFT | kFocusable, true},
    {"COMBOBOX", Fields::TextIdRect, WC_COMBOBOX, CBS_SIMPLE | kFocusable, true},
    {"MLE", Fields::TextIdRect, WC_MLE, MLS_BORDER | kFocusable, true},
    {"LISTBOX", Fields::IdRect, WC_LISTBOX, kFocusable, true},
    {"SPINBUTTON", Fields::IdRect, WC_SPINBUTTON, SPBS_MASTER | kFocusable, true},
    {"CONTAINER", Fields::IdRect, WC_CONTAINER, kFocusable, true},
    {"NOTEBOOK", Fields::IdRect, WC_NOTEBOOK, kFocusable, true},
    {"SLIDER", Fields::IdRect, WC_SLIDER, kFocusable, true},
    {"VALUESET", Fields::IdRect, WC_VALUESET, kFocusable, true},
};

const ControlForm* FormOf(const Token& t) {
  for (const ControlForm& f : kForms) {
    if (t.IsKeyword(f.keyword)) return &f;
  }
  return nullptr;
}

// The text of an icon or bitmap static given by resource number.
std::string ResourceText(uint16_t id) {
  // Three bytes: the marker, then the number with its low byte first, so 0x0102 follows the marker
  // as 02 01.
  return std::string{char(DLGT_RESOURCE_TEXT), char(id & 0xFF), char(id >> 8)};
}

bool IsDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void Parser::DialogTemplate(const Token& keyword) {
  uint16_t id = ResourceId();
  SkipLoadOptions();
  SourceLocation begin = Begin();
  Token first = in_.Next();
  if (!first.IsKeyword("DIALOG") && !first.IsKeyword("FRAME") && !first.IsKeyword("WINDOW") &&
      !first.IsKeyword("CONTROL")) {
    // An empty block gets its own message, which says more than "expected DIALOG ... found END".
    if (first.IsKeyword("END") || first.IsPunct("}")) Fail(first.where, "empty dialog template");
    Fail(first.where, "expected DIALOG, FRAME, WINDOW or CONTROL, found " + first.Describe());
  }
  DialogItem root = Control(first, 0);
  // Control has already read the root's own children, so whatever stands here before the end is a
  // second window.
  if (!AtEnd(begin))
    Fail(in_.Peek().where,
         "a dialog template holds one window; put controls inside its BEGIN ... END");
  // One map serves the whole tree, so ids are compared across nesting levels and not just among
  // siblings.
  std::map<uint16_t, SourceLocation> seen;
  CheckControlIds(root, seen);
  Add(RT_DIALOG, id, DialogTemplateBytes(root, codepage_, keyword.where), keyword.where);
}

DialogItem Parser::Control(const Token& keyword, int depth) {
  const ControlForm* form = FormOf(keyword);
  if (!form) {
    if (keyword.kind == TokenKind::Ident)
      Fail(keyword.where, "unknown control statement " + Quote(keyword.text));
    Fail(keyword.where, "expected a control statement, found " + keyword.Describe());
  }
  // This bounds the recursion between Control and ControlExtras, and with it the later walks over
  // the tree in CheckControlIds and PreOrder.
  if (depth > kMaxControlDepth) Fail(keyword.where, "controls nested too deeply");
  DialogItem item;
  item.where = keyword.where;
  if (form->predefinedClass) item.windowClass.number = ClassNumber(form->predefinedClass);
  // IdRect statements start with the id; their text stays empty.
  if (form->fields != Fields::IdRect) {
    item.text = ControlText();
    Expect(",");
  }
  item.id = Id("control id");
  Expect(",");
  item.x = Coordinate("x");
  Expect(",");
  item.y = Coordinate("y");
  Expect(",");
  item.cx = Coordinate("width");
  Expect(",");
  item.cy = Coordinate("height");
  // The class stands after the rectangle here. These rows have no predefinedClass, so windowClass
  // holds its default until now.
  if (form->fields == Fields::TextIdRectClass) {
    Expect(",");
    item.windowClass = Class();
  }
  item.style = form->defaults;
  // With combine the defaults are the starting bits, and the script's style changes them.
  // Otherwise the start is 0, so a DIALOG that gives a style keeps none of kFrameDefaults unless
  // it names them again. With no style field the defaults stand.
  if (OptionalField()) item.style = Style(form->combine ? form->defaults : 0, "style");
  if (form->fields == Fields::TextIdRectFrame && OptionalField()) {
    uint32_t flags = Style(0, "frame creation flags");
    // The frame's control data is built here: the structure's size, the flags, a zero word and the
    // window's own id. Since ctlData is then set, a CTLDATA statement on the same window fails in
    // ControlExtras.
    ByteWriter w;
    w.U16(sizeof(FRAMECDATA));
    w.U32(flags);
    w.U16(0);
    w.U16(item.id);
    item.ctlData = w.Take();
  }
  ControlExtras(item, depth);
  return item;
}

// A string, or a resource number (an icon or bitmap static's image).
std::string Parser::ControlText() {
  if (in_.Peek().kind == TokenKind::String) return in_.Next().value;
  // The range given to Number makes the cast to 16 bits lossless.
  return ResourceText(uint16_t(Number("control text or resource id", 0, 65535)));
}

WindowClass Parser::Class() {
  WindowClass c;
  const Token t = in_.Peek();
  if (t.kind == TokenKind::String) {
    std::string name = in_.Next().value;
    // A string such as "#3" names a class by number. The length limit allows five digits at most,
    // so std::stoi cannot overflow; "#65535" becomes a number, while "#70000" passes this test but
    // not the next and stays a name.
    if (name.size() > 1 && name[0] == '#' && IsDigits(name.substr(1)) && name.size() < 7) {
      int number = std::stoi(name.substr(1));
      if (number <= 0xFFFF) {
        c.number = uint16_t(number);
        return c;
      }
    }
    if (name.empty() || name.find('\0') != std::string::npos)
      Fail(t.where, "a window class name is a text, neither empty nor holding a NUL");
    c.predefined = false;
    c.name = std::move(name);
    return c;
  }
  SourceLocation where = t.where;
  uint64_t v = uint64_t(Expression("window class").number);
  // The high word must be 0xFFFF: 0xFFFF0003 passes and gives class 3, a plain 3 has a high word
  // of 0 and fails. The mask drops the upper half of the 64-bit value, which is all ones for a
  // negative number.
  if ((v & 0xFFFFFFFFu) >> 16 != 0xFFFF)
    Fail(where, "a window class is a string or a WC_ constant");
  c.number = uint16_t(v);
  return c;
}

void Parser::ControlExtras(DialogItem& item, int depth) {
  // CTLDATA and PRESPARAMS may come in either order and PRESPARAMS may repeat, but both must stand
  // before the children's block.
  for (;;) {
    const Token& t = in_.Peek();
    if (t.IsKeyword("CTLDATA")) {
      Token keyword = in_.Next();
      if (item.ctlData) Fail(keyword.where, "this control has control data already");
      std::optional<Value> size;
      Bytes data = ValueList("CTLDATA", &size);
      // The declared size is compared in the width it was written in, 32 bits with an L suffix and
      // 16 without. A size of 8 in front of data that totals 12 bytes gives a warning; the data is
      // kept as written either way.
      if (size && uint64_t(size->number & (size->isLong ? 0xFFFFFFFF : 0xFFFF)) != data.size())
        diagnostics_.Warn(keyword.where, "control data starts with the size " +
                                             std::to_string(size->number) + " but holds " +
                                             std::to_string(data.size()) + " bytes");
      item.ctlData = std::move(data);
    } else if (t.IsKeyword("PRESPARAMS")) {
      in_.Next();
      PresParams(item);
    } else {
      break;
    }
  }
  if (in_.Peek().IsKeyword("BEGIN") || in_.Peek().IsPunct("{")) {
    SourceLocation begin = Begin();
    while (!AtEnd(begin)) item.children.push_back(Control(in_.Next(), depth + 1));
  }
}

void Parser::PresParams(DialogItem& item) {
  SourceLocation where = in_.Peek().where;
  // The range takes signed and unsigned spellings alike: -1 and 0xFFFFFFFF both store FF FF FF FF.
  uint32_t id = uint32_t(Number("presentation parameter id", INT32_MIN, UINT32_MAX));
  ByteWriter value;
  // All values after the id run together into one parameter value, strings and numbers in script
  // order.
  while (Accept(",")) {
    if (in_.Peek().kind == TokenKind::String) {
      value.Text(in_.Next().value);
    } else {
      value.U32(uint32_t(Number("presentation parameter value", INT32_MIN, UINT32_MAX)));
    }
  }
  if (value.size() == 0) Fail(where, "PRESPARAMS needs a value after its id");
  ByteWriter entry;
  // An entry is its id, the byte count of its value, then the value, so the value has to be
  // complete before the entry is written.
  entry.U32(id);
  entry.U32(uint32_t(value.size()));
  entry.Append(value.Take());
  // Further PRESPARAMS statements append to the same block; DialogTemplateBytes puts the total
  // size in front.
  if (!item.presParams) item.presParams.emplace();
  Bytes bytes = entry.Take();
  item.presParams->insert(item.presParams->end(), bytes.begin(), bytes.end());
}

void Parser::CheckControlIds(const DialogItem& item, std::map<uint16_t, SourceLocation>& seen) {
  // Ids 0 and 0xFFFF may repeat without a warning.
  if (item.id != 0 && item.id != 0xFFFF) {
    // emplace leaves an existing entry alone, so a third use of an id is still reported against
    // the first place.
    auto [before, fresh] = seen.emplace(item.id, item.where);
    if (!fresh)
      diagnostics_.Warn(item.where,
                        "control id " + std::to_string(item.id) +
                            " used twice in this template (before: " + before->second.Text() + ")");
  }
  for (const DialogItem& child : item.children) CheckControlIds(child, seen);
}

}  // namespace rc
