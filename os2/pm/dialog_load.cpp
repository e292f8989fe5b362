// Dialogs from templates: WinLoadDlg reads an RT_DIALOG resource, WinCreateDlg builds the
// dialog from a template in memory. The whole template is checked before any window is
// made, so a damaged one fails with an error and never reads outside its bytes.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dialog.h"

namespace os2pm {

namespace {
thread_local HMODULE tDialogModule = NULLHANDLE;
}  // namespace

HMODULE CurrentDialogModule() { return tDialogModule; }

DialogModuleScope::DialogModuleScope(HMODULE hmod) : previous_(tDialogModule) {
  tDialogModule = hmod;
}

DialogModuleScope::~DialogModuleScope() { tDialogModule = previous_; }

namespace {

constexpr USHORT kNone = 0xFFFF;
constexpr size_t kHeaderSize = 14;
constexpr size_t kItemSize = 30;
constexpr int kMaxDepth = 32;

// One item of a checked template, with copies of its texts and data blocks.
struct ItemSpec {
  std::string className;  // a name, or "#n" for a predefined class
  std::string text;
  ULONG style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  USHORT id = 0;
  std::optional<std::vector<BYTE>> presParams;  // the whole PRESPARAMS block
  std::optional<std::vector<BYTE>> ctlData;
  std::vector<ItemSpec> children;
};

struct ParsedTemplate {
  ItemSpec root;
  USHORT focusItem = kNone;  // pre-order index of the item to get the focus
};

// Reads little-endian fields of the first `size` bytes of a template.
class TemplateBytes {
 public:
  TemplateBytes(const BYTE* data, size_t size) : data_(data), size_(size) {}
  size_t size() const { return size_; }
  bool Has(size_t off, size_t n) const { return off <= size_ && n <= size_ - off; }
  USHORT U16(size_t off) const { return USHORT(data_[off] | data_[off + 1] << 8); }
  ULONG U32(size_t off) const { return ULONG(U16(off)) | ULONG(U16(off + 2)) << 16; }
  std::vector<BYTE> Copy(size_t off, size_t n) const {
    return std::vector<BYTE>(data_ + off, data_ + off + n);
  }
  std::string Text(size_t off, size_t n) const {
    return std::string(reinterpret_cast<const char*>(data_ + off), n);
  }

 private:
  const BYTE* data_;
  size_t size_;
};

// Fails the parse with a window-system error code.
struct TemplateError {
  ULONG code;
};

class TemplateParser {
 public:
  explicit TemplateParser(const TemplateBytes& bytes) : b_(bytes) {}

