// The MM_ messages that read and change a menu's items by id or position: insert, delete
// and remove, query and set, attributes, texts, positions and rectangles.
#include <algorithm>
#include <cstring>

#include "menu_class.h"

namespace os2pm::menu {

namespace {

USHORT IdOf(MPARAM mp1) { return SHORT1FROMMP(mp1); }
// The high word of mp1 asks for a search through submenus too. MM_QUERYITEMTEXT must not use this:
// its high word is the buffer size.
bool Deep(MPARAM mp1) { return SHORT2FROMMP(mp1) != 0; }

// Redraws a menu whose items changed; an open menu takes its new size.
void Changed(HWND menu) {
  WinInvalidateRect(menu, nullptr, FALSE);
  // An action bar is laid out in the window it has, so it keeps its size; a hidden menu gets its
  // size when ShowAsPopup places it.
  if (!IsActionBar(menu) && WinIsWindowVisible(menu)) {
    // Measure takes K().mutex itself through ItemsOf, so callers let go of their own lock before
    // they call Changed.
    const Geometry g = Measure(menu);
    WinSetWindowPos(menu, NULLHANDLE, 0, 0, g.size.cx, g.size.cy, SWP_SIZE);
  }
}

// Answers the index the item got, or MIT_ERROR or MIT_MEMERROR with the menu unchanged.
MRESULT InsertItem(HWND hwnd, const MENUITEM* pmi, PCSZ text) {
  if (pmi == nullptr) return MRFROMSHORT(MIT_ERROR);
  if (pmi->hwndSubMenu != NULLHANDLE && !WinIsWindow(NULLHANDLE, pmi->hwndSubMenu))
    return MRFROMSHORT(MIT_ERROR);
  MenuItemData item;
  item.style = pmi->afStyle;
  item.attribute = pmi->afAttribute;
  item.id = pmi->id;
  item.hItem = pmi->hItem;
  item.submenu = pmi->hwndSubMenu;
  // For a bitmap or separator the text parameter is ignored and the item's text stays empty.
  if (!(item.style & (MIS_BITMAP | MIS_SEPARATOR)) && text != nullptr) item.text = text;
  SHORT position = MIT_ERROR;
  {
    std::lock_guard lock(K().mutex);
    MenuData* data = MenuDataLocked(hwnd);
    if (data == nullptr) return MRFROMSHORT(MIT_ERROR);
    // A menu holds at most what a position can name.
    if (data->items.size() >= 0x7FFF) return MRFROMSHORT(MIT_MEMERROR);
    // A negative position appends, and one past the end is brought back to the end: with 3 items,
    // -1 and 10 both give 3.
    const size_t at = pmi->iPosition < 0
                          ? data->items.size()
                          : std::min<size_t>(size_t(pmi->iPosition), data->items.size());
    data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    position = static_cast<SHORT>(at);
  }
  // The submenu now belongs to this menu: it goes when the menu goes.
  if (pmi->hwndSubMenu != NULLHANDLE) WinSetOwner(pmi->hwndSubMenu, hwnd);
  Changed(hwnd);
  return MRFROMSHORT(position);
}

// MM_DELETEITEM (destroy the submenu) and MM_REMOVEITEM (keep it): the items left in the
// menu that held it.
MRESULT DropItem(HWND hwnd, MPARAM mp1, bool destroySubmenu) {
  ItemRef ref;
  HWND submenu = NULLHANDLE;
  SHORT left = 0;
  {
    std::lock_guard lock(K().mutex);
    const MenuData* own = MenuDataLocked(hwnd);
    if (own == nullptr) return MRFROMSHORT(0);
    // When no item has the id, the answer is the unchanged count of the menu that was asked.
    if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(own->items.size());
    // A deep search may have found the item in a submenu, so the erase and the count go by
    // ref.menu, not hwnd.
    MenuData* data = MenuDataLocked(ref.menu);
    // Read before the erase, which destroys the record that holds the handle.
    submenu = data->items[size_t(ref.index)].submenu;
    data->items.erase(data->items.begin() + ref.index);
    left = static_cast<SHORT>(data->items.size());
  }
  // The items behind the erased one move down by one, so a selection at or after it no longer
  // names its item and is cleared. With item 1 erased, a selection of 3 becomes -1 and a selection
  // of 0 stays.
  if (auto state = StateOf(ref.menu); state && state->selected >= ref.index) {
    if (state->selected == ref.index && InMenuMode()) EndMenuMode();
    state->selected = -1;
  }
  if (submenu != NULLHANDLE) {
    // Hidden in both cases: a removed submenu lives on as a window, but if open it would stay on
    // the screen with no item leading to it.
    HideMenu(submenu);
    if (destroySubmenu) WinDestroyWindow(submenu);
  }
  Changed(ref.menu);
  return MRFROMSHORT(left);
}

// The position filled in counts within the menu that holds the item, which after a deep search may
// be a submenu of hwnd. The text is not part of the answer; MM_QUERYITEMTEXT gives it.
MRESULT QueryItem(HWND hwnd, MPARAM mp1, MENUITEM* pmi) {
  if (pmi == nullptr) return MRFROMSHORT(FALSE);
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(FALSE);
  // The find succeeded under this same lock, so ItemLocked cannot give nullptr here. The other
  // functions that use its result at once rely on the same.
  const MenuItemData& item = *ItemLocked(ref);
  *pmi = MENUITEM{
      static_cast<SHORT>(ref.index), item.style, item.attribute, item.id, item.submenu, item.hItem};
  return MRFROMSHORT(TRUE);
}

// The item is found by the id in the structure; of mp1 just the submenu flag is read. The item
// keeps its id, text and position, whatever iPosition says.
MRESULT SetItem(HWND hwnd, MPARAM mp1, const MENUITEM* pmi) {
  if (pmi == nullptr) return MRFROMSHORT(FALSE);
  if (pmi->hwndSubMenu != NULLHANDLE && !WinIsWindow(NULLHANDLE, pmi->hwndSubMenu))
    return MRFROMSHORT(FALSE);
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(hwnd, pmi->id, Deep(mp1), ref)) return MRFROMSHORT(FALSE);
    MenuItemData& item = *ItemLocked(ref);
    item.style = pmi->afStyle;
    item.attribute = pmi->afAttribute;
    item.submenu = pmi->hwndSubMenu;
    item.hItem = pmi->hItem;
  }
  if (pmi->hwndSubMenu != NULLHANDLE) WinSetOwner(pmi->hwndSubMenu, ref.menu);
  Changed(ref.menu);
  return MRFROMSHORT(TRUE);
}

