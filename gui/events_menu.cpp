// The subclass procedure of every loaded frame menu: the properties of its items.
#include <cstdlib>

#include "gui/events.h"
#include "gui/properties.h"

namespace {

// The WC_MENU class procedure, asked for when the first menu is created.
PFNWP MenuBase() noexcept {
  // The initializer runs once, on the first call, and later calls reuse the stored procedure.
  static PFNWP base = [] {
    CLASSINFO info{};
    WinQueryClassInfo(0, WC_MENU, &info);
    return info.pfnWindowProc;
  }();
  return base;
}

// TRUE in the high half makes the menu search its submenus for the item as well.
MPARAM ItemParam(USHORT item) noexcept { return MPFROM2SHORT(item, TRUE); }

// Asks for the length first, then for the text. The result comes from malloc and belongs to the
// caller, who must release it with free; it is null when the allocation fails. A text of 4
// characters takes 5 bytes, and 5 is also the size given to the menu.
char* ItemText(HWND menu, USHORT item) noexcept {
  LONG length = static_cast<LONG>(
      LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXTLENGTH, MPFROMLONG(item), MPVOID)));
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (text == nullptr) return nullptr;
  // Leaves an empty string if the query writes nothing.
  text[0] = '\0';
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(item, length + 1), MPFROMP(text));
  text[length] = '\0';
  return text;
}

bool HasAttribute(HWND menu, USHORT item, USHORT attribute) noexcept {
  return (LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, ItemParam(item), MPFROMLONG(attribute))) &
          attribute) != 0;
}

// The first half of the last parameter is the mask and the second the new value, so only this one
// attribute changes and the item's others stay as they are.
void SetAttribute(HWND menu, USHORT item, USHORT attribute, bool on) noexcept {
  WinSendMsg(menu, MM_SETITEMATTR, ItemParam(item), MPFROM2SHORT(attribute, on ? attribute : 0));
}

// The text answer is an allocated string that the caller must free, while the other properties
// answer plain numbers. An unknown property answers null.
MRESULT GetItemProperty(HWND menu, USHORT item, USHORT property) noexcept {
  switch (property) {
    case GUIPROP_ID: {
      MENUITEM info{};
      if (!WinSendMsg(menu, MM_QUERYITEM, ItemParam(item), MPFROMP(&info))) return nullptr;
      return MRFROMLONG(info.id);
    }
    case GUIPROP_TEXT:
      return ItemText(menu, item);
    case GUIPROP_ENABLED:
      // PM stores the opposite state, so enabled means that MIA_DISABLED is absent.
      return MRFROMLONG(!HasAttribute(menu, item, MIA_DISABLED));
    case GUIPROP_CHECKED:
      return MRFROMLONG(HasAttribute(menu, item, MIA_CHECKED));
    default:
      return nullptr;
  }
}

void SetItemProperty(HWND menu, USHORT item, USHORT property, MPARAM value) noexcept {
  switch (property) {
    case GUIPROP_ID: {
      MENUITEM info{};
      if (!WinSendMsg(menu, MM_QUERYITEM, ItemParam(item), MPFROMP(&info))) return;
      info.id = SHORT1FROMMP(value);
      WinSendMsg(menu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&info));
      break;
    }
    case GUIPROP_TEXT: {
      auto* text = static_cast<const char*>(PVOIDFROMMP(value));
      // A null value clears the text instead of passing a null pointer to the menu.
      WinSendMsg(menu, MM_SETITEMTEXT, MPFROMLONG(item), MPFROMP(text != nullptr ? text : ""));
      break;
    }
    case GUIPROP_ENABLED:
      // Inverted like the query: a value of 0 switches MIA_DISABLED on.
      SetAttribute(menu, item, MIA_DISABLED, LONGFROMMP(value) == 0);
      break;
    case GUIPROP_CHECKED:
      SetAttribute(menu, item, MIA_CHECKED, LONGFROMMP(value) != 0);
      break;
    default:
      break;
  }
}

}  // namespace

// Answers the GUI layer's own messages and hands the rest to the WC_MENU procedure. In the
// property messages the first parameter carries the item id in its low half and the property in
// its high half.
MRESULT GuiMenuProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  switch (message) {
    case WM_GUIDATAINDEX:
      return MRFROMLONG(GUI_NO_DATA_INDEX);
    case WM_GUIGETWINDOW:
      if (auto* target = static_cast<GuiWindowRef*>(PVOIDFROMMP(second))) {
        const USHORT id = WinQueryWindowUShort(window, QWS_ID);
        // A frame's action bar has the id FID_MENU, so a menu with another id is taken for a
        // submenu.
        GuiSetKind(*target, id == FID_MENU ? "Menu Bar" : "Sub Menu");
        target->id = id;
        target->window = window;
        target->client = window;
        target->parent = WinQueryWindow(window, QW_PARENT);
        target->procedure = GuiMenuProc;
        target->module = 0;
      }
      return nullptr;
    case WM_GUIGETPROPERTY:
    case WM_GUISETPROPERTY: {
      const USHORT property = SHORT2FROMMP(first);
      if (property > GUIPROP_CHECKED) return nullptr;
      if (message == WM_GUIGETPROPERTY)
        return GetItemProperty(window, SHORT1FROMMP(first), property);
      SetItemProperty(window, SHORT1FROMMP(first), property, second);
      return nullptr;
    }
    default:
      return MenuBase()(window, message, first, second);
  }
}