  ParsedTemplate Parse() {
    if (!b_.Has(0, kHeaderSize)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    first_ = b_.U16(6);
    ParsedTemplate t;
    t.focusItem = b_.U16(10);
    t.root = Item(0);
    return t;
  }

 private:
  ItemSpec Item(int depth) {
    if (depth > kMaxDepth) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    const size_t rec = first_ + next_ * kItemSize;
    if (!b_.Has(rec, kItemSize)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    ++next_;
    ItemSpec item;
    const USHORT children = b_.U16(rec + 2);
    item.className = ClassName(b_.U16(rec + 4), b_.U16(rec + 6));
    item.text = ItemText(b_.U16(rec + 8), b_.U16(rec + 10));
    item.style = b_.U32(rec + 12);
    item.x = SHORT(b_.U16(rec + 16));
    item.y = SHORT(b_.U16(rec + 18));
    item.cx = SHORT(b_.U16(rec + 20));
    item.cy = SHORT(b_.U16(rec + 22));
    item.id = b_.U16(rec + 24);
    item.presParams = PresParams(b_.U16(rec + 26));
    item.ctlData = CtlData(b_.U16(rec + 28));
    for (USHORT i = 0; i < children; ++i) item.children.push_back(Item(depth + 1));
    return item;
  }

  std::string ClassName(USHORT cch, USHORT off) const {
    if (cch == 0) return "#" + std::to_string(off);
    if (!b_.Has(off, cch)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    std::string name = b_.Text(off, cch);
    if (name.find('\0') != std::string::npos) throw TemplateError{PMERR_INVALID_PARAMETER};
    return name;
  }

  // An icon or bitmap given by resource number becomes the text "#id".
  std::string ItemText(USHORT cch, USHORT off) const {
    if (cch == 0) return {};
    if (!b_.Has(off, cch)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    std::string text = b_.Text(off, cch);
    if (cch >= 3 && BYTE(text[0]) == DLGT_RESOURCE_TEXT)
      return "#" + std::to_string(b_.U16(off + 1));
    return text.substr(0, text.find('\0'));
  }

  std::optional<std::vector<BYTE>> PresParams(USHORT off) const {
    if (off == kNone) return std::nullopt;
    if (!b_.Has(off, 4)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    const ULONG cb = b_.U32(off);
    if (!b_.Has(off + 4, cb)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    // Every entry's header and value lie inside the block.
    size_t pos = off + 4;
    const size_t end = pos + cb;
    while (pos < end) {
      if (end - pos < 8) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
      const ULONG valueSize = b_.U32(pos + 4);
      if (valueSize > end - pos - 8) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
      pos += 8 + valueSize;
    }
    return b_.Copy(off, 4 + cb);
  }

  // Control data starts with its own size (a 16-bit count of bytes) by convention; data
  // whose count says less than the count field itself runs to the end of the template.
  std::optional<std::vector<BYTE>> CtlData(USHORT off) const {
    if (off == kNone) return std::nullopt;
    if (!b_.Has(off, 2)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    const USHORT cb = b_.U16(off);
    if (cb < 2) return b_.Copy(off, b_.size() - off);
    if (!b_.Has(off, cb)) throw TemplateError{PMERR_PARAMETER_OUT_OF_RANGE};
    return b_.Copy(off, cb);
  }

  const TemplateBytes& b_;
  size_t first_ = 0;
  size_t next_ = 0;  // pre-order index of the next item record
};

bool ClassKnown(const std::string& name, bool mustBeFrame) {
  CLASSINFO info{};
  if (!WinQueryClassInfo(NULLHANDLE, name.c_str(), &info)) return false;
  return !mustBeFrame || (info.flClassStyle & CS_FRAME) != 0;
}

bool ClassesKnown(const ItemSpec& item) {
  for (const ItemSpec& child : item.children) {
    if (!ClassKnown(child.className, false) || !ClassesKnown(child)) return false;
  }
  return true;
}

std::string FontOf(const ItemSpec& item) {
  if (!item.presParams) return kDefaultDialogFont;
  const TemplateBytes b(item.presParams->data(), item.presParams->size());
  for (size_t pos = 4; pos + 8 <= b.size();) {
    const ULONG id = b.U32(pos);
    const ULONG cb = b.U32(pos + 4);
    if (id == PP_FONTNAMESIZE && cb > 0) {
      std::string font = b.Text(pos + 8, cb);
      font = font.substr(0, font.find('\0'));
      if (!font.empty()) return font;
    }
    pos += 8 + cb;
  }
  return kDefaultDialogFont;
}

// FRAMECDATA's module 0 stands for the module of the template: the frame is told which.
void NameResourceModule(ItemSpec& root, HMODULE hmod) {
  if (!root.ctlData || root.ctlData->size() < 8 || hmod == NULLHANDLE || hmod > 0xFFFF) return;
  std::vector<BYTE>& d = *root.ctlData;
  if (d[6] != 0 || d[7] != 0) return;
  d[6] = BYTE(hmod);
  d[7] = BYTE(hmod >> 8);
}

// The creation flags of a frame's FRAMECDATA (0 without one).
ULONG FrameFlagsOf(const ItemSpec& root) {
  if (!root.ctlData || root.ctlData->size() < 6) return 0;
  const std::vector<BYTE>& d = *root.ctlData;
  return ULONG(d[2]) | ULONG(d[3]) << 8 | ULONG(d[4]) << 16 | ULONG(d[5]) << 24;
}

PVOID DataOf(const std::optional<std::vector<BYTE>>& block) {
  return block ? const_cast<BYTE*>(block->data()) : nullptr;
}

// Where the dialog's own coordinates count from, in its parent's coordinates: the
// owner's lower left corner, the parent's with FS_SCREENALIGN, the pointer with
// FS_MOUSEALIGN.
POINTL DialogOrigin(HWND parent, HWND owner, ULONG style) {
  POINTL origin{0, 0};
  if (style & FS_MOUSEALIGN) {
    WinQueryPointerPos(HWND_DESKTOP, &origin);
    WinMapWindowPoints(HWND_DESKTOP, parent, &origin, 1);
  } else if (!(style & FS_SCREENALIGN) && owner != NULLHANDLE &&
             RealHandle(owner) != RealHandle(HWND_DESKTOP) && WinIsWindow(NULLHANDLE, owner)) {
    WinMapWindowPoints(owner, parent, &origin, 1);
  }
  return origin;
}

class DialogBuilder {
 public:
  DialogBuilder(HMODULE hmod, SIZEL base) : scope_(hmod), base_(base) {}

  HWND CreateFrame(HWND parent, HWND owner, PFNWP proc, const ItemSpec& root) {
    const POINTL origin = DialogOrigin(parent, owner, root.style);
    const POINTL pos = DialogUnitsToPels({root.x, root.y}, base_);
    POINTL size = DialogUnitsToPels({root.cx, root.cy}, base_);
    // A template's height is what lies below the title bar, so the controls at its top
    // are not covered by it.
    if (FrameFlagsOf(root) & FCF_TITLEBAR) size.y += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    HWND dlg =
        WinCreateWindow(parent, root.className.c_str(), root.text.c_str(), root.style & ~WS_VISIBLE,
                        origin.x + pos.x, origin.y + pos.y, size.x, size.y, owner, HWND_TOP,
                        root.id, DataOf(root.ctlData), DataOf(root.presParams));
    if (dlg == NULLHANDLE) return NULLHANDLE;
    byIndex_.push_back(dlg);
    WinSubclassWindow(dlg, proc ? proc : WinDefDlgProc);
    return dlg;
  }

  // The children in template order, each placed below its earlier siblings, so the
  // z-order (and with it the tab order) is the template's.
  bool CreateChildren(HWND dlg, HWND parent, const ItemSpec& item) {
    for (const ItemSpec& child : item.children) {
      const POINTL pos = DialogUnitsToPels({child.x, child.y}, base_);
      const POINTL size = DialogUnitsToPels({child.cx, child.cy}, base_);
      HWND hwnd = WinCreateWindow(parent, child.className.c_str(), child.text.c_str(), child.style,
                                  pos.x, pos.y, size.x, size.y, dlg, HWND_BOTTOM, child.id,
                                  DataOf(child.ctlData), DataOf(child.presParams));
      if (hwnd == NULLHANDLE) return false;
      byIndex_.push_back(hwnd);
      if (!CreateChildren(dlg, hwnd, child)) return false;
    }
    return true;
  }

  HWND ItemAt(USHORT index) const { return index < byIndex_.size() ? byIndex_[index] : NULLHANDLE; }

 private:
  DialogModuleScope scope_;
  SIZEL base_;
  std::vector<HWND> byIndex_;  // the windows made, in template (pre-order) order
};

HWND CreateDialogFrom(const TemplateBytes& bytes, HWND parent, HWND owner, PFNWP proc, HMODULE hmod,
                      PVOID createParams) {
  ParsedTemplate t;
  try {
    t = TemplateParser(bytes).Parse();
  } catch (const TemplateError& e) {
    SetLastError(e.code);
    return NULLHANDLE;
  }
  if (!ClassKnown(t.root.className, true) || !ClassesKnown(t.root)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  if (parent == NULLHANDLE) parent = HWND_DESKTOP;
  NameResourceModule(t.root, hmod);

  DialogBuilder builder(hmod, DialogBaseUnitsOfFont(FontOf(t.root)));
  HWND dlg = builder.CreateFrame(parent, owner, proc, t.root);
  if (dlg == NULLHANDLE) return NULLHANDLE;
  if (!builder.CreateChildren(dlg, dlg, t.root)) {
    WinDestroyWindow(dlg);
    return NULLHANDLE;
  }

  HWND focus = t.focusItem != kNone ? builder.ItemAt(t.focusItem) : NULLHANDLE;
  if (focus == NULLHANDLE || focus == dlg)
    focus = WinEnumDlgItem(dlg, NULLHANDLE, EDI_FIRSTTABITEM);
  const bool ownFocus = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(focus), createParams) != nullptr;
  // A dialog procedure may destroy its dialog while it initialises.
  if (!WinIsWindow(NULLHANDLE, dlg)) return NULLHANDLE;
  if (!ownFocus && focus != NULLHANDLE) WinSetWindowULong(dlg, QWL_HWNDFOCUSSAVE, focus);
  if (t.root.style & WS_VISIBLE) {
    WinShowWindow(dlg, TRUE);
    if (!ownFocus && focus != NULLHANDLE) WinSetFocus(HWND_DESKTOP, focus);
  }
  return dlg;
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                  PVOID pCreateParams) {
  if (pdlgt == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  // The template's own size field is all that says how far it reaches.
  const auto* data = reinterpret_cast<const BYTE*>(pdlgt);
  const size_t size = USHORT(data[0] | data[1] << 8);
  return CreateDialogFrom(TemplateBytes(data, size), hwndParent, hwndOwner, pfnDlgProc, NULLHANDLE,
                          pCreateParams);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  PVOID data = nullptr;
  ULONG size = 0;
  if (DosQueryResourceSize(hmod, RT_DIALOG, idDlg, &size) != 0 ||
      DosGetResource(hmod, RT_DIALOG, idDlg, &data) != 0) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  struct Release {
    PVOID p;
    ~Release() { DosFreeResource(p); }
  } release{data};
  // A template whose size field reaches past the resource is refused.
  const auto* bytes = static_cast<const BYTE*>(data);
  size_t cb = size >= 2 ? USHORT(bytes[0] | bytes[1] << 8) : 0;
  if (cb > size) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return NULLHANDLE;
  }
  return CreateDialogFrom(TemplateBytes(bytes, cb), hwndParent, hwndOwner, pfnDlgProc, hmod,
                          pCreateParams);
}