MRESULT SetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT mask = SHORT1FROMMP(mp2);
  const USHORT data = SHORT2FROMMP(mp2);
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(FALSE);
    MenuItemData& item = *ItemLocked(ref);
    // Bits outside the mask stay as they are: attribute 0x6000 with mask 0x2000 and data 0 becomes
    // 0x4000.
    item.attribute = static_cast<USHORT>((item.attribute & ~mask) | (data & mask));
  }
  // Measure does not look at attributes, so a repaint is enough and the size stays.
  WinInvalidateRect(ref.menu, nullptr, FALSE);
  return MRFROMSHORT(TRUE);
}

MRESULT QueryItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(0);
  // An id that is not found gives 0, the same as an item with none of the asked bits set.
  return MRFROMSHORT(ItemLocked(ref)->attribute & SHORT1FROMMP(mp2));
}

// Texts are found in submenus too, as PM does for these messages.
MRESULT SetItemText(HWND hwnd, MPARAM mp1, PCSZ text) {
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(hwnd, IdOf(mp1), true, ref)) return MRFROMSHORT(FALSE);
    // A null text empties the item's text.
    ItemLocked(ref)->text = text != nullptr ? text : "";
  }
  Changed(ref.menu);
  return MRFROMSHORT(TRUE);
}

MRESULT QueryItemText(HWND hwnd, MPARAM mp1, PSZ buffer) {
  const USHORT cchMax = SHORT2FROMMP(mp1);
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (buffer == nullptr || cchMax == 0 || !FindItemLocked(hwnd, IdOf(mp1), true, ref))
    return MRFROMSHORT(0);
  const std::string& text = ItemLocked(ref)->text;
  // One byte is kept for the terminator: a text of 10 with cchMax 5 copies and answers 4. The test
  // for 0 above keeps the subtraction from wrapping round.
  const size_t n = std::min<size_t>(text.size(), cchMax - 1u);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return MRFROMSHORT(n);
}

