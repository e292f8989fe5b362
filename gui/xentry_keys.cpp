// The extended entry field's keyboard: case conversion, valid characters, the owner's veto
// of each typed character, function keys, the clipboard's text filtered for Shift+Insert,
// and typing and deleting through the mask.
#include <cstring>
#include <string>

#include "os2/pmctls.h"
#include "xentry_internal.h"

namespace guixentry {

bool PutClipboardText(HAB anchorBlock, const std::string& text) noexcept {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, static_cast<ULONG>(text.size() + 1),
                        PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != NO_ERROR) {
    return false;
  }
  std::memcpy(block, text.c_str(), text.size() + 1);
  WinEmptyClipbrd(anchorBlock);
  const BOOL set =
      WinSetClipbrdData(anchorBlock, reinterpret_cast<ULONG_PTR>(block), CF_TEXT, CFI_POINTER);
  DosFreeMem(block);  // the clipboard keeps a copy of its own
  return set != FALSE;
}

namespace {

struct Key {
  USHORT flags;
  USHORT ch;
  USHORT vk;

  bool up() const { return flags & KC_KEYUP; }
  bool virtualKey() const { return flags & KC_VIRTUALKEY; }
  bool shiftOrCtrl() const { return flags & (KC_SHIFT | KC_CTRL); }
  // A character key as the owner is asked about it.
  bool typed() const {
    return (flags & KC_CHAR) && ch >= 32 && !up() && !(virtualKey() && shiftOrCtrl());
  }
  bool isVirtual(USHORT key) const { return virtualKey() && vk == key; }
};

void Refuse(HWND window, USHORT code) {
  GuiXEntryBeep();
  Notify(window, code);
}

// The clipboard's text with the field's case conversion and valid characters, set again.
void FilterClipboard(HWND window, const GuiXEntryData& data) {
  const HAB hab = WinQueryAnchorBlock(window);
  if (!WinOpenClipbrd(hab)) return;
  if (auto* text = reinterpret_cast<char*>(WinQueryClipbrdData(hab, CF_TEXT))) {
    size_t kept = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
      const CHAR c = ConvertCase(data, text[i]);
      if (Allowed(data, c)) text[kept++] = c;
    }
    text[kept] = '\0';
    PutClipboardText(hab, std::string(text, kept));
  }
  WinCloseClipbrd(hab);
}

void StoreSelection(HWND window, GuiMaskState& mask) {
  const MRESULT sel = WinSendMsg(window, EM_QUERYSEL, nullptr, nullptr);
  mask.selStart = SHORT1FROMMR(sel);
  mask.selEnd = SHORT2FROMMR(sel);
}

bool TypeThroughMask(HWND window, GuiXEntryData& data) {
  StoreSelection(window, data.maskState);
  // A refused character leaves the masked text as it stood, selection included.
  const GuiMaskState before = data.maskState;
  const LONG answer = GuiMaskInsert(data.maskState);
  if (answer == GUIMASK_OK) return true;
  data.maskState = before;
  Refuse(window, answer == GUIMASK_FULL ? GUIXN_FULL : GUIXN_BADCHAR);
  return false;
}

// Backspace or Delete in a masked field; false when nothing changed.
bool DeleteThroughMask(HWND window, GuiXEntryData& data, const Key& key) {
  GuiMaskState& mask = data.maskState;
  StoreSelection(window, mask);
  const bool backspace = key.vk == VK_BACKSPACE;
  if (backspace) {
    if (mask.selEnd - mask.selStart == 1 && !InsertMode()) mask.selEnd = mask.selStart;
    if (mask.selStart == 0 && mask.selEnd == 0) return false;
  }
  const LONG start = mask.selStart, end = mask.selEnd;
  const std::string before = WindowText(window);
  if (GuiMaskDeleteRange(mask, backspace) != GUIMASK_OK) {
    Refuse(window, GUIXN_CANTDELETE);
    return false;
  }
  if (!backspace && (key.flags & KC_SHIFT) && end > start &&
      static_cast<size_t>(start) < before.size()) {
    const HAB hab = WinQueryAnchorBlock(window);
    if (WinOpenClipbrd(hab)) {
      PutClipboardText(hab, before.substr(static_cast<size_t>(start), size_t(end - start)));
      WinCloseClipbrd(hab);
    }
  }
  return true;
}

// Shift+Insert in a masked field: the selection goes, and the clipboard's text is typed.
void PasteThroughMask(HWND window, GuiXEntryData& data) {
  GuiMaskState& mask = data.maskState;
  StoreSelection(window, mask);
  if (mask.selStart != mask.selEnd) GuiMaskDeleteRange(mask, false);
  const HAB hab = WinQueryAnchorBlock(window);
  if (!WinOpenClipbrd(hab)) return;
  if (const auto* text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT))) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
      const CHAR c = ConvertCase(data, text[i]);
      if (!Allowed(data, c)) continue;
      mask.current = c;
      GuiMaskInsert(mask);  // a character that does not fit is left out
    }
  } else {
    GuiXEntryBeep();
  }
  WinCloseClipbrd(hab);
}

void ShowChange(HWND window, GuiXEntryData& data) {
  data.value = GuiString(GuiMaskValue(data.maskState));
  data.display = GuiString(data.maskState.display);
  WinEnableWindowUpdate(window, FALSE);
  ShowDisplay(window, data);
  ApplySelection(window, data);
  ScrollStep(window, data);
  OverwriteStep(window, data);
  WinEnableWindowUpdate(window, TRUE);
}

}  // namespace

MRESULT Char(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second) {
  Key key{SHORT1FROMMP(first), SHORT1FROMMP(second), SHORT2FROMMP(second)};
  if (!key.virtualKey()) {
    key.ch = static_cast<unsigned char>(ConvertCase(data, static_cast<CHAR>(key.ch)));
    second = MPFROM2SHORT(key.ch, key.vk);
    // Only a key that carries a character is checked, so mnemonics still pass.
    if (data.validTable && !key.up() && (key.flags & KC_CHAR) &&
        !Allowed(data, static_cast<CHAR>(key.ch))) {
      Refuse(window, GUIXN_BADCHAR);
      return MRFROMLONG(TRUE);
    }
  }
  const bool shiftInsert = key.isVirtual(VK_INSERT) && (key.flags & KC_SHIFT) && !key.up();
  if (shiftInsert) FilterClipboard(window, data);
  if (key.typed()) {
    data.lastChar = key.ch;
    if (LONGFROMMR(Notify(window, GUIXN_QUERYCHAR)) != 0) {
      Refuse(window, GUIXN_BADCHAR);
      return MRFROMLONG(TRUE);
    }
  }
  if (key.virtualKey() && key.shiftOrCtrl() && key.vk >= VK_F1 && key.vk <= VK_F24) {
    data.functionKey = static_cast<USHORT>(key.vk - VK_F1 + 1);
    Notify(window, GUIXN_FUNCTIONKEY);
  }
  if (!data.hasMask()) return PassOn(window, data, WM_CHAR, first, second);

  data.maskState.current = static_cast<CHAR>(key.ch);
  bool changed = false;
  if (key.typed()) {
    changed = TypeThroughMask(window, data);
  } else if ((key.isVirtual(VK_BACKSPACE) || key.isVirtual(VK_DELETE)) && !key.up()) {
    changed = DeleteThroughMask(window, data, key);
  } else if (shiftInsert) {
    PasteThroughMask(window, data);
    changed = true;
  } else {
    return PassOn(window, data, WM_CHAR, first, second);
  }
  if (changed) ShowChange(window, data);
  return MRFROMLONG(TRUE);
}

}  // namespace guixentry