MRESULT QueryItemTextLength(HWND hwnd, MPARAM mp1) {
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (!FindItemLocked(hwnd, IdOf(mp1), true, ref)) return MRFROMSHORT(0);
  // The terminator is not counted, so a buffer needs one more. The cap is the largest length a
  // SHORT can hold.
  return MRFROMSHORT(std::min<size_t>(ItemLocked(ref)->text.size(), 0x7FFF));
}

MRESULT SetHandle(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(hwnd, IdOf(mp1), true, ref)) return MRFROMSHORT(FALSE);
    ItemLocked(ref)->hItem = LONGFROMMP(mp2);
  }
  // The new bitmap can have another size, so the menu is measured again, not just repainted.
  Changed(ref.menu);
  return MRFROMSHORT(TRUE);
}

MRESULT ItemCount(HWND hwnd) {
  std::lock_guard lock(K().mutex);
  const MenuData* data = MenuDataLocked(hwnd);
  return MRFROMSHORT(data ? data->items.size() : 0);
}

MRESULT ItemIdFromPosition(HWND hwnd, MPARAM mp1) {
  // Taken as signed, so 0xFFFF is -1 and is refused below.
  const SHORT position = static_cast<SHORT>(SHORT1FROMMP(mp1));
  std::lock_guard lock(K().mutex);
  const MenuData* data = MenuDataLocked(hwnd);
  if (data == nullptr || position < 0 || size_t(position) >= data->items.size())
    return MRFROMSHORT(MIT_ERROR);
  return MRFROMSHORT(data->items[size_t(position)].id);
}

MRESULT ItemPositionFromId(HWND hwnd, MPARAM mp1) {
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(MIT_NONE);
  // The index counts within the menu that holds the item; after a deep search the answer does not
  // tell which menu that is.
  return MRFROMSHORT(ref.index);
}

MRESULT IsItemValid(HWND hwnd, MPARAM mp1) {
  std::lock_guard lock(K().mutex);
  ItemRef ref;
  if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(FALSE);
  const MenuItemData& item = *ItemLocked(ref);
  // Separators and static texts are never valid, even when enabled. TranslateMenuKey asks this
  // before it turns a key into a system command.
  return MRFROMSHORT(IsSelectable(item) && !(item.attribute & MIA_DISABLED));
}

MRESULT QueryItemRect(HWND hwnd, MPARAM mp1, RECTL* prcl) {
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (prcl == nullptr || !FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref))
      return MRFROMSHORT(FALSE);
  }
  const Geometry g = Measure(ref.menu);
  // The lock was released before measuring, so the items may have changed since the find. The
  // rectangle is in the coordinates of ref.menu.
  if (size_t(ref.index) >= g.items.size()) return MRFROMSHORT(FALSE);
  *prcl = g.items[size_t(ref.index)];
  return MRFROMSHORT(TRUE);
}

MRESULT SelectById(HWND hwnd, MPARAM mp1) {
  const SHORT id = static_cast<SHORT>(IdOf(mp1));
  // The cast to SHORT lets the unsigned word compare equal to MIT_NONE. This clears the selection
  // of hwnd itself, whatever the submenu flag says.
  if (id == MIT_NONE) {
    SelectItem(hwnd, -1);
    return MRFROMSHORT(TRUE);
  }
  ItemRef ref;
  {
    std::lock_guard lock(K().mutex);
    if (!FindItemLocked(hwnd, IdOf(mp1), Deep(mp1), ref)) return MRFROMSHORT(FALSE);
  }
  // Called without the lock, as SelectItem sends WM_MENUSELECT to the owner.
  SelectItem(ref.menu, ref.index);
  return MRFROMSHORT(TRUE);
}

// The selected item of this menu, or with include of the deepest open submenu below it.
MRESULT QuerySelectedId(HWND hwnd, MPARAM mp1) {
  SHORT answer = MIT_NONE;
  HWND menu = hwnd;
  for (int depth = 0; menu != NULLHANDLE && depth <= kMaxMenuDepth; ++depth) {
    const auto state = StateOf(menu);
    // A level with nothing selected ends the walk and leaves the answer from the level above: item
    // 10 selected here and 12 in its submenu gives 12, or 10 while the submenu has no selection.
    if (!state || state->selected < 0) break;
    std::lock_guard lock(K().mutex);
    const MenuItemData* item = ItemLocked(ItemRef{menu, state->selected});
    // The selection was read before the lock was taken, so its item may be gone by now.
    if (item == nullptr) break;
    answer = static_cast<SHORT>(item->id);
    menu = Deep(mp1) && item->submenu != NULLHANDLE && item->submenu != menu ? item->submenu
                                                                             : NULLHANDLE;
  }
  return MRFROMSHORT(answer);
}

MRESULT DefaultItem(HWND hwnd, bool set, MPARAM mp1) {
  std::lock_guard lock(K().mutex);
  MenuData* data = MenuDataLocked(hwnd);
  if (data == nullptr) return MRFROMSHORT(set ? FALSE : MIT_NONE);
  if (!set) return MRFROMSHORT(data->defaultItem);
  // The id is stored without a check that an item has it, and submenus are not touched.
  data->defaultItem = SHORT1FROMMP(mp1);
  return MRFROMSHORT(TRUE);
}

}  // namespace

// True means the message was answered, even when result holds an error; MenuWndProc then returns
// result at once. For other messages result is left alone.
bool ItemMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
  switch (msg) {
    case MM_INSERTITEM:
      result = InsertItem(hwnd, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)),
                          static_cast<PCSZ>(PVOIDFROMMP(mp2)));
      return true;
    case MM_DELETEITEM:
      result = DropItem(hwnd, mp1, true);
      return true;
    case MM_REMOVEITEM:
      result = DropItem(hwnd, mp1, false);
      return true;
    case MM_QUERYITEM:
      result = QueryItem(hwnd, mp1, static_cast<MENUITEM*>(PVOIDFROMMP(mp2)));
      return true;
    case MM_SETITEM:
      result = SetItem(hwnd, mp1, static_cast<const MENUITEM*>(PVOIDFROMMP(mp2)));
      return true;
    case MM_QUERYITEMCOUNT:
      result = ItemCount(hwnd);
      return true;
    case MM_ITEMIDFROMPOSITION:
      result = ItemIdFromPosition(hwnd, mp1);
      return true;
    case MM_ITEMPOSITIONFROMID:
      result = ItemPositionFromId(hwnd, mp1);
      return true;
    case MM_SETITEMATTR:
      result = SetItemAttr(hwnd, mp1, mp2);
      return true;
    case MM_QUERYITEMATTR:
      result = QueryItemAttr(hwnd, mp1, mp2);
      return true;
    case MM_SETITEMTEXT:
      result = SetItemText(hwnd, mp1, static_cast<PCSZ>(PVOIDFROMMP(mp2)));
      return true;
    case MM_QUERYITEMTEXT:
      result = QueryItemText(hwnd, mp1, static_cast<PSZ>(PVOIDFROMMP(mp2)));
      return true;
    case MM_QUERYITEMTEXTLENGTH:
      result = QueryItemTextLength(hwnd, mp1);
      return true;
    case MM_SETHANDLE:
      result = SetHandle(hwnd, mp1, mp2);
      return true;
    case MM_ISITEMVALID:
      result = IsItemValid(hwnd, mp1);
      return true;
    case MM_QUERYITEMRECT:
      result = QueryItemRect(hwnd, mp1, static_cast<RECTL*>(PVOIDFROMMP(mp2)));
      return true;
    case MM_SELECTITEM:
      result = SelectById(hwnd, mp1);
      return true;
    case MM_QUERYSELITEMID:
      result = QuerySelectedId(hwnd, mp1);
      return true;
    case MM_QUERYDEFAULTITEMID:
    case MM_SETDEFAULTITEMID:
      result = DefaultItem(hwnd, msg == MM_SETDEFAULTITEMID, mp1);
      return true;
    default:
      return false;
  }
}

}  // namespace os2pm::menu
